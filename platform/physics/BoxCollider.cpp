/*
 * Turns a local center and size into a world-space box, calling ShapeChanged after every edit.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/engine/Transform.h"

namespace gb {

void BoxCollider::setCenter(const Vec3& value) {
  _center = value;
  ShapeChanged();
}

void BoxCollider::setSize(const Vec3& value) {
  _size = value;
  ShapeChanged();
}

ColliderGeometry BoxCollider::WorldGeometry() const {
  Transform* t = transform();
  // Box takes half extents: size 2 at scale -3 gives 3.
  return ColliderGeometry::Box(t->TransformPoint(_center), t->rotation(), 0.5f * _size * glm::abs(t->lossyScale()));
}

}  // namespace gb
