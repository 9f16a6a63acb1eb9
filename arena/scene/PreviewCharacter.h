#pragma once

#include <optional>

#include "arena/CharacterModel.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace gb {

class Animator;
class Rigidbody;

// A stand-in character for looking around a map before a match runs there: the player's
// chosen body on a rigid body, walked over the x/z plane by the "Horizontal" and "Vertical"
// axes at a steady speed and turned to face where it goes. Walls and bricks stop it through
// physics. Its body's animator gets "MoveSpeed" (horizontal speed), "IsGround", "IsDead" and
// "JumpSpeed" from the measured velocity.
class PreviewCharacter : public Component {
 public:
  // Turning rate: each step turns this many step lengths of the way to the wanted heading.
  static constexpr float kTurnRate = 6.0f;

  // The body's animator, or null when the body has none.
  Animator* animator() const;
  CharacterModel* characterModel() const { return _model.get(); }
  void setCharacterModel(CharacterModel* model) { _model.Reset(model); }

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;

  // Configuration: world units per second at full stick.
  float moveSpeed = 3.0f;

 private:
  void Move(Vec3 direction, float deltaTime);

  Ref<CharacterModel> _model;
  Ref<Rigidbody> _rigidbody;
  std::optional<Vec3> _previousPosition;
  Vec3 _currentVelocity{0, 0, 0};  // measured over the last physics step
};

}  // namespace gb
