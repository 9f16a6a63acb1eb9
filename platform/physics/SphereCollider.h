#pragma once

#include "platform/physics/Collider.h"

namespace gb {

// A sphere around `center` (local space). Its radius scales with the largest axis of the
// object's scale.
class SphereCollider : public Collider {
 public:
  const Vec3& center() const { return _center; }
  void setCenter(const Vec3& value);
  float radius() const { return _radius; }
  void setRadius(float value);

  ColliderGeometry WorldGeometry() const override;

 private:
  Vec3 _center{0};
  float _radius = 0.5f;
};

}  // namespace gb
