#pragma once

#include "platform/physics/Collider.h"

namespace gb {

// A capsule around `center` (local space): `height` is its whole length, end caps included,
// along the local axis `direction` (0 = X, 1 = Y, 2 = Z). The radius scales with the larger
// of the two other axes of the object's scale, the height with the direction's axis.
class CapsuleCollider : public Collider {
 public:
  const Vec3& center() const { return _center; }
  void setCenter(const Vec3& value);
  float radius() const { return _radius; }
  void setRadius(float value);
  float height() const { return _height; }
  void setHeight(float value);
  int direction() const { return _direction; }
  // Values outside 0..2 are refused with an error.
  void setDirection(int value);

  ColliderGeometry WorldGeometry() const override;

 private:
  Vec3 _center{0};
  float _radius = 0.5f;
  float _height = 2.0f;
  int _direction = 1;
};

}  // namespace gb
