#pragma once

#include <optional>

#include "platform/render/ModelPose.h"

namespace gb {

// The procedural animation curves of the game's models, as pure functions of their inputs.
class PoseCurves {
 public:
  // A character body. `moveSpeed` is the "MoveSpeed" parameter (world units per second),
  // `isGround` and `jumpSpeed` (vertical speed) the "IsGround" and "JumpSpeed" parameters,
  // `stepPhase` the walk cycle in radians (advanced by the caller at a rate growing with
  // the speed), `time` seconds for idle breathing, `deadFor` seconds since "IsDead" turned
  // on (none while alive).
  //
  // Walking bobs the body up by up to kMaxBob and leans it forward by up to kMaxLean
  // degrees; in the air the body stretches along Y with the vertical speed, keeping its
  // volume; dead, it falls forward over kFallSeconds and then shrinks to kDeadScale.
  static constexpr float kMaxBob = 0.12f;
  static constexpr float kMaxLean = 12.0f;
  static constexpr float kFallSeconds = 0.4f;
  static constexpr float kShrinkSeconds = 0.6f;
  static constexpr float kDeadScale = 0.4f;
  static ModelPose Character(float moveSpeed, bool isGround, float jumpSpeed, float stepPhase, float time,
                             std::optional<float> deadFor);
  // Swing in degrees of a limb about its local X axis: up to `swingDegrees` at full walking
  // speed, following the walk cycle (an `opposite` limb mirrors it); none standing, in the
  // air or dead.
  static float LimbSwing(float moveSpeed, bool isGround, bool isDead, float stepPhase, float swingDegrees,
                         bool opposite);
  // Walk cycle rate in radians per second at a speed: the caller integrates it into stepPhase.
  static float StepRate(float moveSpeed);

  // A brick. Broken ("IsDead"), it pops up, flashes and shrinks to nothing over
  // `breakSeconds`; restored, it grows back over the same time. `brokenFor` / `restoredFor`
  // are seconds since the change (none when it did not happen).
  static ModelPose Brick(std::optional<float> brokenFor, std::optional<float> restoredFor, float breakSeconds);

  // A bomb `elapsed` seconds into a fuse of `fuseSeconds`: it pulses (scale and highlight)
  // faster and stronger as the fuse runs out; `pulsePhase` is the pulse cycle in radians,
  // integrated by the caller from PulseRate.
  static ModelPose Bomb(float elapsed, float fuseSeconds, float pulsePhase);
  static float PulseRate(float elapsed, float fuseSeconds);

  // A power-up hovering and turning.
  static ModelPose PowerUp(float time);
  // A shield-like effect (invincibility) that breathes in size and transparency.
  static ModelPose Shield(float time);
};

}  // namespace gb
