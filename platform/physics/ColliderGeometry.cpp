/*
 * Computes exact overlap, ray and sphere-cast answers for boxes, spheres and capsules in world
 * space. The factories fill in a shape and its axis-aligned box, and the queries then read it
 * without changing it. A box is handled by turning the query into its own frame, where it becomes
 * a clamp or a slab test. A sphere is stored as a capsule whose segment has no length, so both
 * share the closest-point-on-segment code. Casting a sphere is reduced to casting a ray against
 * the shape grown by the sphere's radius.
 */
#include "platform/physics/ColliderGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gb {

namespace {

constexpr float kEpsilon = 1e-7f;

Vec3 ClosestOnSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
  Vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  // A segment without length, as a sphere has, would divide by zero below.
  if (len2 < kEpsilon) return a;
  float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

// Entry distance of a ray into a sphere, for an origin outside it.
std::optional<float> RaySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r) {
  // Solves |oc + t d| = r for a unit d. From (0,0,-5) along +Z at a unit sphere in the origin: b =
  // -5, cc = 24, disc = 1, so t = 5 - 1 = 4.
  Vec3 oc = o - c;
  float b = glm::dot(oc, d);
  float cc = glm::dot(oc, oc) - r * r;
  if (cc > 0 && b > 0) return std::nullopt;  // outside and pointing away
  float disc = b * b - cc;
  if (disc < 0) return std::nullopt;
  return std::max(0.0f, -b - std::sqrt(disc));
}

// Entry distance of a ray into the capsule around segment a-b, for an origin outside it.
std::optional<float> RayCapsule(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, float r) {
  // The end spheres come first; the cylinder between them then replaces their result only with a
  // nearer hit.
  std::optional<float> best = RaySphere(o, d, a, r);
  if (auto t = RaySphere(o, d, b, r); t && (!best || *t < *best)) best = t;
  Vec3 ba = b - a;
  float baba = glm::dot(ba, ba);
  if (baba < kEpsilon) return best;
  Vec3 oa = o - a;
  float bard = glm::dot(ba, d);
  float baoa = glm::dot(ba, oa);
  float rdoa = glm::dot(d, oa);
  float oaoa = glm::dot(oa, oa);
  // Quadratic for the endless cylinder around a-b, multiplied through by baba to avoid normalizing
  // the axis. qa approaches zero when the ray runs along the axis, and then only the end spheres
  // can be entered.
  float qa = baba - bard * bard;
  float qb = baba * rdoa - baoa * bard;
  float qc = baba * oaoa - baoa * baoa - r * r * baba;
  float disc = qb * qb - qa * qc;
  if (qa > kEpsilon && disc >= 0) {
    float t = (-qb - std::sqrt(disc)) / qa;
    // Position of the hit along the axis, scaled by baba: 0 is at a and baba at b. Outside that
    // range the hit lies on the cylinder's extension and does not count.
    float y = baoa + t * bard;
    if (t >= 0 && y > 0 && y < baba && (!best || t < *best)) best = t;
  }
  return best;
}

// Slab test of a ray against the box [-h, h] in the box's frame. Answers the entry distance
// (clamped to 0 for an origin inside) and the entry axis (-1 when the origin is inside).
struct SlabResult {
  float tEnter;
  int axis;
  float sign;
};
std::optional<SlabResult> RaySlabs(const Vec3& o, const Vec3& d, const Vec3& h) {
  float tEnter = -std::numeric_limits<float>::infinity();
  float tExit = std::numeric_limits<float>::infinity();
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < kEpsilon) {
      // A ray parallel to this pair of faces never crosses them, so it misses unless it already
      // runs between them.
      if (o[i] < -h[i] || o[i] > h[i]) return std::nullopt;
      continue;
    }
    float inv = 1.0f / d[i];
    // With h = 1, an origin at 3 and direction -1, tNear is 4 and tFar is 2; the swap orders them
    // and marks the +h face as the one entered.
    float tNear = (-h[i] - o[i]) * inv;
    float tFar = (h[i] - o[i]) * inv;
    float s = -1.0f;  // entering through the -h face
    if (tNear > tFar) {
      std::swap(tNear, tFar);
      s = 1.0f;
    }
    if (tNear > tEnter) {
      tEnter = tNear;
      axis = i;
      sign = s;
    }
    tExit = std::min(tExit, tFar);
    // The ray left one slab before entering another, or the box lies behind the origin.
    if (tEnter > tExit || tExit < 0) return std::nullopt;
  }
  if (tEnter < 0) return SlabResult{0.0f, -1, 0.0f};
  return SlabResult{tEnter, axis, sign};
}

}  // namespace

