/*
 * Runs bodies through fixed steps and checks where they end up and how fast they move: contacts,
 * gravity, drag, explosion pushes, kinematic switches and colliders that gain, lose or share a
 * body. A test places colliders, gives some of them a Rigidbody through Body, changes velocity,
 * force or transform, and then calls runtime.Frame or Frames with kStep to let the solver act. A
 * step is 0.02 seconds, so 50 frames make one second. Tolerances leave room for stepwise
 * integration and for the small overlap that contacts may keep.
 */
#include <algorithm>
#include <cmath>

#include "tests/platform/physics/PhysicsFixture.h"

namespace gb {
namespace {

using test::Journal;
using test::PhysicsTest;

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, CharacterMovedIntoAWallIsPushedOut) {
  BoxCollider* wall = Box("wall", {1, 0, 0}, 11);
  CapsuleCollider* character = Capsule("character", {0, 0, 0}, 0.3f, 1.0f, 8);
  Body(character);
  // Lets the body take part in a step at its first place, so that the move below is a jump of an
  // existing body rather than its starting position.
  runtime.Frame(kStep);

  character->transform()->setPosition({0.35f, 0, 0.1f});  // 0.15 deep into the wall's face
  runtime.Frames(10, kStep);
  Vec3 p = Pos(character);
  // The wall's face is at 0.5 and the capsule's radius is 0.3, so the character is clear at x =
  // 0.2, with 0.01 allowed for remaining overlap.
  EXPECT_LE(p.x, 0.5f - 0.3f + 0.01f);
  EXPECT_GT(p.x, 0.0f);  // pushed out, not flung away
  EXPECT_NEAR(p.y, 0.0f, 0.01f);
  EXPECT_NEAR(p.z, 0.1f, 0.01f);
  // The wall has no body, so the contact may move only the character.
  EXPECT_NEAR(Pos(wall).x, 1.0f, 1e-6f);
  EXPECT_NEAR(character->transform()->eulerAngles().y, 0.0f, 1e-3f);  // rotation frozen
  // The queries agree: the character no longer reaches into the wall.
  EXPECT_TRUE(Physics::OverlapSphere({0.52f, 0, 0.1f}, 0.001f, 1 << 8).empty());
}

TEST_F(RigidbodyTest, QueriesFindABodyWhereTheSolverPutItAtOnce) {
  Box("wall", {1, 0, 0}, 11);
  SphereCollider* ball = Sphere("ball", {0, 0, 0}, 0.4f, 8);
  Body(ball);
  runtime.Frame(kStep);
  ball->transform()->setPosition({0.3f, 0, 0});  // 0.2 deep into the wall's face
  runtime.Frame(kStep);                           // one step pushes it part of the way out
  float x = Pos(ball).x;
  // Without a move the probe below would prove nothing. If the step left the ball at x = 0.25, its
  // left side would be at -0.15 and the probe near -0.14, a place the ball did not cover before,
  // when its side was at -0.1.
  ASSERT_LT(x, 0.3f);
  // A probe just inside the ball's new left side, beyond where its left side was before.
  std::vector<Collider*> hits = Physics::OverlapSphere({x - 0.39f, 0, 0}, 0.005f, 1 << 8);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], ball);
}

// Earlier balls stay in the world, so each case starts 10 units further along x, where they cannot
// touch.
TEST_F(RigidbodyTest, GravityAndVelocityMoveDynamicBodiesOnly) {
  struct Case {
    const char* name;
    bool kinematic;
    bool gravity;
    Vec3 velocity;
    Vec3 expectedAfterOneSecond;
  };
  const Case cases[] = {
      {"falling", false, true, {0, 0, 0}, {0, -0.5f * 9.81f, 0}},
      {"floating", false, false, {0, 0, 0}, {0, 0, 0}},
      {"thrown", false, false, {1, 0, -2}, {1, 0, -2}},
      {"kinematic ignores both", true, true, {1, 0, 0}, {0, 0, 0}},
  };
  float x = 0;
  for (const auto& c : cases) {
    SphereCollider* ball = Sphere(c.name, {x, 0, 0}, 0.25f);
    Rigidbody* body = Body(ball, c.kinematic, c.gravity);
    body->setVelocity(c.velocity);
    Vec3 start = Pos(ball);
    runtime.Frames(50, kStep);
    Vec3 moved = Pos(ball) - start;
    // Explicit integration lands within a step's worth of the exact fall.
    EXPECT_NEAR(moved.x, c.expectedAfterOneSecond.x, 0.1f) << c.name;
    // The exact fall is 0.5 * 9.81 = 4.905. Fifty steps add up to about 5.00 or 4.81, depending on
    // whether velocity or position advances first, and 0.15 covers both.
    EXPECT_NEAR(moved.y, c.expectedAfterOneSecond.y, 0.15f) << c.name;
    EXPECT_NEAR(moved.z, c.expectedAfterOneSecond.z, 0.1f) << c.name;
    x += 10;
  }
}

