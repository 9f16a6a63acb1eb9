/*
 * Computes poses from plain numbers and keeps no state between calls, so equal inputs give equal
 * poses. Callers own the clocks and phases: they integrate StepRate and PulseRate over time and
 * pass the resulting phase back in. Each function starts from a default pose and changes only the
 * parts its animation needs.
 */
#include "arena/look/PoseCurves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gb {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Eases from 0 to 1 with zero slope at both ends; x outside the edges gives 0 or 1. The edges must
// differ, as their distance is the divisor.
float Smooth(float edge0, float edge1, float x) {
  float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

Quat AboutX(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(1, 0, 0)); }
Quat AboutY(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0)); }
}  // namespace

// Standing gives one cycle per second, and a speed of 5 gives 1 + 0.6 * 5 = 4 cycles.
float PoseCurves::StepRate(float moveSpeed) { return 2 * kPi * (1.0f + 0.6f * std::max(moveSpeed, 0.0f)); }

ModelPose PoseCurves::Character(float moveSpeed, bool isGround, float jumpSpeed, float stepPhase, float time,
                                std::optional<float> deadFor) {
  ModelPose pose;
  // Death overrides movement, so a body killed in mid-air falls over and does not stay stretched.
  if (deadFor) {
    float t = std::max(*deadFor, 0.0f);
    // Positive rotation about X tips +Y towards +Z: the body falls forward.
    pose.rotation = AboutX(90.0f * Smooth(0, kFallSeconds, t));
    float shrink = Smooth(kFallSeconds, kFallSeconds + kShrinkSeconds, t);
    // With shrink at 1 the scale is 1 - 0.6 = 0.4, which is kDeadScale.
    pose.scale = Vec3(1 - (1 - kDeadScale) * shrink);
    return pose;
  }
  float speed = std::max(moveSpeed, 0.0f);
  if (!isGround) {
    float stretch = 1 + std::clamp(std::abs(jumpSpeed) * 0.03f, 0.0f, 0.25f);
    // Two sides of 1/sqrt(stretch) cancel the stretch. A jump speed of 5 or -5 gives 1.15 in
    // height and about 0.93 in width and depth.
    float side = 1 / std::sqrt(stretch);
    pose.scale = Vec3(side, stretch, side);
    return pose;
  }
  if (speed > 0.01f) {
    float amount = std::min(speed / 6.0f, 1.0f);
    // The absolute value makes two bobs of each sine cycle. Bob and lean reach their full size at
    // a speed of 6.
    pose.offset.y = kMaxBob * amount * std::abs(std::sin(stepPhase));
    pose.rotation = AboutX(kMaxLean * amount);
  } else {
    float breath = 0.02f * std::sin(time * 2.0f);
    pose.scale = Vec3(1 - breath * 0.5f, 1 + breath, 1 - breath * 0.5f);
  }
  return pose;
}

float PoseCurves::LimbSwing(float moveSpeed, bool isGround, bool isDead, float stepPhase, float swingDegrees,
                            bool opposite) {
  if (isDead || !isGround || moveSpeed <= 0.01f) return 0;
  float amount = std::min(moveSpeed / 6.0f, 1.0f);
  // One full swing per two bobs: the bob peaks at every step, the limb swings once per stride.
  float swing = swingDegrees * amount * std::sin(stepPhase);
  return opposite ? -swing : swing;
}

ModelPose PoseCurves::Brick(std::optional<float> brokenFor, std::optional<float> restoredFor, float breakSeconds) {
  ModelPose pose;
  // The floor keeps a zero duration from dividing by zero below.
  float duration = std::max(breakSeconds, 1e-3f);
  // A broken time wins over a restored one, so a caller has to clear it before the regrowth can
  // show.
  if (brokenFor) {
    float t = std::clamp(*brokenFor / duration, 0.0f, 1.0f);
    pose.offset.y = 0.25f * Smooth(0, 0.4f, t);
    // The shrinking starts at 15% of the time, while the pop-up is still rising until 40%.
    pose.scale = Vec3(1 - Smooth(0.15f, 1, t));
    pose.highlight = 1 - t;
  } else if (restoredFor) {
    float t = std::clamp(*restoredFor / duration, 0.0f, 1.0f);
    pose.scale = Vec3(Smooth(0, 1, t));
  }
  return pose;
}

float PoseCurves::PulseRate(float elapsed, float fuseSeconds) {
  float progress = std::clamp(elapsed / std::max(fuseSeconds, 1e-3f), 0.0f, 1.0f);
  // The rate climbs from 1.5 to 7.5 pulses per second. Halfway through the fuse it is 1.5 + 6 *
  // 0.25 = 3.
  return 2 * kPi * (1.5f + 6.0f * progress * progress);
}

ModelPose PoseCurves::Bomb(float elapsed, float fuseSeconds, float pulsePhase) {
  ModelPose pose;
  float progress = std::clamp(elapsed / std::max(fuseSeconds, 1e-3f), 0.0f, 1.0f);
  // Shifted to run from 0 to 1, so the bomb only swells and never drops below its normal size: up
  // to 1.06 at the start and 1.16 at the end.
  float wave = 0.5f + 0.5f * std::sin(pulsePhase);
  pose.scale = Vec3(1 + (0.06f + 0.10f * progress) * wave);
  pose.highlight = (0.15f + 0.85f * progress) * wave;
  return pose;
}

ModelPose PoseCurves::PowerUp(float time) {
  ModelPose pose;
  pose.offset.y = 0.15f + 0.1f * std::sin(time * 2.5f);
  // A full turn takes four seconds; fmod keeps the angle small as time grows.
  pose.rotation = AboutY(std::fmod(time * 90.0f, 360.0f));
  return pose;
}

ModelPose PoseCurves::Shield(float time) {
  ModelPose pose;
  float wave = std::sin(time * 8.0f);
  pose.scale = Vec3(1 + 0.05f * wave);
  // Alpha moves between 0.3 and 0.9, in step with the size.
  pose.alpha = 0.6f + 0.3f * wave;
  return pose;
}

}  // namespace gb