ColliderGeometry ColliderGeometry::Box(const Vec3& center, const Quat& rotation, const Vec3& halfExtents) {
  ColliderGeometry g;
  g._kind = Kind::Box;
  g._center = center;
  g._rotation = rotation;
  // A negative half extent would turn the clamp ranges of the queries inside out.
  g._halfExtents = glm::abs(halfExtents);
  g.ComputeAabb();
  return g;
}

ColliderGeometry ColliderGeometry::Sphere(const Vec3& center, float radius) {
  ColliderGeometry g;
  g._kind = Kind::Sphere;
  g._center = center;
  g._radius = std::abs(radius);
  // Lets the segment-based queries treat the sphere as a capsule of zero length.
  g._a = g._b = center;
  g.ComputeAabb();
  return g;
}

ColliderGeometry ColliderGeometry::Capsule(const Vec3& a, const Vec3& b, float radius) {
  ColliderGeometry g;
  g._kind = Kind::Capsule;
  g._center = (a + b) * 0.5f;
  g._radius = std::abs(radius);
  g._a = a;
  g._b = b;
  g.ComputeAabb();
  return g;
}

void ColliderGeometry::ComputeAabb() {
  if (_kind == Kind::Box) {
    glm::mat3 m = glm::mat3_cast(_rotation);
    Vec3 e{0};
    // Each rotated box axis adds its absolute reach. A unit half extent box turned 45 degrees
    // about Z reaches 0.707 + 0.707 = 1.414 along X.
    for (int col = 0; col < 3; ++col) e += glm::abs(m[col]) * _halfExtents[col];
    _aabbMin = _center - e;
    _aabbMax = _center + e;
    return;
  }
  Vec3 r(_radius);
  _aabbMin = glm::min(_a, _b) - r;
  _aabbMax = glm::max(_a, _b) + r;
}

Vec3 ColliderGeometry::ClosestPoint(const Vec3& p) const {
  switch (_kind) {
    case Kind::Box: {
      Vec3 local = glm::inverse(_rotation) * (p - _center);
      Vec3 clamped = glm::clamp(local, -_halfExtents, _halfExtents);
      return _center + _rotation * clamped;
    }
    case Kind::Sphere:
    case Kind::Capsule: {
      Vec3 q = ClosestOnSegment(p, _a, _b);
      Vec3 off = p - q;
      float len = glm::length(off);
      // Also keeps the division below from seeing a zero length, as the radius is never negative.
      if (len <= _radius) return p;
      return q + off * (_radius / len);
    }
  }
  return p;
}

bool ColliderGeometry::Contains(const Vec3& p) const {
  if (_kind == Kind::Box) {
    Vec3 local = glm::abs(glm::inverse(_rotation) * (p - _center));
    return local.x <= _halfExtents.x && local.y <= _halfExtents.y && local.z <= _halfExtents.z;
  }
  Vec3 off = p - ClosestOnSegment(p, _a, _b);
  return glm::dot(off, off) <= _radius * _radius;
}

bool ColliderGeometry::OverlapsSphere(const Vec3& center, float radius) const {
  if (_kind == Kind::Box) {
    Vec3 local = glm::inverse(_rotation) * (center - _center);
    Vec3 off = local - glm::clamp(local, -_halfExtents, _halfExtents);
    return glm::dot(off, off) <= radius * radius;
  }
  Vec3 off = center - ClosestOnSegment(center, _a, _b);
  float reach = _radius + radius;
  return glm::dot(off, off) <= reach * reach;
}

