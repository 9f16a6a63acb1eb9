#pragma once

#include "platform/physics/Collider.h"

namespace gb {

// A box of `size` centred on `center`, both in the object's local space.
class BoxCollider : public Collider {
 public:
  const Vec3& center() const { return _center; }
  void setCenter(const Vec3& value);
  const Vec3& size() const { return _size; }
  void setSize(const Vec3& value);

  ColliderGeometry WorldGeometry() const override;

 private:
  Vec3 _center{0};
  Vec3 _size{1};
};

}  // namespace gb
