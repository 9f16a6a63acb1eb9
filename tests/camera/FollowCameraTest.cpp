/*
 * Runs a FollowCamera for whole runtime frames and checks the pose, zoom distance and orthographic
 * size it leaves behind. The fixture builds a target and a camera object in a private runtime.
 * Tests then set properties, call rt.Frame and read the result, because the camera is placed
 * during the frame and not inside the setters. Derived fixtures add screen shapes, which choose a
 * zoom from an aspect table, and box walls, which pull the camera in. With no rotation set the
 * camera looks along +z, so it rests on the negative z side of its target.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "camera/FollowCamera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiScreen.h"

namespace gb {
namespace {

// Compares component by component, so a failure names the axis that is off. The checks are
// non-fatal and report the line inside this helper, not the caller's line.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class FollowCameraTest : public ::testing::Test {
 protected:
  // The target must exist before the camera object is built, because the configure callback hands
  // it to the follow component straight away. The first frame of a test therefore already has
  // something to follow.
  void SetUp() override {
    target = GameObject::Create("Character")->transform();
    GameObject* cameraObject = GameObject::Create("MainCamera");
    camera = cameraObject->AddComponent<Camera>();
    follow = cameraObject->AddComponentWith<FollowCamera>([&](FollowCamera& f) { f.setTarget(target); });
  }
  Transform* cameraTransform() const { return camera->transform(); }

  // The runtime is declared before its scope because members are built in this order and destroyed
  // in reverse, so the scope never outlives the runtime it refers to. Both exist before SetUp
  // creates any object.
  Runtime rt{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{rt};
  Transform* target = nullptr;
  Camera* camera = nullptr;
  FollowCamera* follow = nullptr;
};

TEST_F(FollowCameraTest, LooksAtTheTargetFromPitchYawAndDistance) {
  target->setPosition({3, 1, -2});
  follow->setXRotation(30);
  follow->setYRotation(45);
  follow->setZoomDistance(8);
  rt.Frame(0.02f);

  Vec3 forward = cameraTransform()->forward();
  // Walking 8 units along the view direction from the camera must land on the target, which checks
  // position and rotation together. At pitch 30 the camera sits 8 * sin(30) = 4 units above the
  // target, at y = 5.
  ExpectNear(cameraTransform()->position() + forward * 8.0f, {3, 1, -2});
  ExpectNear(EulerAngles(cameraTransform()->rotation()), {30, 45, 0}, 1e-3f);
  EXPECT_LT(forward.y, 0);  // pitched down onto the target
  EXPECT_FALSE(follow->targetIsNull());
}

TEST_F(FollowCameraTest, FollowsTheTargetsFinalPositionOfTheFrame) {
  // Moves the target in Update; the camera runs after all updates.
  struct Mover : Component {
    void Update() override { transform()->Translate({1, 0, 0}); }
  };
  target->gameObject()->AddComponent<Mover>();
  follow->setZoomDistance(5);
  // Three updates carry the target from x = 0 to x = 3. A camera that read the target before the
  // updates would trail by one step and end at x = 2.
  rt.Frames(3, 0.02f);
  ExpectNear(cameraTransform()->position(), {3, 0, -5});
}

TEST_F(FollowCameraTest, OffsetUsesTheTargetsUpAndTheCamerasAxes) {
  target->setPosition({0, 0, 0});
  // With up along -x, the y offset of 2 moves the look-at point to (-2, 0, 0). An offset applied
  // along world up would give (0, 2, 0) instead.
  target->setRotation(EulerQuat(0, 0, 90));  // rolled: its up points along -x
  follow->setTargetOffset({0, 2, 0});
  follow->setZoomDistance(4);
  rt.Frame(0.02f);
  ExpectNear(follow->targetPosition(), target->up() * 2.0f);
  ExpectNear(cameraTransform()->position() + cameraTransform()->forward() * 4.0f, target->up() * 2.0f);

  // x and z follow the camera's right and forward as they were before the frame's move.
  follow->setTargetOffset({1, 0, 3});
  follow->setYRotation(90);
  // The new yaw of 90 has not reached the transform yet, so these are still the axes of yaw 0:
  // right is (1, 0, 0), forward is (0, 0, 1), and the expected point is (1, 0, 3). Reading them
  // after the frame would give the turned axes and a different point.
  Vec3 right = cameraTransform()->right();
  Vec3 forward = cameraTransform()->forward();
  rt.Frame(0.02f);
  ExpectNear(follow->targetPosition(), right * 1.0f + forward * 3.0f);
}

// The target's yaw replaces the configured one only while the switch is on. The stored value of 10
// must survive that time, so that switching off brings it back without another setYRotation call.
TEST_F(FollowCameraTest, UseTargetYRotationFollowsTheTargetsYaw) {
  target->setRotation(EulerQuat(0, 120, 0));
  follow->setYRotation(10);
  follow->setUseTargetYRotation(true);
  rt.Frame(0.02f);
  EXPECT_NEAR(EulerAngles(cameraTransform()->rotation()).y, 120, 1e-3f);

  follow->setUseTargetYRotation(false);
  rt.Frame(0.02f);
  EXPECT_NEAR(EulerAngles(cameraTransform()->rotation()).y, 10, 1e-3f);
}

TEST_F(FollowCameraTest, KeepsTheLastKnownTargetWhenTheTargetIsGone) {
  target->setPosition({4, 0, 4});
  target->setRotation(EulerQuat(0, 60, 0));
  follow->setUseTargetYRotation(true);
  rt.Frame(0.02f);
  // The pose is recorded while the target still exists. It includes the yaw of 60 taken from the
  // target, so the later comparison covers the remembered rotation as well as the remembered
  // position.
  Vec3 position = cameraTransform()->position();
  Quat rotation = cameraTransform()->rotation();

  DestroyImmediate(target->gameObject());
  // Several frames run without a target, so a drift that builds up from frame to frame would show
  // as well as a single jump.
  rt.Frames(3, 0.02f);
  EXPECT_TRUE(follow->targetIsNull());
  ExpectNear(cameraTransform()->position(), position);
  // A quaternion and its negation describe the same rotation, so the absolute dot product is
  // compared with 1 instead of comparing components.
  EXPECT_NEAR(std::abs(glm::dot(cameraTransform()->rotation(), rotation)), 1.0f, 1e-5f);
}

TEST_F(FollowCameraTest, ZeroDistanceBecomesATinyDistanceBehind) {
  target->setPosition({1, 2, 3});
  follow->setZoomDistance(0);
  rt.Frame(0.02f);
  // The setter is given 0, and the property reads back as the small replacement after the frame. A
  // distance of exactly 0 would put the camera on the look-at point, leaving no direction between
  // the two.
  EXPECT_FLOAT_EQ(follow->zoomDistance(), 0.0001f);
  EXPECT_NEAR(glm::length(cameraTransform()->position() - Vec3(1, 2, 3)), 0.0001f, 1e-6f);
  EXPECT_LT(cameraTransform()->position().z, 3.0f);  // behind, not on, the look-at point
}

// The size is written during the frame while the camera is orthographic. After the switch to
// perspective the distance drops to 3, and the old 7.5 must stay.
TEST_F(FollowCameraTest, OrthographicSizeFollowsTheDistance) {
  camera->setOrthographic(true);
  follow->setZoomDistance(7.5f);
  rt.Frame(0.02f);
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 7.5f);

  camera->setOrthographic(false);
  follow->setZoomDistance(3);
  rt.Frame(0.02f);
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 7.5f);  // perspective cameras keep their size
}

struct AspectCase {
  const char* name;
  float width;
  float height;
  float expectedZoom;  // 10: no row matched, the distance is kept
};
// The test framework finds this function by argument-dependent lookup, so it has to stay in the
// namespace of AspectCase. It makes failure messages show the case name instead of raw bytes.
void PrintTo(const AspectCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class ZoomByAspectTest : public FollowCameraTest, public ::testing::WithParamInterface<AspectCase> {};

TEST_P(ZoomByAspectTest, PicksTheRowWithinTheTolerance) {
  const AspectCase& c = GetParam();
  UiScreen::SetSize(c.width, c.height);
  // The starting distance of 10 equals none of the default table's zooms, so reading 10 back after
  // the frame proves that no row was applied.
  follow->setZoomDistance(10);
  follow->setZoomByAspectRatio(true);
  rt.Frame(0.02f);
  EXPECT_FLOAT_EQ(follow->zoomDistance(), c.expectedZoom);
}

// Rows match by relative closeness of the aspect. 1740 / 1000 = 1.74 is about 2.1 % below 16:9 and
// matches, while 1.7 is about 4.4 % below it and about 6 % above 16:10, so it matches neither.
// Case names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(DefaultTable, ZoomByAspectTest,
                         ::testing::Values(AspectCase{"Wide16x9", 1920, 1080, 0.0001f},
                                           AspectCase{"Wide16x10", 1280, 800, 1.75f},
                                           AspectCase{"Classic3x2", 1080, 720, 3},
                                           AspectCase{"Tv4x3", 1024, 768, 5.5f},
                                           AspectCase{"Monitor5x4", 1280, 1024, 7},
                                           AspectCase{"Ultrawide2x1", 1440, 720, 10},
                                           AspectCase{"Within2Point5Percent", 1740, 1000, 0.0001f},
                                           AspectCase{"BetweenRows", 1700, 1000, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FollowCameraTest, ZoomTableIsSearchedInAspectOrder) {
  UiScreen::SetSize(1740, 1000);  // 1.74: within 2.5 % of both 1.7 and 16:9
  // The rows are listed with the larger aspect first, so a search in list order would return 1. A
  // search for the closest row would too, since 1.74 is slightly nearer to 16:9. Only the first
  // match in ascending aspect order gives 2.
  follow->setZoomByAspectRatioSettings({{16, 9, 1}, {17, 10, 2}});
  follow->setZoomByAspectRatio(true);
  rt.Frame(0.02f);
  EXPECT_FLOAT_EQ(follow->zoomDistance(), 2);
}

TEST_F(FollowCameraTest, ZoomTableUsesTheCamerasViewportAspect) {
  UiScreen::SetSize(1920, 1080);
  // The whole screen is 16:9 and would match a row with zoom 0.0001. Half the width gives 960 /
  // 1080 = 0.89, well below the table's smallest aspect of 1.25.
  camera->setRect({0, 0, 0.5f, 1});  // 960 × 1080: no row
  follow->setZoomDistance(10);
  follow->setZoomByAspectRatio(true);
  rt.Frame(0.02f);
  EXPECT_FLOAT_EQ(follow->zoomDistance(), 10);
}

TEST(ZoomByAspectRatioSettingTest, OrdersByAspect) {
  std::vector<ZoomByAspectRatioSetting> table = ZoomByAspectRatioSetting::DefaultTable();
  std::sort(table.begin(), table.end());
  std::vector<float> zooms;
  for (const auto& row : table) zooms.push_back(row.zoomDistance);
  // Ascending aspects are 5:4, 4:3, 3:2, 16:10 and 16:9, so the zooms come out falling. Exact
  // comparison works because the values are copied and never computed.
  EXPECT_EQ(zooms, (std::vector<float>{7, 5.5f, 3, 1.75f, 0.0001f}));
  EXPECT_FLOAT_EQ((ZoomByAspectRatioSetting{16, 9, 0}.Aspect()), 16 / 9.0f);
}

// Walls across the line from the look-at point (origin) to the camera's wanted place (0, 0, -10).
class WallSpringTest : public FollowCameraTest {
 protected:
  void SetUp() override {
    // The base SetUp has to run first, because it creates the follow component that is configured
    // next.
    FollowCameraTest::SetUp();
    follow->setZoomDistance(10);
    follow->setEnableWallHitSpring(true);
  }
  // The box is 1 unit thick and centred on z, so its face towards the origin lies half a unit
  // nearer: a wall at -4 is met at -3.5. Its 4 by 4 extent is centred on the line of sight.
  GameObject* Wall(const char* name, float z, int layer, bool trigger = false) {
    GameObject* wall = GameObject::Create(name);
    wall->setLayer(layer);
    wall->transform()->setPosition({0, 0, z});
    auto* box = wall->AddComponent<BoxCollider>();
    box->setSize({4, 4, 1});
    box->setIsTrigger(trigger);
    return wall;
  }
};

TEST_F(WallSpringTest, CameraStopsAtTheNearestWall) {
  // The farther wall is created first, so creation order cannot produce the right answer by luck.
  // Stopping at it would leave the camera at z = -6.5.
  Wall("Far", -7, 11);
  Wall("Near", -4, 11);  // faces the target at z = -3.5
  rt.Frame(0.02f);
  ExpectNear(cameraTransform()->position(), {0, 0, -3.5f}, 1e-3f);
}

TEST_F(WallSpringTest, MaskedOutWallsAndTriggersDoNotPullTheCamera) {
  Wall("OtherLayer", -4, 9);
  Wall("Trigger", -5, 11, true);
  Wall("Behind", -12, 11);  // beyond the wanted place
  // The mask keeps layer 11 alone, which rules out the wall on layer 9. The trigger passes the
  // mask and is skipped for being a trigger, and the last wall's near face at -11.5 lies past the
  // camera's distance of 10.
  follow->setWallHitLayerMask(1 << 11);
  rt.Frame(0.02f);
  ExpectNear(cameraTransform()->position(), {0, 0, -10});

  // Once triggers count, the one at -5 stops the camera at its near face, -4.5. The layer 9 wall
  // is nearer still, so a result of -3.5 would mean that the mask had been dropped.
  follow->setWallHitQueryTriggerInteraction(QueryTriggerInteraction::Collide);
  rt.Frame(0.02f);
  ExpectNear(cameraTransform()->position(), {0, 0, -4.5f}, 1e-3f);
}

TEST_F(WallSpringTest, SpringOffIgnoresWalls) {
  Wall("Near", -4, 11);
  follow->setEnableWallHitSpring(false);
  rt.Frame(0.02f);
  ExpectNear(cameraTransform()->position(), {0, 0, -10});
}

}  // namespace
}  // namespace gb
