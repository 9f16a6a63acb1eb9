#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/render/ModelPose.h"
#include "platform/render/PoseSource.h"

namespace gb {

class Animator;

// The looks of the game's models: poses the model under its object from the parameters of the
// Animator on the object (or its nearest parent), for the renderer to draw (see PoseSource).
//
// Styles and the parameters they read:
// - Character: "MoveSpeed", "IsGround", "JumpSpeed", "IsDead" (see PoseCurves::Character);
//   its `limbs` swing with the walk cycle (PoseCurves::LimbSwing).
// - Brick: "IsDead" breaks it, clearing it lets it grow back.
// - Bomb: pulses as the fuse of `fuseSeconds` runs from the component's start.
// - PowerUp: hovers and turns. Shield: breathes in size and transparency.
// Timing follows unscaled time, like the game's timers. A model that is already dead or
// broken when first seen shows its end pose at once.
class ProceduralAnimation : public PoseSource {
 public:
  enum class Style { Character, Brick, Bomb, PowerUp, Shield };

  // A part of a character's model that swings about its own local X axis as it walks (arms,
  // legs). A path that names no node is left out, with one warning.
  struct Limb {
    std::string path;         // node below this object, "a/b" as Transform::Find reads it
    float swingDegrees = 30;  // at full walking speed
    bool opposite = false;    // swings against the others, as the other leg does
  };

  Style style = Style::Character;
  float breakSeconds = 0.35f;
  float fuseSeconds = 2;
  std::vector<Limb> limbs;

  const ModelPose& pose() const override { return _pose; }
  const std::vector<LimbPose>& limbPoses() const override { return _limbPoses; }

  void LateUpdate() override;

 private:
  Animator* FindAnimator() const;

  void PoseLimbs(float moveSpeed, bool isGround, bool isDead);

  ModelPose _pose;
  std::vector<LimbPose> _limbPoses;
  std::vector<std::string> _missingLimbsReported;
  bool _sampled = false;
  float _startTime = 0;
  float _phase = 0;
  bool _wasDead = false;
  std::optional<float> _deadSince;
  std::optional<float> _restoredSince;
};

}  // namespace gb