TEST_F(RigidbodyTest, DragSlowsABodyDown) {
  SphereCollider* ball = Sphere("ball", {0, 0, 0}, 0.25f);
  Rigidbody* body = Body(ball);
  body->setDrag(1.0f);
  body->setVelocity({4, 0, 0});
  runtime.Frames(50, kStep);
  // Each step divides the speed by 1 + drag * step, here 1.02, so 50 steps leave 4 * 0.371, about
  // 1.49.
  float expected = 4.0f * std::pow(1.0f / (1.0f + 1.0f * kStep), 50.0f);
  EXPECT_NEAR(body->velocity().x, expected, 0.05f);
  // A negative drag is logged and refused, and the value of 1 set earlier stays.
  body->setDrag(-1);
  EXPECT_TRUE(runtime.log().Contains(LogLevel::Error, "drag must not be negative"));
  EXPECT_FLOAT_EQ(body->drag(), 1.0f);
}

TEST_F(RigidbodyTest, ExplosionPushFadesWithDistanceAndStopsAtTheRadius) {
  struct Case {
    float distance;
    float radius;
    float expectedSpeed;  // force 100 over one 0.02 s step on mass 1, scaled by the fall-off
  };
  // The full push is 100 * 0.02 / 1 = 2. It fades by 1 - distance / radius, measured to the ball's
  // centre: at 1 of 2 half is left, at 1.5 of 2 a quarter. Beyond the radius nothing is left,
  // while a radius of 0 means no limit and no fading.
  const Case cases[] = {{1, 2, 1.0f}, {1.5f, 2, 0.5f}, {3, 2, 0.0f}, {3, 0, 2.0f}};
  float z = 0;
  for (const auto& c : cases) {
    SphereCollider* ball = Sphere("ball", {c.distance, 0, z}, 0.25f);
    Rigidbody* body = Body(ball);
    // The blast shares the ball's z, so the push is purely along x. It shows in the velocity after
    // the next step.
    body->AddExplosionForce(100, {0, 0, z}, c.radius);
    runtime.Frame(kStep);
    EXPECT_NEAR(body->velocity().x, c.expectedSpeed, 1e-3f) << "distance " << c.distance << " radius " << c.radius;
    EXPECT_NEAR(body->velocity().z, 0.0f, 1e-5f);
    z += 10;
  }
}

TEST_F(RigidbodyTest, KinematicSwitchAndVelocityChangeDriveAKickedBomb) {
  BoxCollider* bomb = Box("bomb", {0, 0, 0}, 9, Vec3(0.8f));
  Rigidbody* body = Body(bomb, /*kinematic=*/true);
  runtime.Frames(3, kStep);
  EXPECT_EQ(Pos(bomb), Vec3(0));

  body->setIsKinematic(false);
  EXPECT_EQ(body->velocity(), Vec3(0));
  // Adding the wanted velocity minus the current one sets the speed outright, whatever the body
  // did before. VelocityChange leaves mass and step length out of it.
  body->AddForce(Vec3(5, 0, 0) - body->velocity(), ForceMode::VelocityChange);
  runtime.Frames(10, kStep);  // 0.2 s at 5 units per second
  EXPECT_NEAR(Pos(bomb).x, 1.0f, 0.01f);

  body->setIsKinematic(true);  // stopped where it is
  // Read before another frame runs, so any drift after the switch to kinematic would show.
  float stoppedAt = Pos(bomb).x;
  runtime.Frames(5, kStep);
  EXPECT_FLOAT_EQ(Pos(bomb).x, stoppedAt);
}

TEST_F(RigidbodyTest, KickedBombSlidesUntilAWallStopsIt) {
  Box("wall", {3, 0, 0}, 11);
  BoxCollider* bomb = Box("bomb", {0, 0, 0}, 9, Vec3(0.8f));
  Rigidbody* body = Body(bomb);
  for (int i = 0; i < 50; ++i) {
    // Restores the speed to 5 after each contact. Unhindered, the bomb would cover 0.1 a step and
    // 5 units in all, well past the wall's face at 2.5.
    body->AddForce(Vec3(5, 0, 0) - body->velocity(), ForceMode::VelocityChange);  // kept pushing
    runtime.Frame(kStep);
  }
  EXPECT_NEAR(Pos(bomb).x, 3 - 0.5f - 0.4f, 0.03f);  // resting against the wall's face
}

TEST_F(RigidbodyTest, MovePositionOfAKinematicBodyReportsItsVelocityAndPushes) {
  SphereCollider* pusher = Sphere("pusher", {0, 0, 0}, 0.3f);
  Rigidbody* body = Body(pusher, /*kinematic=*/true);
  SphereCollider* ball = Sphere("ball", {0.7f, 0, 0}, 0.3f);
  Body(ball);
  runtime.Frame(kStep);
  for (int i = 1; i <= 10; ++i) {
    // The target is an absolute position, not an offset, hence the multiple of i. The gap of 0.1
    // between the spheres is used up after two steps, and from then on the ball is pushed.
    body->MovePosition({0.05f * static_cast<float>(i), 0, 0});
    runtime.Frame(kStep);
  }
  EXPECT_NEAR(Pos(pusher).x, 0.5f, 1e-5f);
  EXPECT_NEAR(body->velocity().x, 2.5f, 0.01f);  // 0.05 per 0.02 s step
  // The centres must stay two radii apart, 0.6, less 0.02 for overlap.
  EXPECT_GT(Pos(ball).x, 0.5f + 0.6f - 0.02f);    // shoved ahead
}

