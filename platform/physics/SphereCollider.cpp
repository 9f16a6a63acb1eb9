/*
 * Stores a sphere in local space and derives its world-space form on each request.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>

#include "platform/engine/Transform.h"

namespace gb {

void SphereCollider::setCenter(const Vec3& value) {
  _center = value;
  ShapeChanged();
}

void SphereCollider::setRadius(float value) {
  _radius = value;
  ShapeChanged();
}

ColliderGeometry SphereCollider::WorldGeometry() const {
  Transform* t = transform();
  // The absolute value keeps a mirrored axis from shrinking the radius: scale (-3, 1, 2) turns 0.5
  // into 1.5.
  Vec3 s = glm::abs(t->lossyScale());
  return ColliderGeometry::Sphere(t->TransformPoint(_center), _radius * std::max({s.x, s.y, s.z}));
}

}  // namespace gb
