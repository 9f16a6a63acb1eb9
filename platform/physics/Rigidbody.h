#pragma once

#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class btRigidBody;

namespace gb {

enum class ForceMode {
  Force,           // mass-scaled, spread over the next fixed step
  Acceleration,    // like Force, ignoring mass
  Impulse,         // mass-scaled, at once
  VelocityChange,  // at once, ignoring mass
};

// Makes its object's colliders move under physics. A dynamic body is simulated with the
// first enabled collider on its own object and writes its pose back to the transform after
// every fixed step; other colliders on the object or its children follow the transform.
// A kinematic body is moved only by code (its transform, or MovePosition) and pushes dynamic
// bodies out of its way. A body with no collider of its own is not simulated.
class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  bool isKinematic() const { return _isKinematic; }
  void setIsKinematic(bool value);
  bool useGravity() const { return _useGravity; }
  void setUseGravity(bool value);
  // Rotation is left untouched by contacts and torques.
  bool freezeRotation() const { return _freezeRotation; }
  void setFreezeRotation(bool value);
  float mass() const { return _mass; }
  // Values not above zero are refused with an error.
  void setMass(float value);
  // Linear damping: the velocity shrinks by the factor 1 / (1 + drag * dt) per step.
  float drag() const { return _drag; }
  void setDrag(float value);

  // World velocity in units per second. A kinematic body reports the velocity of its
  // code-driven motion over the last step; writing it has no effect on a kinematic body.
  Vec3 velocity() const;
  void setVelocity(const Vec3& value);
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& value);

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  // A push away from `center`: full strength at the centre, fading linearly to nothing at
  // `radius` (a radius of 0 pushes with full strength at any distance). The direction
  // runs from the centre to the body's position, tilted up by `upwardsModifier`.
  void AddExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);
  // Moves the body to `position` at the next fixed step (a kinematic body then reports the
  // velocity of that motion and pushes what it meets).
  void MovePosition(const Vec3& position);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class Collider;

  bool _isKinematic = false;
  bool _useGravity = true;
  bool _freezeRotation = false;
  float _mass = 1.0f;
  float _drag = 0.0f;
  Vec3 _velocity{0};  // kept while no simulated body exists
  Vec3 _angularVelocity{0};
  std::optional<Vec3> _pendingPosition;
  bool _simulated = false;         // enabled on an active object
  btRigidBody* _body = nullptr;    // owned by the physics world
};

}  // namespace gb