TEST_F(RigidbodyTest, BodyAddedOrRemovedAfterTheColliderTakesOverOrLetsGo) {
  SphereCollider* ball = Sphere("ball", {0, 5, 0}, 0.25f);
  // A collider without a body is static and does not fall.
  runtime.Frames(5, kStep);
  EXPECT_EQ(ball->attachedRigidbody(), nullptr);
  EXPECT_FLOAT_EQ(Pos(ball).y, 5.0f);

  Rigidbody* body = Body(ball, false, /*gravity=*/true);
  // The link exists as soon as the body is added, before a frame has run. The removal below is
  // checked in the same way.
  EXPECT_EQ(ball->attachedRigidbody(), body);
  runtime.Frames(10, kStep);
  float fallen = Pos(ball).y;
  // Ten steps are 0.2 seconds, a fall of about 0.2 from y = 5.
  EXPECT_LT(fallen, 4.9f);

  DestroyImmediate(body);
  EXPECT_EQ(ball->attachedRigidbody(), nullptr);
  runtime.Frames(10, kStep);
  EXPECT_FLOAT_EQ(Pos(ball).y, fallen);
}

TEST_F(RigidbodyTest, ChildColliderFollowsItsMovingBody) {
  SphereCollider* ball = Sphere("ball", {0, 0, 0}, 0.25f);
  Rigidbody* body = Body(ball);
  BoxCollider* handle = Box("handle", {0, 1, 0}, 0, Vec3(0.2f));
  handle->transform()->SetParent(ball->transform());
  // The handle has no body of its own and finds the one on its parent.
  EXPECT_EQ(handle->attachedRigidbody(), body);
  body->setVelocity({1, 0, 0});
  runtime.Frames(25, kStep);
  // After 0.5 seconds at speed 1 the handle is at x = 0.5. The ball reaches only 0.25 from its
  // centre at y = 0, so the handle is the single match.
  auto found = Physics::OverlapSphere({0.5f, 1, 0}, 0.05f);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], handle);
}

TEST_F(RigidbodyTest, ReEnabledBodyKeepsItsSettingsAndVelocity) {
  SphereCollider* ball = Sphere("ball", {0, 0, 0}, 0.25f);
  Rigidbody* body = Body(ball);
  body->setVelocity({2, 0, 0});
  runtime.Frame(kStep);
  ball->gameObject()->SetActive(false);
  EXPECT_NEAR(body->velocity().x, 2.0f, 1e-4f);
  ball->gameObject()->SetActive(true);
  // Taken after the object is active again, so the 0.4 is the distance of ten steps at speed 2 and
  // shows that motion resumes without a new setVelocity.
  float x = Pos(ball).x;
  runtime.Frames(10, kStep);
  EXPECT_NEAR(Pos(ball).x - x, 0.4f, 0.01f);
  EXPECT_FALSE(body->useGravity());
  body->setMass(0);
  EXPECT_TRUE(runtime.log().Contains(LogLevel::Error, "mass must be above zero"));
}

}  // namespace
}  // namespace gb

namespace gb {
namespace {

// The floor's top is at -0.5, level with the bottom of the capsule, so the character starts out
// standing. Unhindered, 100 moves of 0.1 would carry it 10 units, through the wall's face at 1.5.
TEST_F(RigidbodyTest, CharacterWalkingIntoAWallByCodeStaysOutAndKeepsNearlyNoVelocity) {
  Box("floor", {0, -1, 0}, 11, {20, 1, 20});
  Box("wall", {2, 0, 0}, 11);
  CapsuleCollider* character = Capsule("character", {0, 0, 0}, 0.3f, 1.0f, 8);
  Body(character, false, /*gravity=*/true);
  float maxSpeed = 0;
  for (int i = 0; i < 100; ++i) {
    character->transform()->Translate(Vec3(5 * kStep, 0, 0));  // steering, 5 units per second
    runtime.Frame(kStep);
    Vec3 v = character->gameObject()->GetComponent<Rigidbody>()->velocity();
    // Steering changes the transform and not the velocity, so the sideways speed comes from
    // contacts. Height is left out because gravity acts on it.
    maxSpeed = std::max(maxSpeed, glm::length(Vec3(v.x, 0, v.z)));
  }
  EXPECT_LT(maxSpeed, 1.0f);  // steering is never locked out by contact pushes
  // Up to one move of 0.1 into the wall may still be unresolved when the loop ends.
  EXPECT_LE(Pos(character).x, 1.5f - 0.3f + 5 * kStep + 0.01f);
  EXPECT_NEAR(Pos(character).y, 0.0f, 0.05f);  // standing on the floor
}

}  // namespace
}  // namespace gb
