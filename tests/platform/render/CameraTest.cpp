/*
 * Checks how a Camera maps between world, screen and viewport space, without drawing anything.
 * Each test gets its own runtime, MakeCamera places cameras in it by position and Euler angles,
 * and the expected pixels are worked out by hand for a 1280 x 720 screen. Screen points count from
 * the bottom left, and their z is the signed distance along the camera's forward axis. Later tests
 * cover viewport rectangles, the camera list and the limits of the field of view.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiScreen.h"

namespace gb {
namespace {

class CameraTest : public ::testing::Test {
 protected:
  CameraTest() { rt.log().setEcho(false); }

  Camera* MakeCamera(Vec3 position = {0, 0, 0}, Vec3 euler = {0, 0, 0}) {
    GameObject* object = GameObject::Create("Camera");
    object->transform()->setPosition(position);
    object->transform()->setEulerAngles(euler);
    return object->AddComponent<Camera>();
  }

  // The runtime comes before the scope that refers to it, so the scope ends first on destruction.
  Runtime rt{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{rt};
};

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(CameraTest, PerspectiveProjectionFollowsEngineAxes) {
  // 1280 x 720 with a 90 degree vertical field of view: one unit up at distance one is the
  // top edge, and +X lands on the right.
  Camera* camera = MakeCamera();
  camera->setFieldOfView(90);
  const float aspect = 1280.0f / 720.0f;
  // At distance 10 this view reaches 10 units up and down, so 360 pixels stand for 10 units and y
  // 5 gives 360 + 180 = 540. The scale is the same across: x 10 gives 640 + 360 = 1000, and x -5
  // gives 640 - 180 = 460.
  struct Case {
    Vec3 world;
    Vec3 screen;
  } cases[] = {
      {{0, 0, 10}, {640, 360, 10}},
      {{0, 5, 10}, {640, 540, 10}},
      {{0, -10, 10}, {640, 0, 10}},
      {{10, 0, 10}, {640 + 640 / aspect, 360, 10}},
      {{-5, 0, 10}, {640 - 320 / aspect, 360, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.world.x << "," << c.world.y << "," << c.world.z);
    ExpectNear(camera->WorldToScreenPoint(c.world), c.screen, 0.01f);
  }
  EXPECT_NEAR(camera->WorldToScreenPoint({0, 0, -5}).z, -5.0f, 1e-4f) << "behind the camera";
}

TEST_F(CameraTest, TurnedAndMovedCameraSeesAlongItsForward) {
  // Yaw 90 looks along +X; its right is then -Z.
  Camera* camera = MakeCamera({2, 1, 0}, {0, 90, 0});
  // The point is 10 units along +X from the camera at x 2 and level with it, hence the screen
  // centre at depth 10.
  ExpectNear(camera->WorldToScreenPoint({12, 1, 0}), {640, 360, 10}, 0.01f);
  EXPECT_GT(camera->WorldToScreenPoint({12, 1, -3}).x, 640.0f);
  // Pitch 90 looks straight down; screen up is then world +Z.
  Camera* down = MakeCamera({0, 10, 0}, {90, 0, 0});
  ExpectNear(down->WorldToScreenPoint({0, 0, 0}), {640, 360, 10}, 0.01f);
  EXPECT_GT(down->WorldToScreenPoint({0, 0, 2}).y, 360.0f);
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeight) {
  Camera* camera = MakeCamera({0, 0, -10});
  camera->setOrthographic(true);
  camera->setOrthographicSize(5);
  // Five units cover the 360 pixels above the centre at any depth, so y 5 is the top edge at depth
  // 10 and at depth 40. Half the width is 5 * 1280 / 720 = 8.89 units, which reaches x 1280.
  ExpectNear(camera->WorldToScreenPoint({0, 5, 0}), {640, 720, 10}, 0.01f);
  ExpectNear(camera->WorldToScreenPoint({0, 5, 30}), {640, 720, 40}, 0.01f);  // no perspective
  ExpectNear(camera->WorldToScreenPoint({5 * 1280.0f / 720.0f, -5, 0}), {1280, 0, 10}, 0.01f);
}

TEST_F(CameraTest, ScreenToWorldInvertsWorldToScreen) {
  Camera* perspective = MakeCamera({3, 4, -7}, {25, -40, 0});
  perspective->setFieldOfView(50);
  Camera* ortho = MakeCamera({-2, 6, 1}, {60, 130, 0});
  ortho->setOrthographic(true);
  ortho->setOrthographicSize(7);
  ortho->setRect({0.1f, 0.2f, 0.5f, 0.6f});
  for (Camera* camera : {perspective, ortho}) {
    const Transform* t = camera->transform();
    for (Vec3 local : {Vec3(2, 1, 8), Vec3(-1, -0.5f, 3), Vec3(0, 4, 20)}) {
      // The offsets run along the camera's own axes, so local.z is the point's depth whatever the
      // rotation.
      Vec3 world = t->position() + t->right() * local.x + t->up() * local.y + t->forward() * local.z;
      Vec3 screen = camera->WorldToScreenPoint(world);
      // Rays start on the near plane. A point nearer than that would lie behind the ray's origin,
      // and the dot product below would turn negative.
      ASSERT_GT(screen.z, camera->nearClipPlane());
      ExpectNear(camera->ScreenToWorldPoint(screen), world, 2e-3f);
      Ray ray = camera->ScreenPointToRay(Vec2(screen));
      EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-4f);
      // The ray passes through the point.
      Vec3 along = world - ray.origin;
      // With a unit direction, the length of the cross product is the point's distance from the
      // ray's line; the tolerance grows with the distance along it.
      EXPECT_NEAR(glm::length(glm::cross(along, ray.direction)), 0.0f, 2e-3f * glm::length(along));
      EXPECT_GT(glm::dot(along, ray.direction), 0.0f);
    }
  }
}

TEST_F(CameraTest, RaysStartOnTheNearPlane) {
  Camera* camera = MakeCamera({0, 0, 0});
  Ray centre = camera->ScreenPointToRay({640, 360});
  ExpectNear(centre.origin, {0, 0, camera->nearClipPlane()}, 1e-4f);
  ExpectNear(centre.direction, {0, 0, 1}, 1e-5f);
  camera->setOrthographic(true);
  camera->setOrthographicSize(2);
  Ray corner = camera->ScreenPointToRay({0, 0});
  // In an orthographic view the origin moves and the direction stays. Half the height is 2 and
  // half the width 2 * 1.78 = 3.56, so pixel (0, 0) starts at x -3.56, y -2.
  ExpectNear(corner.origin, {-2 * 1280.0f / 720.0f, -2, camera->nearClipPlane()}, 1e-3f);
  ExpectNear(corner.direction, {0, 0, 1}, 1e-5f);
}

TEST_F(CameraTest, ViewportRectsAreCutToTheScreen) {
  // Rects are fractions of the screen. {0.75, -0.5, 0.5, 1} asks for x 960 to 1600 and y -360 to
  // 360, of which 320 x 360 pixels are on the screen. A rect starting past the right edge ends up
  // at x 1280 with no width.
  struct Case {
    Rect rect;
    Rect pixels;
  } cases[] = {
      {{0, 0, 1, 1}, {0, 0, 1280, 720}},           {{0.5f, 0, 0.5f, 1}, {640, 0, 640, 720}},
      {{0.125f, 0, 0.75f, 1}, {160, 0, 960, 720}}, {{0.75f, -0.5f, 0.5f, 1}, {960, 0, 320, 360}},
      {{1.5f, 0, 1, 1}, {1280, 0, 0, 720}},
  };
  Camera* camera = MakeCamera();
  for (const Case& c : cases) {
    camera->setRect(c.rect);
    Rect px = camera->pixelRect();
    EXPECT_FLOAT_EQ(px.x, c.pixels.x);
    EXPECT_FLOAT_EQ(px.y, c.pixels.y);
    EXPECT_FLOAT_EQ(px.width, c.pixels.width);
    EXPECT_FLOAT_EQ(px.height, c.pixels.height);
  }
  camera->setRect({0.5f, 0, 0.5f, 1});
  EXPECT_FLOAT_EQ(camera->aspect(), 640.0f / 720.0f);
  // A point straight ahead lands in the middle of the right half.
  EXPECT_NEAR(camera->WorldToScreenPoint({0, 0, 5}).x, 960.0f, 0.01f);
  // Viewport coordinates count within the camera's own rect, so pixel 960 of the screen is 0.5
  // here.
  EXPECT_NEAR(camera->WorldToViewportPoint({0, 0, 5}).x, 0.5f, 1e-5f);
  camera->setRect({1.5f, 0, 1, 1});
  EXPECT_FLOAT_EQ(camera->aspect(), 1.0f) << "an empty viewport keeps a usable aspect";
}

TEST_F(CameraTest, FollowsTheScreenSize) {
  Camera* camera = MakeCamera();
  // The size changes after the camera is made, so its rect must follow the current size: 0.125 *
  // 1920 = 240 and 0.75 * 1920 = 1440.
  UiScreen::SetSize(1920, 1080);
  camera->setRect({0.125f, 0, 0.75f, 1});
  EXPECT_FLOAT_EQ(camera->pixelRect().x, 240.0f);
  EXPECT_FLOAT_EQ(camera->aspect(), 1440.0f / 1080.0f);
}

TEST_F(CameraTest, CamerasListInDepthOrderAndMainNeedsTheTag) {
  Camera* back = MakeCamera();
  back->setDepth(5);
  Camera* front = MakeCamera();
  front->setDepth(-1);
  Camera* off = MakeCamera();
  off->setEnabled(false);
  Camera* hidden = MakeCamera();
  hidden->gameObject()->SetActive(false);
  // The camera with depth 5 was made first, so creation order would give the wrong list. The
  // disabled camera and the one on an inactive object are left out.
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{front, back}));
  EXPECT_EQ(Camera::main(), nullptr);
  back->gameObject()->setTag("MainCamera");
  EXPECT_EQ(Camera::main(), back);
}

TEST_F(CameraTest, FieldOfViewIsClamped) {
  Camera* camera = MakeCamera();
  camera->setFieldOfView(0);
  // At 0 or 180 degrees the tangent of half the angle is zero or unbounded and a perspective
  // projection breaks down, so the value is held between 1 and 179.
  EXPECT_FLOAT_EQ(camera->fieldOfView(), 1.0f);
  camera->setFieldOfView(400);
  EXPECT_FLOAT_EQ(camera->fieldOfView(), 179.0f);
}

}  // namespace
}  // namespace gb
