/*
 * Plays a user's mouse against the on-screen controls and checks the virtual buttons and axes they
 * feed, the layout editor and the saved layout. SetUp builds the controls on the fixture's canvas;
 * each press, move and release is injected and followed by one frame, in which the controls see
 * it. The layout tests measure positions from the bomb button's place read earlier in the same
 * test. A saved layout has to outlast the runtime, which a restart on the same profile folder
 * shows.
 */
#include "input/MobileInputButton.h"
#include "input/MobileInputConfig.h"
#include "input/MobileInputConfigManager.h"
#include "input/MobileMovementJoystick.h"
#include "input/MobileSwipeArea.h"
#include "input/OnScreenControls.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Pictures.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/input/TouchFixture.h"

namespace gb::test {
namespace {

Vec2 CenterOf(const Component* c) { return Vec2(c->transform()->position()); }

class OnScreenControlsTest : public TouchFixture {
 protected:
  void SetUp() override { controls = OnScreenControls::Build(); }
  void Click(const Component* target) {
    MouseDown(CenterOf(target));
    MouseUp();
  }
  void Drag(const Component* target, Vec2 by) {
    Vec2 from = CenterOf(target);
    MouseDown(from);
    MouseMove(from + by);
    MouseUp();
  }
  MobileInputConfig* BombLayout() const { return controls.bombButton->GetComponent<MobileInputConfig>(); }

  OnScreenControls controls;
};

TEST_F(OnScreenControlsTest, TheControlsFeedTheNamesGameplayAndCameraRead) {
  EXPECT_TRUE(InputManager::useMobileInputOnNonMobile());
  Frame();
  MouseDown(CenterOf(controls.bombButton));
  EXPECT_TRUE(Held("Fire1"));
  MouseUp();
  const Vec2 stick = CenterOf(controls.joystick);
  MouseDown(stick);
  // 55 pixels below the centre must read as half, with down negative, so this pins both the
  // joystick's range and its sign.
  MouseMove(stick + Vec2(0, -55));
  EXPECT_FLOAT_EQ(Axis("Vertical"), -0.5f);
  MouseUp();
  const Vec2 camera = CenterOf(controls.cameraSwipe) + Vec2(0, 150);  // clear of the bomb button
  MouseDown(camera);
  MouseMove(camera + Vec2(20, 0));
  EXPECT_GT(Axis("Mouse X"), 0);
  MouseUp();
}

TEST_F(OnScreenControlsTest, ALayoutEditedAndSavedIsFoundAgainAfterARestart) {
  Frame();
  EXPECT_FALSE(controls.editBar->activeSelf());
  Drag(controls.bombButton, {-200, 100});  // not editing: stays
  const Vec2 home = BombLayout()->CurrentPosition();

  Click(controls.layoutButton);
  ASSERT_TRUE(controls.editBar->activeSelf());
  EXPECT_TRUE(BombLayout()->isEditMode);
  Drag(controls.bombButton, {-200, 100});
  EXPECT_EQ(BombLayout()->CurrentPosition(), home + Vec2(-200, 100));
  controls.scaleSlider->setValue(1.4f);  // bound to the control touched last
  EXPECT_FLOAT_EQ(BombLayout()->CurrentScale(), 1.4f);
  Click(controls.saveButton);
  Click(controls.doneButton);
  EXPECT_FALSE(controls.editBar->activeSelf());
  EXPECT_FALSE(BombLayout()->isEditMode);

  Restart();
  // Restart keeps the profile folder but brings a new runtime with an empty canvas, so the
  // controls are built again before anything in `controls` is used; the pointers held until here
  // belong to the previous runtime.
  controls = OnScreenControls::Build();
  EXPECT_EQ(BombLayout()->CurrentPosition(), home + Vec2(-200, 100));
  EXPECT_FLOAT_EQ(BombLayout()->CurrentScale(), 1.4f);

  // Moved again, then left without saving: back where it was saved. Reset, then save: home.
  Frame();
  Click(controls.layoutButton);
  // This puts the button at home + (-100, 100) for now; closing the editor unsaved gives that up
  // for the saved home + (-200, 100).
  Drag(controls.bombButton, {100, 0});
  Click(controls.doneButton);
  EXPECT_EQ(BombLayout()->CurrentPosition(), home + Vec2(-200, 100));
  Click(controls.layoutButton);
  Click(controls.resetButton);
  Click(controls.saveButton);
  EXPECT_EQ(BombLayout()->CurrentPosition(), home);
  EXPECT_FLOAT_EQ(BombLayout()->CurrentScale(), 1);
}

TEST_F(OnScreenControlsTest, TheEditorShowsWhereTheSelectedControlIsAndItsSize) {
  Frame();
  Text* readout = controls.manager->textSelected.get();
  ASSERT_NE(readout, nullptr);
  Click(controls.layoutButton);
  Frame();
  EXPECT_EQ(readout->text(), "");  // nothing selected yet
  const Vec2 home = BombLayout()->CurrentPosition();
  Drag(controls.bombButton, {-60, 40});
  // The drag also selected the button, which is what ties the slider to it.
  controls.scaleSlider->setValue(0.75f);
  Frame();
  EXPECT_EQ(readout->text(), "Position " + std::to_string(static_cast<int>(home.x) - 60) + ", " +
                                 std::to_string(static_cast<int>(home.y) + 40) + " \u00b7 Size 75%");
  Click(controls.doneButton);
  Frame();
  EXPECT_EQ(readout->text(), "");
}

TEST_F(OnScreenControlsTest, EveryPictureOfTheControlsLoads) {
  int pictures = 0;
  // `true` takes in inactive objects as well, such as the edit bar while it is closed.
  for (Image* image : controls.canvas->gameObject()->GetComponentsInChildren<Image>(true)) {
    if (image->texture().empty()) continue;
    SCOPED_TRACE(image->gameObject()->name());
    ++pictures;
    EXPECT_NE(Pictures::Find(image->texture()), nullptr);
  }
  // The count keeps the loop from passing when it finds no textured image.
  EXPECT_EQ(pictures, 3);  // the joystick's ring and handle, the bomb button
}

}  // namespace
}  // namespace gb::test
