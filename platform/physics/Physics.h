#pragma once

#include <limits>
#include <vector>

#include "platform/engine/Math.h"

namespace gb {

class Collider;
class Rigidbody;

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction {
  UseGlobal,  // as Physics::queriesHitTriggers() says (true unless changed)
  Ignore,
  Collide,
};

// One hit of a ray or sphere cast.
struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0};       // on the collider's surface
  Vec3 normal{0};      // surface normal at the point
  float distance = 0;  // along the cast's direction
};

// Class-wide facade over the current runtime's physics world. Layer masks are bit masks
// of layers (1 << layer). Results come in the order the colliders joined the world
// (overlaps) or by distance (casts).
class Physics {
 public:
  static constexpr int kAllLayers = ~0;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // Every collider touching or overlapping the sphere.
  static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int layerMask = kAllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Whether OverlapSphere with the same arguments would report `collider`; a cheap re-check of
  // one collider an earlier overlap found.
  static bool OverlapsSphere(const Collider& collider, const Vec3& center, float radius, int layerMask = kAllLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The first collider the ray enters. Colliders that contain the origin are not hit; a
  // zero direction hits nothing.
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = kAllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                      int layerMask = kAllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider the ray enters, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                            float maxDistance = kInfinity, int layerMask = kAllLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider a sphere of `radius` meets while moving along the ray, nearest first.
  // Colliders that overlap the sphere at the start are hit at distance 0.
  static std::vector<RaycastHit> SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                               float maxDistance = kInfinity, int layerMask = kAllLayers,
                                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance = kInfinity, int layerMask = kAllLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Layers 0..31; colliders of two ignored layers never touch (queries are not affected).
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  // The two colliders never touch while ignored; the setting ends when either is destroyed.
  static void IgnoreCollision(Collider* collider1, Collider* collider2, bool ignore = true);
  static bool GetIgnoreCollision(Collider* collider1, Collider* collider2);

  static Vec3 gravity();
  static void setGravity(const Vec3& value);
  static bool queriesHitTriggers();
  static void setQueriesHitTriggers(bool value);
};

}  // namespace gb