std::optional<ColliderGeometry::Hit> ColliderGeometry::Raycast(const Vec3& origin, const Vec3& direction,
                                                               float maxDistance) const {
  if (_kind == Kind::Box) {
    Quat inv = glm::inverse(_rotation);
    auto slab = RaySlabs(inv * (origin - _center), inv * direction, _halfExtents);
    // An axis of -1 means the origin is inside, which is not a hit. Distances need no conversion,
    // because rotation keeps lengths.
    if (!slab || slab->axis < 0 || slab->tEnter > maxDistance) return std::nullopt;
    Vec3 n{0};
    n[slab->axis] = slab->sign;
    return Hit{slab->tEnter, origin + direction * slab->tEnter, _rotation * n};
  }
  // RaySphere and RayCapsule expect an outside origin; from inside they would answer 0 instead of
  // no hit.
  if (Contains(origin)) return std::nullopt;
  std::optional<float> t = _kind == Kind::Sphere ? RaySphere(origin, direction, _center, _radius)
                                                 : RayCapsule(origin, direction, _a, _b, _radius);
  if (!t || *t > maxDistance) return std::nullopt;
  Vec3 p = origin + direction * *t;
  Vec3 n = p - ClosestOnSegment(p, _a, _b);
  float len = glm::length(n);
  n = len > kEpsilon ? n / len : -direction;
  return Hit{*t, p, n};
}

std::optional<ColliderGeometry::Hit> ColliderGeometry::SphereCast(const Vec3& origin, float radius,
                                                                  const Vec3& direction,
                                                                  float maxDistance) const {
  if (OverlapsSphere(origin, radius)) return Hit{0.0f, ClosestPoint(origin), -direction};
  std::optional<float> t;
  if (_kind == Kind::Box) {
    // Against the box grown by the radius: flat faces first, then the rounded edges and corners.
    Quat inv = glm::inverse(_rotation);
    Vec3 o = inv * (origin - _center);
    Vec3 d = inv * direction;
    Vec3 h = _halfExtents;
    auto slab = RaySlabs(o, d, h + Vec3(radius));
    if (!slab) return std::nullopt;
    // Entry point into the grown box. An origin already within it gives distance 0, but must sit
    // in a rounded-off gap, since overlaps were answered above.
    Vec3 p = o + d * slab->tEnter;
    int below = 0, above = 0;
    for (int i = 0; i < 3; ++i) {
      if (p[i] < -h[i]) below |= 1 << i;
      if (p[i] > h[i]) above |= 1 << i;
    }
    int outside = below | above;
    int count = (outside & 1) + ((outside >> 1) & 1) + ((outside >> 2) & 1);
    // Beyond at most one face the grown box is flat, so the slab distance is exact.
    if (count <= 1) {
      t = slab->tEnter;
    } else {
      // The corner nearest to the entry region; edges leave it along the axes named below.
      Vec3 corner{0};
      // With h = (1,1,1), radius 0.5 and entry (-1.5, 1.2, 0), X is below and Y above; the edge
      // tested runs along Z from (-1,1,-1) to (-1,1,1). Beyond three faces, the three edges
      // meeting at the corner are tried and the nearest hit wins.
      for (int i = 0; i < 3; ++i) corner[i] = (above & (1 << i)) ? h[i] : -h[i];
      for (int axis = 0; axis < 3; ++axis) {
        bool edgeAxis = count == 3 || !(outside & (1 << axis));
        if (!edgeAxis) continue;
        Vec3 a = corner, b = corner;
        if (count == 2) {
          a[axis] = -h[axis];
          b[axis] = h[axis];
        } else {
          b[axis] = -corner[axis];
        }
        if (auto te = RayCapsule(o, d, a, b, radius); te && (!t || *te < *t)) t = te;
      }
    }
  } else {
    float reach = _radius + radius;
    t = _kind == Kind::Sphere ? RaySphere(origin, direction, _center, reach)
                              : RayCapsule(origin, direction, _a, _b, reach);
  }
  if (!t || *t > maxDistance) return std::nullopt;
  Vec3 c = origin + direction * *t;
  // c is the moving sphere's center at contact, so the normal points from the touched point to it.
  Vec3 q = ClosestPoint(c);
  Vec3 n = c - q;
  float len = glm::length(n);
  n = len > kEpsilon ? n / len : -direction;
  return Hit{*t, q, n};
}

}  // namespace gb
