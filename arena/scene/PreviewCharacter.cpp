/*
 * Walks a character from the input axes in fixed steps and animates it from the movement it really
 * made. Each FixedUpdate measures velocity from the distance covered since the step before, then
 * moves and turns the body; Update hands that velocity to the animator every frame.
 */
#include "arena/scene/PreviewCharacter.h"

#include <algorithm>

#include "arena/CharacterModel.h"
#include "input/InputManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/model/Animator.h"
#include "platform/physics/Rigidbody.h"

namespace gb {

Animator* PreviewCharacter::animator() const {
  CharacterModel* model = _model.get();
  return model ? model->TempAnimator() : nullptr;
}

void PreviewCharacter::Awake() { _rigidbody.Reset(GetComponent<Rigidbody>()); }

void PreviewCharacter::FixedUpdate() {
  const float dt = Time::fixedDeltaTime();
  const Vec3 position = transform()->position();
  // On the first step both positions are equal, giving zero velocity instead of a leap from the
  // origin.
  if (!_previousPosition) _previousPosition = position;
  _currentVelocity = (position - *_previousPosition) / dt;
  _previousPosition = position;

  Move({InputManager::GetAxis("Horizontal", false), 0, InputManager::GetAxis("Vertical", false)}, dt);
}

void PreviewCharacter::Move(Vec3 direction, float deltaTime) {
  direction.y = 0;
  float lengthSquared = glm::dot(direction, direction);
  // Leaves before any normalize of a zero vector, and keeps the last heading.
  if (lengthSquared == 0) return;
  // A half-pushed stick walks at half speed; a diagonal never walks faster than a straight one.
  if (lengthSquared > 1) direction = glm::normalize(direction);
  Rigidbody* body = _rigidbody.get();
  Vec3 pushed = body ? body->velocity() : Vec3(0);
  pushed.y = 0;
  // While something pushes the body hard, steering does not fight it.
  if (glm::dot(pushed, pushed) < 1) transform()->Translate(direction * moveSpeed * deltaTime);
  Quat wanted = LookRotation(glm::normalize(direction));
  Quat current = transform()->rotation();
  if (glm::dot(current, wanted) < 0) wanted = -wanted;  // turn the short way round
  // A 0.02 s step covers 0.12 of the turn; the clamp stops steps longer than 1/6 s from
  // overshooting.
  transform()->setRotation(glm::normalize(glm::lerp(current, wanted, std::clamp(deltaTime * kTurnRate, 0.0f, 1.0f))));
}

void PreviewCharacter::Update() {
  Animator* a = animator();
  if (!a) return;
  a->SetBool("IsDead", false);
  a->SetFloat("JumpSpeed", _currentVelocity.y);
  a->SetFloat("MoveSpeed", glm::length(Vec3(_currentVelocity.x, 0, _currentVelocity.z)));
  // No ground probe: vertical speed below 0.5 counts as standing.
  a->SetBool("IsGround", std::abs(_currentVelocity.y) < 0.5f);
}

}  // namespace gb
