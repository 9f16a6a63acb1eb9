#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/physics/ColliderGeometry.h"

namespace gb {

class Rigidbody;
struct ColliderBody;

// An axis-aligned box in world space.
struct Bounds {
  Vec3 center{0};
  Vec3 extents{0};  // half the size

  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  bool Contains(const Vec3& p) const;
  bool Intersects(const Bounds& other) const;
};

// Base of the shapes that take part in physics. A collider lives in the runtime's physics
// world while it is enabled on an active object; it takes its object's layer and world
// transform (scale included). A trigger reports contacts but does not push anything.
class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return _isTrigger; }
  void setIsTrigger(bool value);

  // World-space box around the shape at its transform's current pose.
  Bounds bounds() const;
  // The rigid body that moves this collider: the first Rigidbody on this object or a parent,
  // while that body is enabled.
  Rigidbody* attachedRigidbody() const;
  // The point of the collider closest to `position` (the position itself when inside).
  Vec3 ClosestPoint(const Vec3& position) const;

  // The collider's shape at its transform's current pose.
  virtual ColliderGeometry WorldGeometry() const = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // Subclasses call this when a field that changes the shape is written.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  bool _isTrigger = false;
  ColliderBody* _body = nullptr;  // set while registered with the physics world
};

}  // namespace gb
