/*
 * Drives a swipe area and a pinch area that share one camera panel, and checks the simulated axes
 * they write. Each test injects touches or mouse input, runs a frame so that the components see
 * it, then reads the axes back through the InputManager. One finger or the left button feeds the
 * look axes, while two fingers or the right button feed the scroll axis and stop the swipe.
 * Injection has to come before the frame that is meant to react to it.
 */
#include "input/MobileMovementJoystick.h"
#include "input/MobilePinchArea.h"
#include "input/MobileSwipeAndPinchArea.h"
#include "input/MobileSwipeArea.h"
#include "tests/input/TouchFixture.h"

namespace gb::test {
namespace {

// With a size of 600 by 600 the panel covers x 600 to 1200 and y 60 to 660, so points such as (10,
// 10) and (300, 300) lie outside it.
constexpr Vec2 kAreaAt{900, 360};
// This comes to 0.02 * 100 = 2, so a 10 px move reads as 20.
constexpr float kPerPixel = TouchFixture::kFrame * 100;  // axis value of one pixel in one frame

class MobileSwipeAndPinchTest : public TouchFixture {
 protected:
  void SetUp() override {
    Image* area = Panel("Camera", kAreaAt, {600, 600});
    area->gameObject()->AddComponent<MobileSwipeAndPinchArea>();
    swipe = area->gameObject()->AddComponentWith<MobileSwipeArea>([](MobileSwipeArea& a) {
      a.axisXName = "Mouse X";
      a.axisYName = "Mouse Y";
      a.ySensitivity = 0.5f;
    });
    pinch = area->gameObject()->AddComponentWith<MobilePinchArea>([](MobilePinchArea& a) { a.sensitivity = 2; });
  }
  MobileSwipeArea* swipe = nullptr;
  MobilePinchArea* pinch = nullptr;
};

TEST_F(MobileSwipeAndPinchTest, OneFingerSwipesForTheFramesItMoves) {
  input().setMobilePlatform(true);
  input().BeginTouch(1, kAreaAt);
  Frame();
  EXPECT_TRUE(swipe->IsDragging());
  // A new touch has a position but no movement yet, so dragging starts with a zero axis.
  EXPECT_EQ(Axis("Mouse X"), 0);
  input().MoveTouch(1, kAreaAt + Vec2(10, 20));
  Frame();
  EXPECT_FLOAT_EQ(Axis("Mouse X"), 10 * kPerPixel);
  EXPECT_FLOAT_EQ(Axis("Mouse Y"), 20 * 0.5f * kPerPixel);
  Frame();  // the finger rests
  EXPECT_EQ(Axis("Mouse X"), 0);
  EXPECT_EQ(Axis("Mouse Y"), 0);
  input().EndTouch(1, kAreaAt + Vec2(10, 20));
  Frames(2);  // the ended touch is still seen in its last frame
  EXPECT_FALSE(swipe->IsDragging());
}

TEST_F(MobileSwipeAndPinchTest, TwoFingersStopTheSwipeAndPinchInstead) {
  input().setMobilePlatform(true);
  input().BeginTouch(1, kAreaAt + Vec2(-100, 0));
  Frame();
  input().MoveTouch(1, kAreaAt + Vec2(-90, 0));
  Frame();
  // The axis must be non-zero here, or the zeros checked after the second finger lands would prove
  // nothing.
  ASSERT_NE(Axis("Mouse X"), 0);
  input().BeginTouch(2, kAreaAt + Vec2(100, 0));
  Frame();
  EXPECT_FALSE(swipe->IsDragging());
  EXPECT_EQ(Axis("Mouse X"), 0);
  EXPECT_EQ(Axis("Mouse Y"), 0);
  EXPECT_TRUE(pinch->IsZooming());
  // Both fingers 10 px closer: the distance shrinks by 20.
  input().MoveTouch(1, kAreaAt + Vec2(-80, 0));
  input().MoveTouch(2, kAreaAt + Vec2(90, 0));
  Frame();
  // The fingers go from 190 px apart to 170, and the axis reads 20 * 2 * 2 = 80: closing in is
  // positive.
  EXPECT_FLOAT_EQ(Axis("Mouse ScrollWheel"), 20 * 2 * kPerPixel);
  input().MoveTouch(2, kAreaAt + Vec2(120, 0));  // apart again
  Frame();
  // The distance grows from 170 to 200 px, so the sign flips and the axis reads -120.
  EXPECT_FLOAT_EQ(Axis("Mouse ScrollWheel"), -30 * 2 * kPerPixel);
  input().EndTouch(2, kAreaAt + Vec2(120, 0));
  Frames(2);
  EXPECT_FALSE(pinch->IsZooming());
  EXPECT_EQ(Axis("Mouse ScrollWheel"), 0);
}

TEST_F(MobileSwipeAndPinchTest, ATouchHeldByAJoystickMovesNothingOverTheArea) {
  input().setMobilePlatform(true);
  Image* pad = Panel("Stick", {300, 300}, {300, 300});
  Image* handle = Panel("Handle", {150, 150}, {80, 80}, pad->GetComponent<RectTransform>());
  // The handle lies over the centre of the pad, where the touch lands, so it must let the hit
  // through to the pad.
  handle->setRaycastTarget(false);
  auto* stick = pad->gameObject()->AddComponentWith<MobileMovementJoystick>(
      [&](MobileMovementJoystick& j) { j.controllerHandler = handle->GetComponent<RectTransform>(); });
  Frame();
  input().BeginTouch(4, {300, 300});
  Frame();
  ASSERT_TRUE(stick->IsDragging());
  input().MoveTouch(4, kAreaAt);  // slides onto the area
  Frame();
  input().MoveTouch(4, kAreaAt + Vec2(40, 40));
  Frame();
  EXPECT_FALSE(swipe->IsDragging());
  // A missing entry says more than a zero: the swipe area has not written the axis at all.
  EXPECT_EQ(InputManager::simulateAxis().count("Mouse X"), 0u);
  EXPECT_GT(Axis("Horizontal"), 0.9f);  // the joystick still has it

  // The mouse standing in for a finger is kept the same way.
  input().setMobilePlatform(false);
  input().EndTouch(4, kAreaAt);
  Frame();
  MouseDown({300, 300});
  MouseMove(kAreaAt);
  MouseMove(kAreaAt + Vec2(30, 0));
  EXPECT_FALSE(swipe->IsDragging());
  EXPECT_EQ(InputManager::simulateAxis().count("Mouse X"), 0u);
}

TEST_F(MobileSwipeAndPinchTest, OnADesktopTheLeftButtonSwipesAndTheRightButtonPinches) {
  MouseDown(kAreaAt);
  EXPECT_TRUE(swipe->IsDragging());
  MouseMove(kAreaAt + Vec2(-15, 0));
  EXPECT_FLOAT_EQ(Axis("Mouse X"), -15 * kPerPixel);
  MouseMove({10, 10});  // off the area
  EXPECT_FALSE(swipe->IsDragging());
  EXPECT_EQ(Axis("Mouse X"), 0);
  MouseUp();

  // The right button pinches the pointer against its mirror through the origin.
  input().InjectPointer(kAreaAt);
  input().InjectMouseButton(1, true);
  Frame();
  EXPECT_TRUE(pinch->IsZooming());
  EXPECT_FALSE(swipe->IsDragging());
  const Vec2 to = kAreaAt + Vec2(-30, -40);
  MouseMove(to);
  // A point and its mirror are twice the point's length apart, so the gap shrinks from about
  // 1938.7 to 1854.0 px, by roughly 84.7.
  const float shrink = 2 * glm::length(kAreaAt) - 2 * glm::length(to);
  ASSERT_GT(shrink, 0);
  EXPECT_NEAR(Axis("Mouse ScrollWheel"), shrink * 2 * kPerPixel, 1e-3);
}

TEST_F(MobileSwipeAndPinchTest, DisablingTheAreasWritesZeros) {
  MouseDown(kAreaAt);
  MouseMove(kAreaAt + Vec2(20, 0));
  ASSERT_NE(Axis("Mouse X"), 0);
  // Written by hand, since no pinch has run: the zero below can then come only from disabling the
  // pinch area. No frame runs in between, so disabling itself must clear both axes.
  InputManager::SetAxis("Mouse ScrollWheel", 3);
  swipe->setEnabled(false);
  pinch->setEnabled(false);
  EXPECT_EQ(Axis("Mouse X"), 0);
  EXPECT_EQ(Axis("Mouse ScrollWheel"), 0);
}

}  // namespace
}  // namespace gb::test
