#pragma once

#include <optional>

#include "platform/engine/Math.h"

namespace gb {

// The world-space shape of one collider, with exact overlap, ray and sphere-cast tests.
// Queries use these closed forms; Bullet only supplies candidates from its broadphase.
class ColliderGeometry {
 public:
  enum class Kind { Box, Sphere, Capsule };

  struct Hit {
    float distance = 0;  // along the unit direction
    Vec3 point{0};       // on the collider's surface
    Vec3 normal{0};      // surface normal at the point, pointing out of the collider
  };

  static ColliderGeometry Box(const Vec3& center, const Quat& rotation, const Vec3& halfExtents);
  static ColliderGeometry Sphere(const Vec3& center, float radius);
  // A capsule whose core segment runs from a to b.
  static ColliderGeometry Capsule(const Vec3& a, const Vec3& b, float radius);

  Kind kind() const { return _kind; }
  const Vec3& center() const { return _center; }
  const Quat& rotation() const { return _rotation; }
  const Vec3& halfExtents() const { return _halfExtents; }
  float radius() const { return _radius; }
  const Vec3& segmentA() const { return _a; }
  const Vec3& segmentB() const { return _b; }
  const Vec3& aabbMin() const { return _aabbMin; }
  const Vec3& aabbMax() const { return _aabbMax; }

  // The point of the shape (surface or inside) closest to p; p itself when p is inside.
  Vec3 ClosestPoint(const Vec3& p) const;
  bool Contains(const Vec3& p) const;
  // True when the shape and the sphere touch or overlap.
  bool OverlapsSphere(const Vec3& center, float radius) const;
  // First entry of the ray into the shape within maxDistance. A ray that starts inside the
  // shape does not hit it. `direction` must be of unit length.
  std::optional<Hit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance) const;
  // First contact of a sphere moving from `origin` along the unit `direction`. A sphere that
  // overlaps the shape at the start hits at distance 0, at the shape's point closest to the
  // origin, with the normal opposite to the direction.
  std::optional<Hit> SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                float maxDistance) const;

 private:
  void ComputeAabb();

  Kind _kind = Kind::Sphere;
  Vec3 _center{0};
  Quat _rotation = IdentityQuat();
  Vec3 _halfExtents{0};
  float _radius = 0;
  Vec3 _a{0}, _b{0};
  Vec3 _aabbMin{0}, _aabbMax{0};
};

}  // namespace gb
