/*
 * Forwards each static physics call to the world that PhysicsWorld::Current() returns at that
 * moment. Nothing is cached or stored here, so gravity, ignore settings and the trigger default
 * live in that world, and a call made while another world is current reads or changes that one
 * instead. Ray and sphere casts share one path, PhysicsWorld::Cast, and differ in the radius and
 * the final flag they pass.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace gb {

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
  return PhysicsWorld::Current().OverlapSphere(center, radius, layerMask, triggers);
}

bool Physics::OverlapsSphere(const Collider& collider, const Vec3& center, float radius, int layerMask,
                             QueryTriggerInteraction triggers) {
  return PhysicsWorld::Current().OverlapsSphere(collider, center, radius, layerMask, triggers);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  // Radius 0 makes the cast a ray. The last argument is true here because only the front hit is
  // used; the *All variants pass false and return the whole list.
  auto hits = PhysicsWorld::Current().Cast(origin, 0, direction, maxDistance, layerMask, triggers, true);
  // On a miss `hit` keeps whatever the caller had in it, so read it only after a true result.
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  RaycastHit hit;
  // Passing the local `hit` selects the overload above, so this does not call itself; the hit's
  // details are dropped.
  return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
  return PhysicsWorld::Current().Cast(origin, 0, direction, maxDistance, layerMask, triggers, false);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                               float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  // With radius 0 this is the same Cast call as RaycastAll, so a collider around the origin is
  // then treated as for a ray, not reported at distance 0.
  return PhysicsWorld::Current().Cast(origin, radius, direction, maxDistance, layerMask, triggers, false);
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction triggers) {
  auto hits = PhysicsWorld::Current().Cast(origin, radius, direction, maxDistance, layerMask, triggers, true);
  // As in Raycast, a miss leaves `hit` unwritten.
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  PhysicsWorld::Current().IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  return PhysicsWorld::Current().GetIgnoreLayerCollision(layer1, layer2);
}

void Physics::IgnoreCollision(Collider* collider1, Collider* collider2, bool ignore) {
  PhysicsWorld::Current().IgnoreCollision(collider1, collider2, ignore);
}

bool Physics::GetIgnoreCollision(Collider* collider1, Collider* collider2) {
  return PhysicsWorld::Current().GetIgnoreCollision(collider1, collider2);
}

Vec3 Physics::gravity() { return PhysicsWorld::Current().gravity(); }
void Physics::setGravity(const Vec3& value) { PhysicsWorld::Current().setGravity(value); }
bool Physics::queriesHitTriggers() { return PhysicsWorld::Current().queriesHitTriggers(); }
void Physics::setQueriesHitTriggers(bool value) { PhysicsWorld::Current().setQueriesHitTriggers(value); }

}  // namespace gb
