#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Physics.h"

namespace gb {

class Collider;
class Rigidbody;

// One runtime's physics: a Bullet dynamics world holding every enabled collider. It is a
// runtime slot, created when the first collider or query needs it, and steps in the
// runtime's fixed steps: it reads transforms moved by code, simulates, writes the poses of
// dynamic bodies back, then derives the contact callbacks by comparing the touching pairs
// of this step with those of the previous one.
//
// Contact rules: two colliders touch only if their layers are not ignored, the pair is not
// ignored and at least one of them has a rigid body. A pair with a trigger reports trigger
// contacts (a kinematic body is enough); two solid colliders report collisions only when
// one of them is a dynamic body. A collider that is switched off, deactivated or destroyed
// ends its contacts at once with exits to the objects still active.
class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The current runtime's world, created and hooked into its fixed step on first use.
  static PhysicsWorld& Current();

  // Queries; see Physics. A radius of 0 casts a ray.
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int layerMask,
                                       QueryTriggerInteraction triggers);
  bool OverlapsSphere(const Collider& collider, const Vec3& center, float radius, int layerMask,
                      QueryTriggerInteraction triggers);
  std::vector<RaycastHit> Cast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                               int layerMask, QueryTriggerInteraction triggers, bool nearestOnly);

  void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
  bool GetIgnoreLayerCollision(int layer1, int layer2) const;
  void IgnoreCollision(Collider* a, Collider* b, bool ignore);
  bool GetIgnoreCollision(Collider* a, Collider* b) const;
  Vec3 gravity() const;
  void setGravity(const Vec3& value);
  bool queriesHitTriggers() const { return _queriesHitTriggers; }
  void setQueriesHitTriggers(bool value) { _queriesHitTriggers = value; }

  // One simulation step of `dt` seconds with its contact callbacks (the fixed-step hook).
  void Step(float dt);
  // Brings every collider up to date with its transform (queries and steps do this).
  void SyncTransforms();
  std::size_t colliderCount() const;

  // Called by the components.
  void AddCollider(Collider* collider);
  void RemoveCollider(Collider* collider);
  void ColliderChanged(Collider* collider);
  void ForgetCollider(Collider* collider);
  void RigidbodyChanged(Rigidbody* body);
  void RigidbodySettingsChanged(Rigidbody* body);

  struct Impl;

 private:
  void Attach(Runtime& runtime);

  std::unique_ptr<Impl> _impl;
  Runtime* _runtime = nullptr;
  Runtime::HookId _hook = 0;
  bool _queriesHitTriggers = true;
};

}  // namespace gb
