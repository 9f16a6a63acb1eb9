/*
 * Builds a world-space capsule as a segment between two end centres plus a radius, from local
 * dimensions and the transform's scale. Setters call ShapeChanged after storing a value; a
 * rejected direction changes nothing.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

namespace gb {

void CapsuleCollider::setCenter(const Vec3& value) {
  _center = value;
  ShapeChanged();
}

void CapsuleCollider::setRadius(float value) {
  _radius = value;
  ShapeChanged();
}

void CapsuleCollider::setHeight(float value) {
  _height = value;
  ShapeChanged();
}

void CapsuleCollider::setDirection(int value) {
  if (value < 0 || value > 2) {
    Log::Error("CapsuleCollider direction must be 0 (X), 1 (Y) or 2 (Z); got " + std::to_string(value) + ".");
    return;
  }
  _direction = value;
  ShapeChanged();
}

ColliderGeometry CapsuleCollider::WorldGeometry() const {
  Transform* t = transform();
  Vec3 s = glm::abs(t->lossyScale());
  float radiusScale = 0;
  for (int i = 0; i < 3; ++i) {
    // Only the two axes across the capsule scale the radius, and the larger wins.
    if (i != _direction) radiusScale = std::max(radiusScale, s[i]);
  }
  float radius = std::abs(_radius) * radiusScale;
  // Height includes both caps: at scale 1, height 2 and radius 0.5 leave 0.5. A height below the
  // diameter clamps to 0, giving a sphere.
  float halfSegment = std::max(0.0f, 0.5f * std::abs(_height) * s[_direction] - radius);
  Vec3 axis{0};
  axis[_direction] = 1.0f;
  Vec3 worldAxis = t->rotation() * axis;
  Vec3 c = t->TransformPoint(_center);
  return ColliderGeometry::Capsule(c - worldAxis * halfSegment, c + worldAxis * halfSegment, radius);
}

}  // namespace gb
