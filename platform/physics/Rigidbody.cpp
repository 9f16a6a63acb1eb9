/*
 * Holds a rigid body's settings and passes motion requests on to Bullet. Enabling and disabling
 * flip a flag and notify the current PhysicsWorld, which owns the Bullet body behind `_body`.
 * Setters store the new value first and notify the world only while a body exists. Velocities are
 * read from the live body, or from the stored fields when there is none, whereas forces need a
 * live, non-kinematic body and are otherwise dropped.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/physics/PhysicsWorld.h"

namespace gb {

namespace {
btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
}  // namespace

Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() {
  // Set before the call, so the world already finds the new state when it handles the change.
  _simulated = true;
  PhysicsWorld::Current().RigidbodyChanged(this);
}

void Rigidbody::OnDisable() {
  _simulated = false;
  PhysicsWorld::Current().RigidbodyChanged(this);
}

void Rigidbody::setIsKinematic(bool value) {
  if (value == _isKinematic) return;
  _isKinematic = value;
  if (_body) PhysicsWorld::Current().RigidbodySettingsChanged(this);
}

void Rigidbody::setUseGravity(bool value) {
  if (value == _useGravity) return;
  _useGravity = value;
  if (_body) PhysicsWorld::Current().RigidbodySettingsChanged(this);
}

void Rigidbody::setFreezeRotation(bool value) {
  if (value == _freezeRotation) return;
  _freezeRotation = value;
  if (_body) PhysicsWorld::Current().RigidbodySettingsChanged(this);
}

void Rigidbody::setMass(float value) {
  // Written as a negated test so that NaN is refused too.
  if (!(value > 0)) {
    Log::Error("Rigidbody mass must be above zero; got " + std::to_string(value) + " on '" + name() + "'.");
    return;
  }
  if (value == _mass) return;
  _mass = value;
  if (_body) PhysicsWorld::Current().RigidbodySettingsChanged(this);
}

void Rigidbody::setDrag(float value) {
  if (!(value >= 0)) {
    Log::Error("Rigidbody drag must not be negative; got " + std::to_string(value) + " on '" + name() + "'.");
    return;
  }
  if (value == _drag) return;
  _drag = value;
  if (_body) PhysicsWorld::Current().RigidbodySettingsChanged(this);
}

Vec3 Rigidbody::velocity() const { return _body ? ToGlm(_body->getLinearVelocity()) : _velocity; }

void Rigidbody::setVelocity(const Vec3& value) {
  if (_isKinematic) return;
  // Stored even when a body exists, but `velocity()` returns this copy only while there is none.
  _velocity = value;
  if (_body) _body->setLinearVelocity(ToBt(value));
}

Vec3 Rigidbody::angularVelocity() const { return _body ? ToGlm(_body->getAngularVelocity()) : _angularVelocity; }

void Rigidbody::setAngularVelocity(const Vec3& value) {
  if (_isKinematic || _freezeRotation) return;
  _angularVelocity = value;
  if (_body) _body->setAngularVelocity(ToBt(value));
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (!_body || _isKinematic) return;
  switch (mode) {
    case ForceMode::Force:
      _body->applyCentralForce(ToBt(force));
      break;
    case ForceMode::Acceleration:
      // Bullet divides a force by the mass, so multiplying by it here cancels that out.
      _body->applyCentralForce(ToBt(force * _mass));
      break;
    case ForceMode::Impulse:
      _body->applyCentralImpulse(ToBt(force));
      break;
    case ForceMode::VelocityChange:
      _body->setLinearVelocity(_body->getLinearVelocity() + ToBt(force));
      break;
  }
}

void Rigidbody::AddExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (!_body || _isKinematic || force == 0) return;
  // Lowering the origin tilts the push up and also lengthens the distance used for the falloff.
  // With a body 3 to the side of the centre, modifier 4 and radius 10, the offset is (3, 4, 0),
  // the distance 5 and the falloff 0.5.
  Vec3 origin = center - Vec3(0, upwardsModifier, 0);
  Vec3 offset = ToGlm(_body->getCenterOfMassPosition()) - origin;
  float distance = glm::length(offset);
  if (radius > 0 && distance > radius) return;
  float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
  // A body right at the origin has no direction to normalize, so it is pushed straight up instead
  // of dividing by zero.
  Vec3 direction = distance > 1e-6f ? offset / distance : kVecUp;
  AddForce(direction * (force * falloff), mode);
}

void Rigidbody::MovePosition(const Vec3& position) {
  if (_body) {
    // Only recorded here; a second call before it is consumed replaces the first.
    _pendingPosition = position;
  } else {
    transform()->setPosition(position);
  }
}

}  // namespace gb
