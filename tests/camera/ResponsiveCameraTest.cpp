/*
 * Checks that ResponsiveCamera shrinks and centres the camera's viewport until the visible part
 * has the design aspect. Tests set a screen size, run a frame and read the camera's rect, which is
 * in fractions of the screen. The parameterised cases cover bars at the sides and bars above and
 * below. The separate tests cover a resize between frames and a design size that has no aspect.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "camera/ResponsiveCamera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiScreen.h"

namespace gb {
namespace {

// One screen and design pair with the viewport it must give. Only the ratio of the design sizes
// matters to the result, so 4 by 3 serves as well as pixel sizes.
struct ViewportCase {
  const char* name;
  float screenWidth;
  float screenHeight;
  float designWidth;
  float designHeight;
  Rect expected;
};
void PrintTo(const ViewportCase& c, std::ostream* os) { *os << c.name; }

class ResponsiveCameraTest : public ::testing::TestWithParam<ViewportCase> {
 protected:
  Runtime rt{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{rt};
};

TEST_P(ResponsiveCameraTest, BoxesTheViewportToTheDesignAspect) {
  const ViewportCase& c = GetParam();
  UiScreen::SetSize(c.screenWidth, c.screenHeight);
  GameObject* object = GameObject::Create("MainCamera");
  auto* camera = object->AddComponent<Camera>();
  object->AddComponentWith<ResponsiveCamera>([&](ResponsiveCamera& r) {
    r.setTargetWidth(c.designWidth);
    r.setTargetHeight(c.designHeight);
  });
  rt.Frame(0.02f);

  Rect rect = camera->rect();
  EXPECT_NEAR(rect.x, c.expected.x, 1e-5f);
  EXPECT_NEAR(rect.y, c.expected.y, 1e-5f);
  EXPECT_NEAR(rect.width, c.expected.width, 1e-5f);
  EXPECT_NEAR(rect.height, c.expected.height, 1e-5f);
  // The visible part has the design aspect.
  EXPECT_NEAR(camera->aspect(), c.designWidth / c.designHeight, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ResponsiveCameraTest,
    ::testing::Values(ViewportCase{"SameAspect", 1920, 1080, 1280, 720, {0, 0, 1, 1}},
                      ViewportCase{"Pillarbox4x3", 1920, 1080, 4, 3, {0.125f, 0, 0.75f, 1}},
                      ViewportCase{"Letterbox16x9On4x3", 1024, 768, 1280, 720, {0, 0.125f, 1, 0.75f}},
                      ViewportCase{"Portrait", 1080, 1920, 1280, 720, {0, (1 - 0.31640625f) / 2, 1, 0.31640625f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResponsiveCameraFollowTest, FollowsScreenResizes) {
  Runtime rt{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{rt};
  GameObject* object = GameObject::Create("MainCamera");
  auto* camera = object->AddComponent<Camera>();
  object->AddComponent<ResponsiveCamera>();  // design 1280 × 720
  UiScreen::SetSize(1024, 768);
  rt.Frame(0.02f);
  EXPECT_NEAR(camera->rect().height, 0.75f, 1e-5f);
  // The screen now has the design aspect, so the bars must vanish. The viewport has to be worked
  // out anew from the screen, as shrinking the previous rect could not bring it back to full size.
  UiScreen::SetSize(1280, 720);
  rt.Frame(0.02f);
  EXPECT_EQ(camera->rect(), (Rect{0, 0, 1, 1}));
}

TEST(ResponsiveCameraFollowTest, EmptyDesignSizeLeavesTheViewportAndReports) {
  Runtime rt{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{rt};
  // The error is expected here, so it is kept off the output. It is still recorded, which the
  // Contains check below relies on.
  rt.log().setEcho(false);
  GameObject* object = GameObject::Create("MainCamera");
  auto* camera = object->AddComponent<Camera>();
  // An unusual rect makes an untouched viewport distinguishable from one reset to the full screen.
  camera->setRect({0.1f, 0.1f, 0.5f, 0.5f});
  object->AddComponentWith<ResponsiveCamera>([](ResponsiveCamera& r) { r.setTargetHeight(0); });
  rt.Frames(2, 0.02f);
  EXPECT_EQ(camera->rect(), (Rect{0.1f, 0.1f, 0.5f, 0.5f}));
  EXPECT_TRUE(rt.log().Contains(LogLevel::Error, "[ResponsiveCamera]"));
}

}  // namespace
}  // namespace gb
