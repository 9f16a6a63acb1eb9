/*
 * Checks the pure functions that turn speeds, phases and times into a model's pose: offset,
 * rotation, scale, highlight and alpha. No runtime or scene is needed, as each call depends on its
 * arguments alone. Most checks sit at points where the curve is known exactly, such as the top of
 * a cycle or the end of a fall; between them the tests ask for a direction or a range, which
 * leaves the shape of the easing free.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "arena/look/PoseCurves.h"

namespace gb {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Gives the size of a turn but not its axis, so tests that care about direction rotate the up
// vector and look where it ends.
float AngleDegrees(const Quat& q) { return glm::degrees(glm::angle(q)); }

TEST(PoseCurvesTest, WalkingBobsAndLeansMoreWithSpeed) {
  // A phase of pi/2 is the top of the bob. Standing still must give no bob and no lean even there,
  // so it is speed that scales both.
  ModelPose idle = PoseCurves::Character(0, true, 0, kPi / 2, 0, std::nullopt);
  EXPECT_FLOAT_EQ(idle.offset.y, 0.0f);
  EXPECT_NEAR(AngleDegrees(idle.rotation), 0.0f, 1e-3f);

  ModelPose fullStride = PoseCurves::Character(6, true, 0, kPi / 2, 0, std::nullopt);
  EXPECT_NEAR(fullStride.offset.y, PoseCurves::kMaxBob, 1e-5f);
  EXPECT_NEAR(AngleDegrees(fullStride.rotation), PoseCurves::kMaxLean, 1e-2f);
  // The lean tips the body's top towards +Z, the way it walks.
  EXPECT_GT((fullStride.rotation * Vec3(0, 1, 0)).z, 0.0f);

  // Same speed at phase 0, the bottom of the bob: the height comes from the phase, not from speed
  // alone.
  ModelPose footDown = PoseCurves::Character(6, true, 0, 0, 0, std::nullopt);
  EXPECT_NEAR(footDown.offset.y, 0.0f, 1e-6f);
  ModelPose slow = PoseCurves::Character(2, true, 0, kPi / 2, 0, std::nullopt);
  EXPECT_GT(slow.offset.y, 0.0f);
  EXPECT_LT(slow.offset.y, fullStride.offset.y);
  EXPECT_GT(PoseCurves::StepRate(6), PoseCurves::StepRate(2));
}

TEST(PoseCurvesTest, LimbsSwingWithTheWalkCycleOnlyWhileWalking) {
  struct Case {
    float speed;
    bool ground, dead;
    float phase;
    bool opposite;
    // The rows fit 30 degrees times speed / 6, capped at 1, times the sine of the phase: speed 3
    // at pi/2 gives 15, and speed 12 still gives 30. The opposite flag flips the sign, and being
    // airborne or dead gives 0.
    float degrees;
  } cases[] = {
      {6, true, false, kPi / 2, false, 30},   {6, true, false, kPi / 2, true, -30},
      {3, true, false, kPi / 2, false, 15},   {6, true, false, 0, false, 0},
      {6, true, false, -kPi / 2, false, -30}, {12, true, false, kPi / 2, false, 30},
      {0, true, false, kPi / 2, false, 0},    {6, false, false, kPi / 2, false, 0},
      {6, true, true, kPi / 2, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " ground " << c.ground << " dead " << c.dead << " phase "
                                    << c.phase << " opposite " << c.opposite);
    EXPECT_NEAR(PoseCurves::LimbSwing(c.speed, c.ground, c.dead, c.phase, 30, c.opposite), c.degrees, 1e-4f);
  }
}

TEST(PoseCurvesTest, AirborneBodyStretchesWithVerticalSpeedKeepingVolume) {
  ModelPose rising = PoseCurves::Character(3, false, 5, 1, 0, std::nullopt);
  ModelPose falling = PoseCurves::Character(3, false, -5, 1, 0, std::nullopt);
  ModelPose fast = PoseCurves::Character(3, false, 50, 1, 0, std::nullopt);
  EXPECT_GT(rising.scale.y, 1.0f);
  EXPECT_LT(rising.scale.x, 1.0f);
  // The three scales multiply to 1, so a body stretched to 1.25 in height has x times z down at
  // 0.8.
  EXPECT_NEAR(rising.scale.x * rising.scale.y * rising.scale.z, 1.0f, 1e-5f);
  // The stretch depends on the size of the vertical speed, not its sign: 5 up and 5 down look
  // alike.
  EXPECT_FLOAT_EQ(falling.scale.y, rising.scale.y);
  EXPECT_LE(fast.scale.y, 1.25f + 1e-6f) << "stretch is capped";
  EXPECT_FLOAT_EQ(rising.offset.y, 0.0f) << "no walking bob in the air";
}

// Death runs in two steps, a fall to 90 degrees at full size and then a shrink to kDeadScale. Long
// after both, at 100 seconds, the end pose must hold and not run on.
TEST(PoseCurvesTest, DeadBodyFallsForwardThenShrinks) {
  struct Case {
    float deadFor;
    float angle;
    float scale;
  } cases[] = {
      {0, 0, 1},
      {PoseCurves::kFallSeconds, 90, 1},
      {PoseCurves::kFallSeconds + PoseCurves::kShrinkSeconds, 90, PoseCurves::kDeadScale},
      {100, 90, PoseCurves::kDeadScale},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deadFor);
    // Dead wins over walking and jumping.
    ModelPose pose = PoseCurves::Character(6, false, 5, 1, 0, c.deadFor);
    EXPECT_NEAR(AngleDegrees(pose.rotation), c.angle, 1e-2f);
    EXPECT_NEAR(pose.scale.y, c.scale, 1e-5f);
    EXPECT_NEAR(pose.scale.x, c.scale, 1e-5f);
  }
  // Half way through the fall the angle must lie well between the ends, so a body that snapped
  // from upright to flat would fail here.
  ModelPose midFall = PoseCurves::Character(0, true, 0, 0, 0, PoseCurves::kFallSeconds / 2);
  EXPECT_GT(AngleDegrees(midFall.rotation), 10.0f);
  EXPECT_LT(AngleDegrees(midFall.rotation), 80.0f);
  ModelPose down = PoseCurves::Character(0, true, 0, 0, 0, 10.0f);
  // The angle alone would also accept a fall backwards. Turning the up vector onto +Z fixes the
  // direction.
  EXPECT_NEAR((down.rotation * Vec3(0, 1, 0)).z, 1.0f, 1e-4f) << "lies face forward";
}

TEST(PoseCurvesTest, BrickBreaksAwayAndGrowsBack) {
  const float seconds = 0.4f;
  // The first time counts from the break and the second from the return; with neither set the
  // brick simply stands.
  ModelPose standing = PoseCurves::Brick(std::nullopt, std::nullopt, seconds);
  EXPECT_EQ(standing.scale, Vec3(1));
  EXPECT_EQ(standing.highlight, 0.0f);

  // At the moment of the hit the brick is still full size but fully highlighted, so the break
  // starts without a jump in scale.
  ModelPose justHit = PoseCurves::Brick(0.0f, std::nullopt, seconds);
  EXPECT_FLOAT_EQ(justHit.scale.x, 1.0f);
  EXPECT_FLOAT_EQ(justHit.highlight, 1.0f);
  ModelPose halfway = PoseCurves::Brick(seconds / 2, std::nullopt, seconds);
  EXPECT_GT(halfway.scale.x, 0.0f);
  EXPECT_LT(halfway.scale.x, 1.0f);
  EXPECT_GT(halfway.offset.y, 0.0f);
  EXPECT_EQ(PoseCurves::Brick(seconds, std::nullopt, seconds).scale, Vec3(0));
  // Far past the 0.4 seconds the scale stays at exactly 0; progress that ran on could turn it
  // negative.
  EXPECT_EQ(PoseCurves::Brick(5.0f, std::nullopt, seconds).scale, Vec3(0));

  EXPECT_EQ(PoseCurves::Brick(std::nullopt, 0.0f, seconds).scale, Vec3(0));
  EXPECT_EQ(PoseCurves::Brick(std::nullopt, seconds, seconds).scale, Vec3(1));
}

TEST(PoseCurvesTest, BombPulsesFasterAndStrongerAsTheFuseRuns) {
  // Both calls use a fuse of 2 seconds, at ages 1.9 and 0.1.
  EXPECT_GT(PoseCurves::PulseRate(1.9f, 2), PoseCurves::PulseRate(0.1f, 2));
  ModelPose earlyPeak = PoseCurves::Bomb(0, 2, kPi / 2);
  ModelPose latePeak = PoseCurves::Bomb(2, 2, kPi / 2);
  ModelPose lateTrough = PoseCurves::Bomb(2, 2, -kPi / 2);
  EXPECT_GT(earlyPeak.scale.x, 1.0f);
  EXPECT_GT(latePeak.scale.x, earlyPeak.scale.x);
  EXPECT_GT(latePeak.highlight, earlyPeak.highlight);
  // The trough returns to the resting size and no highlight, even at the end of the fuse: the
  // pulse swells the bomb and does not shrink it below its own size.
  EXPECT_FLOAT_EQ(lateTrough.scale.x, 1.0f);
  EXPECT_FLOAT_EQ(lateTrough.highlight, 0.0f);
  EXPECT_FLOAT_EQ(latePeak.highlight, 1.0f);
}

TEST(PoseCurvesTest, PowerUpHoversAndShieldBreathes) {
  ModelPose a = PoseCurves::PowerUp(0), b = PoseCurves::PowerUp(1);
  EXPECT_GT(a.offset.y, 0.0f);
  // The inverse of the first rotation times the second leaves the turn made in between, a quarter
  // turn in one second.
  EXPECT_NEAR(AngleDegrees(glm::inverse(a.rotation) * b.rotation), 90.0f, 1e-2f);
  for (float t : {0.0f, 0.2f, 0.5f, 1.3f}) {
    ModelPose s = PoseCurves::Shield(t);
    EXPECT_GT(s.alpha, 0.25f);
    EXPECT_LT(s.alpha, 1.0f);
  }
  // The range checks above would pass for a constant alpha; this one requires it to change over
  // time.
  EXPECT_NE(PoseCurves::Shield(0).alpha, PoseCurves::Shield(0.2f).alpha);
}

}  // namespace
}  // namespace gb
