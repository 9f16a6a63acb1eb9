/*
 * Ties a collider component to the physics world. Enabling registers it, which sets `_body`, and
 * disabling takes it out; trigger and shape changes are passed on only in between, because
 * registration reads the current values anyway. Bounds and closest points come from freshly
 * computed world geometry, so they also work while unregistered.
 */
#include "platform/physics/Collider.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace gb {

bool Bounds::Contains(const Vec3& p) const {
  Vec3 lo = min(), hi = max();
  return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
  Vec3 lo = min(), hi = max(), olo = other.min(), ohi = other.max();
  return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z && hi.z >= olo.z;
}

Collider::~Collider() = default;

void Collider::setIsTrigger(bool value) {
  if (value == _isTrigger) return;
  _isTrigger = value;
  if (_body) PhysicsWorld::Current().ColliderChanged(this);
}

void Collider::ShapeChanged() {
  if (_body) PhysicsWorld::Current().ColliderChanged(this);
}

Bounds Collider::bounds() const {
  ColliderGeometry g = WorldGeometry();
  return Bounds{(g.aabbMin() + g.aabbMax()) * 0.5f, (g.aabbMax() - g.aabbMin()) * 0.5f};
}

Rigidbody* Collider::attachedRigidbody() const {
  // The nearest Rigidbody decides: if it is not simulated the answer is null, and no farther
  // parent is tried.
  Rigidbody* rb = GetComponentInParent<Rigidbody>();
  return rb && rb->_simulated ? rb : nullptr;
}

Vec3 Collider::ClosestPoint(const Vec3& position) const { return WorldGeometry().ClosestPoint(position); }

void Collider::OnEnable() { PhysicsWorld::Current().AddCollider(this); }

void Collider::OnDisable() {
  if (_body) PhysicsWorld::Current().RemoveCollider(this);
}

void Collider::OnDestroy() {
  // Only an existing world is told, since the ignored pairs to forget live there.
  if (Runtime::Current().HasSlot<PhysicsWorld>()) PhysicsWorld::Current().ForgetCollider(this);
}

}  // namespace gb
