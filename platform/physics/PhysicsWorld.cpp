/*
 * Simulates rigid bodies, reports contacts and answers spatial queries for game objects, on top of
 * a Bullet dynamics world. A collider that joins gets a record linking it to its Bullet object and
 * its exact world geometry. A step applies pending moves, copies changed transforms into Bullet,
 * simulates, writes dynamic poses back, and compares the touching pairs with those of the step
 * before to send enter, stay and exit callbacks. Queries sync the transforms too, then let the
 * broadphase pick candidates and test their stored geometry. Changes of shape or attachment take
 * Bullet objects out and build new ones, carrying velocities over through the Rigidbody.
 */
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace gb {

namespace {

// Shapes closer than this count as touching, so a body resting on another stays in contact.
constexpr float kContactOffset = 0.01f;
// Rays with no end are tested by the broadphase up to this distance.
constexpr float kFarDistance = 1.0e5f;
// Objects join with these same two values; layers, ignored pairs and rigid body membership are
// judged by PairFilter, CanTouch and Accepts instead.
constexpr int kAllFilter = btBroadphaseProxy::AllFilter;
constexpr int kDefaultFilter = btBroadphaseProxy::DefaultFilter;

btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
// Bullet's constructor takes w last and this one takes it first, so the two directions list the
// components in different orders.
Quat ToGlm(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

using PairKey = std::pair<std::uint64_t, std::uint64_t>;
// Puts the smaller id first, so (7, 3) and (3, 7) both become {3, 7} and a pair has one key
// whichever side is named first.
PairKey KeyOf(std::uint64_t a, std::uint64_t b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }

// Exit can be delivered after a collider has left the world; Enter and Stay need both colliders
// still in it.
enum class Phase { Enter, Stay, Exit };

}  // namespace

// A collider's presence in the world: its Bullet object and the shape queries test.
struct ColliderBody {
  PhysicsWorld::Impl* impl = nullptr;
  Collider* collider = nullptr;
  Transform* transform = nullptr;  // the collider's, for the pose checks of every sync
  std::uint64_t id = 0;   // the collider's instance id
  std::uint64_t seq = 0;  // order of joining the world
  Rigidbody* rigidbody = nullptr;  // attached rigid body while simulated
  bool primary = false;            // the Bullet object is `rigidbody`'s simulated body
  // The Bullet object points to the shape without owning it. Declared before the object, the shape
  // is destroyed after it.
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;
  // World-space geometry that the queries test exactly. It has to follow the transform, which
  // AddBullet, SyncBody and WriteBack see to.
  ColliderGeometry geometry;
  // The transform's pose when last synced: its local values for a root object, its world
  // matrix for a child (whose parents may have moved), and the world change stamp it had.
  bool poseIsRoot = false;
  std::uint64_t poseStamp = 0;
  Vec3 posePosition{0};
  Quat poseRotation = IdentityQuat();
  Vec3 poseScale{1};
  Mat4 pose{1.0f};
  Vec3 centerLocal{0};     // body origin in the object's rotated frame (world units)
  // Set by ColliderChanged and cleared once AddBullet has made a new shape. It forces a rebuild
  // even if the pose and size look the same.
  bool shapeDirty = false;
  Vec3 stepVelocity{0};    // the rigid body's velocity before the last step, for collision records

  // True just for the collider that carries a non-kinematic rigid body. Other colliders of that
  // rigid body follow their transforms and count as not dynamic.
  bool dynamic() const { return primary && rigidbody && !rigidbody->isKinematic(); }
  // The cast holds because AddBullet creates a btRigidBody exactly when `primary` is set, so
  // `primary` must not change while `object` exists.
  btRigidBody* rigid() const { return primary ? static_cast<btRigidBody*>(object.get()) : nullptr; }
};

namespace {

// AddBullet stores the record's address in the user pointer. The address stays valid while the
// list of bodies grows, because the list owns the records through unique_ptr.
ColliderBody* BodyOf(const btCollisionObject* object) {
  return object ? static_cast<ColliderBody*>(object->getUserPointer()) : nullptr;
}
ColliderBody* BodyOf(const btBroadphaseProxy* proxy) {
  return BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// Compares size alone, so a collider that merely moved or turned keeps its Bullet shape. Capsules
// compare segment lengths, since the end points change with every move. A capsule laid along
// another axis at the same size passes as equal, so that change relies on shapeDirty.
bool SameDimensions(const ColliderGeometry& a, const ColliderGeometry& b) {
  constexpr float kTolerance = 1e-5f;
  if (a.kind() != b.kind()) return false;
  if (a.kind() == ColliderGeometry::Kind::Box) {
    return glm::all(glm::lessThan(glm::abs(a.halfExtents() - b.halfExtents()), Vec3(kTolerance)));
  }
  float lenA = glm::length(a.segmentB() - a.segmentA());
  float lenB = glm::length(b.segmentB() - b.segmentA());
  return std::abs(a.radius() - b.radius()) < kTolerance && std::abs(lenA - lenB) < kTolerance;
}

// Static colliders never pair with each other (contacts need a rigid body on one side), nor do
// two colliders moved by the same rigid body.
struct PairFilter : btOverlapFilterCallback {
  // Bullet asks this when an overlap is first found, not on each step, so it may rest only on
  // `rigidbody`, which Rebuild sets before the object joins. Rules that can change while the boxes
  // overlap belong in CanTouch.
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
    ColliderBody* a = BodyOf(proxy0);
    ColliderBody* b = BodyOf(proxy1);
    return a && b && (a->rigidbody || b->rigidbody) && a->rigidbody != b->rigidbody;
  }
};

}  // namespace

// The world refers to the dispatcher, broadphase, solver and configuration, so it is declared
// after them and destroyed before them.
struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  PairFilter filter;

  std::vector<std::unique_ptr<ColliderBody>> bodies;  // joining order
  std::uint64_t nextSeq = 1;
  // Starts with all bits set, a value no sync has stored, so the first Sync is not taken for a
  // repeat.
  std::uint64_t syncedStamp = ~std::uint64_t{0};
  // Lets Sync run for a changed collider although no transform was written.
  bool anyDirty = false;

  std::array<std::uint32_t, 32> layerIgnore{};  // bit b of entry a: layers a and b never touch
  std::set<PairKey> ignoredPairs;               // collider instance ids

  // Either collider may be gone when the record is next used, so the references are read with
  // get() and checked for null.
  struct ContactState {
    Ref<Collider> a, b;  // a has the smaller instance id
    bool trigger = false;
  };
  // The pairs that touched at the end of the last step, which the next step compares against to
  // tell enter, stay and exit apart.
  std::map<PairKey, ContactState> contacts;

  // One callback round for a pair. Exits carry no contact points.
  struct Event {
    Ref<Collider> a, b;
    bool trigger = false;
    Phase phase = Phase::Enter;
    std::vector<ContactPoint> pointsOfA;  // normals toward a
    PairKey key;
  };

  Impl() {
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(&NearCallback);
    // Bullet now refreshes the boxes of active objects only, so code here that moves an object
    // must call updateSingleAabb itself.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(btVector3(0, -9.81f, 0));
    // Every overlap is pushed out at 80% per step by position alone, without adding velocity:
    // a character walked into a wall by code stays at its face, a landing body does not bounce.
    world.getSolverInfo().m_erp2 = 0.8f;
    // Distances are negative inside an overlap, so a threshold of 0 sends shallow overlaps down
    // the position-only path too. An overlap of 0.1 is down to about 0.02 after one step.
    world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
  }

  // Runs while the Bullet world still exists, so objects can be taken out properly. Colliders may
  // outlive the world, hence their back pointers are cleared.
  ~Impl() {
    for (auto& body : bodies) {
      RemoveBullet(*body);
      if (body->collider) body->collider->_body = nullptr;
    }
  }

  // Bullet calls this for each overlapping pair in a step, before the exact shape test. Asking
  // CanTouch here makes a new layer or pair rule work from the next step, although the pair itself
  // persists in the broadphase. It is static because Bullet takes a plain function pointer, so it
  // reaches the Impl through the body.
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    ColliderBody* a = BodyOf(pair.m_pProxy0);
    ColliderBody* b = BodyOf(pair.m_pProxy1);
    if (!a || !b || !a->impl->CanTouch(*a, *b)) {
      // Drop what the pair touched before, so an ignored pair is not solved on stale points.
      if (pair.m_algorithm) {
        btManifoldArray manifolds;
        pair.m_algorithm->getAllContactManifolds(manifolds);
        for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
      }
      return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  }

  // Both numbers must be 0 to 31, as nothing is checked here. If entry 3 is 0x20, then 0x20 >> 5
  // leaves 1 and layers 3 and 5 ignore each other.
  bool LayersIgnored(int a, int b) const { return (layerIgnore[static_cast<std::size_t>(a)] >> b) & 1u; }

  // Judges the pair by its present settings, for both NearCallback and DeriveContacts. Solid
  // contact needs a dynamic body on one side, so two kinematic bodies pass through each other,
  // while a kinematic body entering a static trigger is still reported.
  bool CanTouch(const ColliderBody& a, const ColliderBody& b) const {
    if (a.rigidbody == b.rigidbody) return false;  // both static, or parts of one body
    if (LayersIgnored(a.collider->gameObject()->layer(), b.collider->gameObject()->layer())) return false;
    if (!ignoredPairs.empty() && ignoredPairs.count(KeyOf(a.id, b.id))) return false;
    bool trigger = a.collider->isTrigger() || b.collider->isTrigger();
    return trigger || a.dynamic() || b.dynamic();
  }

  // --- Bullet objects -------------------------------------------------------------------

  std::unique_ptr<btCollisionShape> MakeShape(const ColliderBody& body) const {
    // Sizes are taken from the world geometry, so the Bullet shape needs replacing when they
    // change; SyncBody checks for that.
    const ColliderGeometry& g = body.geometry;
    switch (g.kind()) {
      case ColliderGeometry::Kind::Box:
        return std::make_unique<btBoxShape>(ToBt(g.halfExtents()));
      case ColliderGeometry::Kind::Sphere:
        return std::make_unique<btSphereShape>(g.radius());
      case ColliderGeometry::Kind::Capsule: {
        // Bullet's capsule height is the distance between the cap centres, without the caps. A
        // segment of length 1 with radius 0.5 gives a capsule 2 long overall.
        float height = glm::length(g.segmentB() - g.segmentA());
        // Direction 0 lies along x, 2 along z, and anything else along y, as does a capsule
        // geometry from another collider type.
        int direction = 1;
        if (auto* capsule = dynamic_cast<CapsuleCollider*>(body.collider)) direction = capsule->direction();
        if (direction == 0) return std::make_unique<btCapsuleShapeX>(g.radius(), height);
        if (direction == 2) return std::make_unique<btCapsuleShapeZ>(g.radius(), height);
        return std::make_unique<btCapsuleShape>(g.radius(), height);
      }
    }
    return std::make_unique<btSphereShape>(g.radius());
  }

  // Bullet shapes are centred on their own origin, so the frame sits at the geometry's centre, not
  // at the transform's position. WriteBack takes that offset off again.
  btTransform FrameOf(const ColliderBody& body) const {
    return btTransform(ToBt(body.collider->transform()->rotation()), ToBt(body.geometry.center()));
  }

  // Pushes the Rigidbody's stored fields into Bullet, velocities included. A caller with a live
  // body must first save Bullet's velocities to those fields, or old ones would overwrite them.
  // The body must be primary and have its shape and object.
  void ApplyRigidSettings(ColliderBody& body) {
    btRigidBody* rigid = body.rigid();
    Rigidbody* rb = body.rigidbody;
    bool kinematic = rb->_isKinematic;
    // Both kind flags are cleared first, so a body that stops being kinematic keeps no trace of
    // it.
    int flags = rigid->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rigid->setCollisionFlags(flags);
    // Bullet reads mass 0 as immovable, so contacts cannot push a kinematic body.
    float mass = kinematic ? 0.0f : rb->_mass;
    btVector3 inertia(0, 0, 0);
    // Zero inertia gives zero inverse inertia, so impacts cannot spin a body whose rotation is
    // frozen. The zero angular factor below blocks rotation as well.
    if (!kinematic && !rb->_freezeRotation) body.shape->calculateLocalInertia(mass, inertia);
    rigid->setMassProps(mass, inertia);
    rigid->updateInertiaTensor();
    rigid->setAngularFactor(rb->_freezeRotation ? 0.0f : 1.0f);
    if (rb->_useGravity && !kinematic) {
      // The flag decides whether the world may overwrite this body's gravity, on joining and in
      // later setGravity calls. Without it, the zero gravity set in the other branch would not
      // last.
      rigid->setFlags(rigid->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      rigid->setGravity(world.getGravity());
    } else {
      rigid->setFlags(rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      rigid->setGravity(btVector3(0, 0, 0));
    }
    // Bullet damps by (1 - d)^dt per step; choose d so that a step shrinks by 1 / (1 + drag dt).
    Runtime* runtime = Runtime::CurrentOrNull();
    // The floor keeps the division below away from zero.
    float dt = std::max(1e-4f, runtime ? runtime->clock().fixedDeltaTime : 0.02f);
    // With drag 1 and dt 0.02, 1.02^-50 is about 0.372, so d is about 0.628. Bullet then scales
    // the velocity by 0.372^0.02, about 0.980, which is 1 / 1.02.
    float linear = rb->_drag > 0 ? 1.0f - std::pow(1.0f + rb->_drag * dt, -1.0f / dt) : 0.0f;
    rigid->setDamping(std::clamp(linear, 0.0f, 1.0f), 0.05f);
    // A kinematic body starts from zero because Bullet works out its velocity from the change of
    // pose.
    rigid->setLinearVelocity(kinematic ? btVector3(0, 0, 0) : ToBt(rb->_velocity));
    rigid->setAngularVelocity(kinematic || rb->_freezeRotation ? btVector3(0, 0, 0) : ToBt(rb->_angularVelocity));
    // A sleeping body would drop out of Bullet's active updates, so it is kept awake even at rest.
    rigid->setActivationState(DISABLE_DEACTIVATION);
  }

  // Needs `rigidbody` and `primary` already chosen and no Bullet object present. The geometry is
  // read first because the shape, the frame and centerLocal all derive from it.
  void AddBullet(ColliderBody& body) {
    body.geometry = body.collider->WorldGeometry();
    Transform* t = body.collider->transform();
    RememberPose(body);
    // With the transform at (2, 0, 0) turned 90 degrees about y and the centre at (2, 0, -1), the
    // offset (0, 0, -1) turns back into (1, 0, 0). It stays the same however the object moves or
    // turns, so WriteBack can find the position from it.
    body.centerLocal = glm::inverse(t->rotation()) * (body.geometry.center() - t->position());
    body.shape = MakeShape(body);
    body.shapeDirty = false;
    btTransform frame = FrameOf(body);
    if (body.primary) {
      // There is no motion state: the pose is read straight from the body in WriteBack. The mass
      // of 1 lasts only until ApplyRigidSettings.
      btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, body.shape.get());
      info.m_startWorldTransform = frame;
      auto rigid = std::make_unique<btRigidBody>(info);
      // Marks the rigid body as taken, so Rebuild gives it no second simulated collider.
      body.rigidbody->_body = rigid.get();
      body.object = std::move(rigid);
    } else {
      body.object = std::make_unique<btCollisionObject>();
      body.object->setCollisionShape(body.shape.get());
      body.object->setWorldTransform(frame);
      body.object->setInterpolationWorldTransform(frame);
      body.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    }
    // Must precede joining the world: adding the object can already create pairs, and PairFilter
    // refuses an object with no user pointer.
    body.object->setUserPointer(&body);
    SetTriggerFlag(body);
    if (body.primary) {
      ApplyRigidSettings(body);
      world.addRigidBody(body.rigid(), kDefaultFilter, kAllFilter);
      ApplyRigidSettings(body);  // adding resets the gravity of dynamic bodies
    } else {
      // Plain static colliders rest; those moved by a rigid body stay awake for their pairs.
      body.object->setActivationState(body.rigidbody ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
      world.addCollisionObject(body.object.get(), kDefaultFilter, kAllFilter);
    }
  }

  // Does nothing without a Bullet object, so it can be called twice. The live velocities are saved
  // to the Rigidbody, from where a later AddBullet restores them. `primary` and `rigidbody` must
  // still describe the object being removed.
  void RemoveBullet(ColliderBody& body) {
    if (!body.object) return;
    if (btRigidBody* rigid = body.rigid()) {
      Rigidbody* rb = body.rigidbody;
      if (!rb->_isKinematic) {
        rb->_velocity = ToGlm(rigid->getLinearVelocity());
        rb->_angularVelocity = ToGlm(rigid->getAngularVelocity());
      }
      // Frees the rigid body, so that Rebuild can give it to this collider again or to another.
      rb->_body = nullptr;
      world.removeRigidBody(rigid);
    } else {
      world.removeCollisionObject(body.object.get());
    }
    body.object.reset();
    body.shape.reset();
  }

  // With the flag set, Bullet still finds contact points but the solver does not push the bodies
  // apart, which lets DeriveContacts report triggers from the same manifolds.
  void SetTriggerFlag(ColliderBody& body) {
    int flags = body.object->getCollisionFlags();
    if (body.collider->isTrigger()) {
      flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    } else {
      flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    body.object->setCollisionFlags(flags);
  }

  ColliderBody* Find(const Collider* collider) const { return collider ? collider->_body : nullptr; }

  // Rebuilds the Bullet objects of `changed` (in joining order), choosing each rigid body's
  // simulated collider anew: the first one on the rigid body's own object.
  void Rebuild(std::vector<ColliderBody*> changed) {
    // Joining order settles who is simulated: of two colliders on the rigid body's object with seq
    // 4 and 9, number 4 carries it and 9 follows.
    std::sort(changed.begin(), changed.end(), [](auto* x, auto* y) { return x->seq < y->seq; });
    // All are taken out before any is added. Removal clears rb->_body, and the last pass reads it
    // to see whether the rigid body is free.
    for (ColliderBody* body : changed) RemoveBullet(*body);
    for (ColliderBody* body : changed) {
      body->rigidbody = body->collider->attachedRigidbody();
      body->primary = false;
    }
    for (ColliderBody* body : changed) {
      Rigidbody* rb = body->rigidbody;
      // A carrier outside `changed` still holds rb->_body, so rebuilding one of its companions
      // cannot displace it.
      body->primary = rb && rb->gameObject() == body->collider->gameObject() && !rb->_body;
      AddBullet(*body);
    }
  }

  // --- Syncing with transforms ----------------------------------------------------------

  static void RememberPose(ColliderBody& body) {
    Transform* t = body.transform;
    body.poseIsRoot = t->parent() == nullptr;
    body.posePosition = t->localPosition();
    body.poseRotation = t->localRotation();
    body.poseScale = t->localScale();
    if (!body.poseIsRoot) body.pose = t->localToWorldMatrix();
    body.poseStamp = t->worldChangeStamp();
  }

  // Compares values only when the transform or a parent was written since the last sync; a
  // write of the same values just moves the stamp on.
  static bool PoseChanged(ColliderBody& body) {
    Transform* t = body.transform;
    bool root = t->parent() == nullptr;
    // The saved values are then of the other kind, local against world, and cannot be compared, so
    // the pose counts as changed.
    if (root != body.poseIsRoot) return true;
    std::uint64_t stamp = t->worldChangeStamp();
    if (stamp == body.poseStamp) return false;
    bool changed = root ? t->localPosition() != body.posePosition || t->localRotation() != body.poseRotation ||
                              t->localScale() != body.poseScale
                        : t->localToWorldMatrix() != body.pose;
    if (!changed) body.poseStamp = stamp;
    return changed;
  }

  // Brings a body whose shape or pose changed up to date.
  void SyncBody(ColliderBody& body) {
    Transform* t = body.transform;
    ColliderGeometry g = body.collider->WorldGeometry();
    if (body.shapeDirty || !SameDimensions(g, body.geometry)) {
      // AddBullet stores the new pose and geometry and clears shapeDirty, so nothing remains to be
      // done. The record itself stays in place, so the loop in Sync is not disturbed.
      Rebuild({&body});
      return;
    }
    body.geometry = g;
    RememberPose(body);
    body.centerLocal = glm::inverse(t->rotation()) * (g.center() - t->position());
    btTransform frame = FrameOf(body);
    // A dynamic body moved by code jumps to the new place and keeps its velocity.
    body.object->setWorldTransform(frame);
    // A kinematic body keeps its previous pose here, so Bullet derives its velocity from the move.
    if (!body.primary || body.dynamic()) body.object->setInterpolationWorldTransform(frame);
    // Queries may run before the next step, and they find objects by these boxes.
    world.updateSingleAabb(body.object.get());
  }

  // Returns at once if nothing was written since the last sync, so queries can call it freely.
  // Otherwise it visits the bodies and PoseChanged sorts out which of them moved.
  void Sync() {
    std::uint64_t stamp = Transform::ChangeStamp();
    if (stamp == syncedStamp && !anyDirty) return;
    anyDirty = false;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      ColliderBody& body = *bodies[i];
      if (body.shapeDirty || PoseChanged(body)) SyncBody(body);
    }
    syncedStamp = Transform::ChangeStamp();
  }

  void WriteBack() {
    for (auto& owned : bodies) {
      ColliderBody& body = *owned;
      if (!body.dynamic()) continue;
      const btTransform& frame = body.rigid()->getWorldTransform();
      Transform* t = body.collider->transform();
      // With frozen rotation the transform's own value is kept, so no rounding from Bullet creeps
      // in. Otherwise it is normalized against drift.
      Quat rotation = body.rigidbody->_freezeRotation ? t->rotation() : glm::normalize(ToGlm(frame.getRotation()));
      // Reverses FrameOf: an origin of (2, 0, -1) less the turned offset (0, 0, -1) gives the
      // position (2, 0, 0).
      Vec3 position = ToGlm(frame.getOrigin()) - rotation * body.centerLocal;
      // Writing equal values would still move the change stamp, so a resting body would make every
      // later Sync walk the list.
      if (position != t->position() || rotation != t->rotation()) {
        if (body.rigidbody->_freezeRotation) {
          t->setPosition(position);
        } else {
          t->SetPositionAndRotation(position, rotation);
        }
      }
      // Without this, the next Sync would take the simulation's own movement for one made by code.
      RememberPose(body);
      body.geometry = body.collider->WorldGeometry();
      // Bullet sized the box before the solver moved the body; queries must see where it is now.
      world.updateSingleAabb(body.object.get());
    }
    // The stamp is left behind on purpose: colliders that follow a moved body resync next time.
  }

  // --- Contacts -------------------------------------------------------------------------

  // The velocity a collision record reports: the one the body had when the step began, so
  // an impact shows its approach speed rather than what the solver left of it.
  static Vec3 VelocityOf(Collider* collider) {
    if (collider->_body) return collider->_body->stepVelocity;
    // A collider already taken out of the world, as in the exits RemoveCollider sends, has no step
    // velocity, so its rigid body's current one is used.
    Rigidbody* rb = collider->attachedRigidbody();
    return rb ? rb->velocity() : Vec3(0);
  }

  // Calls the contact callback on every component of `object`, while both sides still exist.
  static void Notify(GameObject* object, const Ref<Collider>& self, const Ref<Collider>& other, bool trigger,
                     Phase phase, const Collision& collision) {
    if (!object || object->destroyed() || !object->activeInHierarchy()) return;
    // A callback may drop the last other reference to the object while this loop still uses it.
    auto keepAlive = object->shared_from_this();
    auto components = object->components();  // callbacks may add or remove components
    for (const auto& c : components) {
      // Read anew for each component, since the callback before may have destroyed either
      // collider.
      Collider* o = other.get();
      Collider* s = self.get();
      if (!o || !s || object->destroyed() || !object->activeInHierarchy()) return;
      // A callback that took either collider out of the world has ended the contact (its exit
      // was delivered at once): later components get no stale enter or stay.
      if (phase != Phase::Exit && (!o->_body || !s->_body)) return;
      if (c->destroyed() || !c->awoken()) continue;
      if (trigger) {
        switch (phase) {
          case Phase::Enter: c->OnTriggerEnter(o); break;
          case Phase::Stay: c->OnTriggerStay(o); break;
          case Phase::Exit: c->OnTriggerExit(o); break;
        }
      } else {
        switch (phase) {
          case Phase::Enter: c->OnCollisionEnter(collision); break;
          case Phase::Stay: c->OnCollisionStay(collision); break;
          case Phase::Exit: c->OnCollisionExit(collision); break;
        }
      }
    }
  }

  // Tells `self`'s object (and its rigid body's object) about the contact with `other`.
  static void Deliver(const Ref<Collider>& selfRef, const Ref<Collider>& otherRef, bool trigger, Phase phase,
                      const std::vector<ContactPoint>& points, bool flipNormals, bool skipDying) {
    Collider* self = selfRef.get();
    Collider* other = otherRef.get();
    if (!self || !other) return;
    Collision collision;
    if (!trigger) {
      collision.collider = other;
      collision.gameObject = other->gameObject();
      collision.rigidbody = other->attachedRigidbody();
      // A body falling at -5 along y onto a static floor is told 0 - (-5) = +5: the other side's
      // motion as seen from its own.
      collision.relativeVelocity = VelocityOf(other) - VelocityOf(self);
      collision.contacts.reserve(points.size());
      for (ContactPoint p : points) {
        // The points are stored with normals toward a. They are negated when b is told, so each
        // side gets normals pointing toward itself.
        if (flipNormals) p.normal = -p.normal;
        p.thisCollider = self;
        p.otherCollider = other;
        collision.contacts.push_back(p);
      }
    }
    GameObject* own = self->gameObject();
    // While its collider is being removed, an object about to be destroyed gets no exit, and
    // neither does its rigid body's object. The other side is still told.
    if (skipDying && own->destroyPending()) return;
    Rigidbody* rb = self->attachedRigidbody();
    // Taken before the first Notify, whose callbacks may remove the rigid body. It stays empty if
    // both are one object, so that object is not told twice.
    Ref<GameObject> bodyObject = rb && rb->gameObject() != own ? rb->gameObject() : nullptr;
    Notify(own, selfRef, otherRef, trigger, phase, collision);
    if (bodyObject) Notify(bodyObject.get(), selfRef, otherRef, trigger, phase, collision);
  }

  // Tells a, then b, checking again in between because a's callbacks may destroy a collider or end
  // the contact. `dyingId` is the id of a collider being removed, which lets Deliver leave out its
  // dying object.
  void Dispatch(const Event& event, std::uint64_t dyingId = 0) {
    auto live = [&] {
      Collider* a = event.a.get();
      Collider* b = event.b.get();
      if (!a || !b) return false;
      if (event.phase == Phase::Exit) return true;
      // Skip contacts that an earlier callback of this step already ended.
      auto it = contacts.find(event.key);
      return a->_body && b->_body && it != contacts.end() && it->second.trigger == event.trigger;
    };
    if (!live()) return;
    Deliver(event.a, event.b, event.trigger, event.phase, event.pointsOfA, false, event.key.first == dyingId);
    if (!live()) return;
    Deliver(event.b, event.a, event.trigger, event.phase, event.pointsOfA, true, event.key.second == dyingId);
  }

  // Collects the touching pairs from Bullet's manifolds, compares them with `contacts`, and sends
  // the differences. All events are gathered before the first callback runs, since callbacks may
  // change the world.
  void DeriveContacts() {
    std::map<PairKey, Event> now;
    int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
      btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
      // A manifold exists while the boxes overlap, so it can be empty when the shapes are still
      // apart.
      if (manifold->getNumContacts() == 0) continue;
      ColliderBody* a = BodyOf(manifold->getBody0());
      ColliderBody* b = BodyOf(manifold->getBody1());
      if (!a || !b || !CanTouch(*a, *b)) continue;
      // If body 0 has id 9 and body 1 has id 4, they are swapped so that a is 4. Bullet's normal
      // points toward 9, now b, so it is negated below to point toward a.
      bool swapped = a->id > b->id;
      if (swapped) std::swap(a, b);
      std::vector<ContactPoint> points;
      for (int p = 0; p < manifold->getNumContacts(); ++p) {
        const btManifoldPoint& mp = manifold->getContactPoint(p);
        // Bullet also keeps points across small gaps. A distance of 0.004 counts, as does -0.03,
        // an overlap, but 0.02 does not.
        if (mp.getDistance() >= kContactOffset) continue;
        ContactPoint cp;
        cp.point = (ToGlm(mp.m_positionWorldOnA) + ToGlm(mp.m_positionWorldOnB)) * 0.5f;
        // Bullet's normal points from body 1 toward body 0.
        cp.normal = ToGlm(mp.m_normalWorldOnB) * (swapped ? -1.0f : 1.0f);
        cp.separation = mp.getDistance();
        points.push_back(cp);
      }
      if (points.empty()) continue;
      PairKey key{a->id, b->id};
      // Several manifolds may belong to one pair; their points are gathered in one event, so each
      // pair gets one callback round per step.
      Event& event = now[key];
      event.a = a->collider;
      event.b = b->collider;
      event.trigger = a->collider->isTrigger() || b->collider->isTrigger();
      event.key = key;
      event.pointsOfA.insert(event.pointsOfA.end(), points.begin(), points.end());
    }

    std::vector<Event> events;
    for (const auto& [key, state] : contacts) {
      auto it = now.find(key);
      // A pair that switched between solid and trigger gets an exit of the old kind here and an
      // enter of the new kind below.
      if (it == now.end() || it->second.trigger != state.trigger) {
        events.push_back(Event{state.a, state.b, state.trigger, Phase::Exit, {}, key});
      }
    }
    // Kept apart so that the final order is exits, then enters, then stays.
    std::vector<Event> stays;
    std::map<PairKey, ContactState> touching;
    for (auto& [key, event] : now) {
      auto it = contacts.find(key);
      bool continuing = it != contacts.end() && it->second.trigger == event.trigger;
      event.phase = continuing ? Phase::Stay : Phase::Enter;
      // `now` is sorted by key, so each entry belongs at the end and the hint spares a search. The
      // references are copied before the event is moved away.
      touching.emplace_hint(touching.end(), key, ContactState{event.a, event.b, event.trigger});
      (continuing ? stays : events).push_back(std::move(event));
    }
    events.insert(events.end(), std::make_move_iterator(stays.begin()), std::make_move_iterator(stays.end()));

    // Stored before any callback runs. A callback that removes a collider erases its pairs from
    // `contacts`, and Dispatch looks there to drop the remaining events; storing afterwards would
    // bring the ended pairs back.
    contacts = std::move(touching);
    for (const Event& event : events) Dispatch(event);
  }

  // Ends every contact of `body` with exits, as its collider leaves the world.
  std::vector<Event> TakeContactsOf(const ColliderBody& body) {
    // Only takes the records out and returns the events. RemoveCollider sends them when its own
    // changes are done.
    std::vector<Event> exits;
    for (auto it = contacts.begin(); it != contacts.end();) {
      if (it->first.first == body.id || it->first.second == body.id) {
        exits.push_back(Event{it->second.a, it->second.b, it->second.trigger, Phase::Exit, {}, it->first});
        it = contacts.erase(it);
      } else {
        ++it;
      }
    }
    return exits;
  }

  bool HitsTriggers(QueryTriggerInteraction triggers, bool global) const {
    return triggers == QueryTriggerInteraction::UseGlobal ? global : triggers == QueryTriggerInteraction::Collide;
  }

  // Mask 5 is binary 101 and accepts layers 0 and 2; a layerMask of -1 becomes all ones and
  // accepts every layer.
  static bool Accepts(const ColliderBody& body, unsigned mask, bool hitTriggers) {
    if (!hitTriggers && body.collider->isTrigger()) return false;
    return (mask >> body.collider->gameObject()->layer()) & 1u;
  }
};

// --- PhysicsWorld ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {}

// The hook's function captures `this`, so the runtime must not keep it beyond the world's life. A
// world that was never attached has no hook.
PhysicsWorld::~PhysicsWorld() {
  if (_runtime) _runtime->RemoveFrameHook(_hook);
}

// The world lives in a slot of the current runtime and is hooked into its fixed step on first use.
// `_runtime` tells whether that has happened, so one world gets one hook.
PhysicsWorld& PhysicsWorld::Current() {
  Runtime& runtime = Runtime::Current();
  PhysicsWorld& world = runtime.Slot<PhysicsWorld>();
  if (!world._runtime) world.Attach(runtime);
  return world;
}

void PhysicsWorld::Attach(Runtime& runtime) {
  _runtime = &runtime;
  _hook = runtime.AddFrameHook(FrameStage::FixedStep, [this] { Step(_runtime->clock().fixedDeltaTime); });
}

std::size_t PhysicsWorld::colliderCount() const { return _impl->bodies.size(); }

void PhysicsWorld::SyncTransforms() { _impl->Sync(); }

// The order matters: pending moves go through the transforms so Sync sees them, and poses are
// written back before contacts are sent, so callbacks find objects where the step left them.
void PhysicsWorld::Step(float dt) {
  Impl& impl = *_impl;
  for (auto& body : impl.bodies) {
    if (!body->primary) continue;
    Rigidbody* rb = body->rigidbody;
    // Cleared when taken, so a request moves the body once. Looking at primary bodies only handles
    // each rigid body once.
    if (rb->_pendingPosition) {
      Vec3 target = *rb->_pendingPosition;
      rb->_pendingPosition.reset();
      rb->transform()->setPosition(target);
    }
  }
  impl.Sync();
  for (auto& body : impl.bodies) body->stepVelocity = body->rigidbody ? body->rigidbody->velocity() : Vec3(0);
  // Zero substeps makes Bullet advance once by exactly dt, with no time carried over. With dt 0
  // nothing moves, but contacts are still compared.
  if (dt > 0) impl.world.stepSimulation(dt, 0, dt);
  impl.WriteBack();
  impl.DeriveContacts();
}

// Adding a collider again does nothing. Rebuilding the newcomer alone is enough: if another
// collider already carries the rigid body, this one joins as a follower.
void PhysicsWorld::AddCollider(Collider* collider) {
  if (!collider || collider->_body) return;
  Impl& impl = *_impl;
  auto body = std::make_unique<ColliderBody>();
  body->impl = &impl;
  body->collider = collider;
  body->transform = collider->transform();
  body->id = collider->instanceId();
  body->seq = impl.nextSeq++;
  ColliderBody* raw = body.get();
  collider->_body = raw;
  impl.bodies.push_back(std::move(body));
  impl.Rebuild({raw});
}

// Contacts are taken out first and their exits sent last, when the lists are consistent again,
// because callbacks may add or remove colliders themselves.
void PhysicsWorld::RemoveCollider(Collider* collider) {
  Impl& impl = *_impl;
  ColliderBody* body = impl.Find(collider);
  if (!body) return;
  auto exits = impl.TakeContactsOf(*body);
  bool wasPrimary = body->primary;
  // Copied because erasing the record frees it before the rigid body is needed again.
  Rigidbody* rb = body->rigidbody;
  impl.RemoveBullet(*body);
  collider->_body = nullptr;
  impl.bodies.erase(std::find_if(impl.bodies.begin(), impl.bodies.end(),
                                 [body](const auto& owned) { return owned.get() == body; }));
  if (wasPrimary && rb) RigidbodyChanged(rb);  // another collider may take over the body
  for (const auto& exit : exits) impl.Dispatch(exit, collider->instanceId());
}

// The trigger flag changes at once, while the shape waits for the next Sync, so several changes in
// a row cost one rebuild.
void PhysicsWorld::ColliderChanged(Collider* collider) {
  ColliderBody* body = _impl->Find(collider);
  if (!body) return;
  _impl->SetTriggerFlag(*body);
  body->shapeDirty = true;
  _impl->anyDirty = true;
}

// Ignored pairs hold ids rather than references, so they do not disappear with the collider by
// themselves.
void PhysicsWorld::ForgetCollider(Collider* collider) {
  auto& pairs = _impl->ignoredPairs;
  std::uint64_t id = collider->instanceId();
  for (auto it = pairs.begin(); it != pairs.end();) {
    it = (it->first == id || it->second == id) ? pairs.erase(it) : std::next(it);
  }
}

void PhysicsWorld::RigidbodyChanged(Rigidbody* rb) {
  // A rigid body only ever carries colliders of its own object's hierarchy.
  std::vector<ColliderBody*> changed;
  for (Collider* collider : rb->gameObject()->GetComponentsInChildren<Collider>(true)) {
    ColliderBody* body = _impl->Find(collider);
    // Checks both the recorded and the present attachment, to catch colliders that are leaving
    // this rigid body as well as those joining it.
    if (body && (body->rigidbody == rb || collider->attachedRigidbody() == rb)) changed.push_back(body);
  }
  if (!changed.empty()) _impl->Rebuild(std::move(changed));
}

void PhysicsWorld::RigidbodySettingsChanged(Rigidbody* rb) {
  // With no simulated body there is nothing to update; AddBullet reads the settings when one is
  // made.
  if (!rb->_body) return;
  ColliderBody* body = BodyOf(rb->_body);
  // Bullet files bodies by kind when they join, so a body changes kind out of the world.
  Impl& impl = *_impl;
  btRigidBody* rigid = body->rigid();
  // Asks Bullet, which still has the old kind, because the Rigidbody may already hold the new one.
  // The velocities saved here are what ApplyRigidSettings writes back.
  if (rigid->isKinematicObject()) {
    rb->_velocity = Vec3(0);  // a body that starts being simulated starts at rest
    rb->_angularVelocity = Vec3(0);
  } else {
    rb->_velocity = ToGlm(rigid->getLinearVelocity());
    rb->_angularVelocity = ToGlm(rigid->getAngularVelocity());
  }
  impl.world.removeRigidBody(rigid);
  impl.ApplyRigidSettings(*body);
  impl.world.addRigidBody(rigid, kDefaultFilter, kAllFilter);
  // Applied again because joining the world can replace the gravity.
  impl.ApplyRigidSettings(*body);
}

// --- Queries --------------------------------------------------------------------------------

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
  Impl& impl = *_impl;
  impl.Sync();
  // A negative radius becomes 0, which tests a single point.
  radius = std::max(0.0f, radius);
  struct Callback : btBroadphaseAabbCallback {
    Vec3 center;
    float radius;
    unsigned mask;
    bool hitTriggers;
    std::vector<ColliderBody*> found;
    // The broadphase only knows boxes, so the exact geometry decides. Returning true continues the
    // search, so all overlaps are found.
    bool process(const btBroadphaseProxy* proxy) override {
      ColliderBody* body = BodyOf(proxy);
      if (body && Impl::Accepts(*body, mask, hitTriggers) && body->geometry.OverlapsSphere(center, radius)) {
        found.push_back(body);
      }
      return true;
    }
  } callback;
  callback.center = center;
  callback.radius = radius;
  callback.mask = static_cast<unsigned>(layerMask);
  callback.hitTriggers = impl.HitsTriggers(triggers, _queriesHitTriggers);
  // Centre (1, 2, 3) with radius 2 searches the box from (-1, 0, 1) to (3, 4, 5).
  impl.broadphase.aabbTest(ToBt(center - Vec3(radius)), ToBt(center + Vec3(radius)), callback);
  // The tree's visiting order depends on its layout; joining order makes results repeatable.
  std::sort(callback.found.begin(), callback.found.end(), [](auto* x, auto* y) { return x->seq < y->seq; });
  std::vector<Collider*> out;
  out.reserve(callback.found.size());
  for (ColliderBody* body : callback.found) out.push_back(body->collider);
  return out;
}

// Applies the same mask and trigger rules as OverlapSphere to one collider, without the
// broadphase. A collider outside the world gives false.
bool PhysicsWorld::OverlapsSphere(const Collider& collider, const Vec3& center, float radius, int layerMask,
                                  QueryTriggerInteraction triggers) {
  Impl& impl = *_impl;
  impl.Sync();
  const ColliderBody* body = impl.Find(&collider);
  return body && Impl::Accepts(*body, static_cast<unsigned>(layerMask), impl.HitsTriggers(triggers, _queriesHitTriggers)) &&
         body->geometry.OverlapsSphere(center, std::max(0.0f, radius));
}

std::vector<RaycastHit> PhysicsWorld::Cast(const Vec3& origin, float radius, const Vec3& direction,
                                           float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                                           bool nearestOnly) {
  float length = glm::length(direction);
  // Written as negations so that NaN is rejected too, since comparisons with NaN are false.
  if (!(length > 1e-6f) || !(maxDistance >= 0)) return {};
  Impl& impl = *_impl;
  impl.Sync();
  radius = std::max(0.0f, radius);
  Vec3 dir = direction / length;
  // Limits the broadphase only; the exact tests get the full maxDistance. With an infinite
  // distance, a zero direction component times infinity would make the ray's end NaN.
  float reach = std::min(maxDistance, kFarDistance);

  struct Callback : btBroadphaseRayCallback {
    Vec3 origin, dir;
    float radius, maxDistance;
    unsigned mask;
    bool hitTriggers;
    std::vector<std::pair<ColliderBody*, ColliderGeometry::Hit>> hits;
    bool process(const btBroadphaseProxy* proxy) override {
      ColliderBody* body = BodyOf(proxy);
      if (!body || !Impl::Accepts(*body, mask, hitTriggers)) return true;
      // Radius 0 is a plain ray and anything above it a swept sphere. The reach is not shortened
      // after a hit, so farther hits are collected too.
      auto hit = radius > 0 ? body->geometry.SphereCast(origin, radius, dir, maxDistance)
                            : body->geometry.Raycast(origin, dir, maxDistance);
      if (hit) hits.emplace_back(body, *hit);
      return true;
    }
  } callback;
  callback.origin = origin;
  callback.dir = dir;
  callback.radius = radius;
  callback.maxDistance = maxDistance;
  callback.mask = static_cast<unsigned>(layerMask);
  callback.hitTriggers = impl.HitsTriggers(triggers, _queriesHitTriggers);
  btVector3 btDir = ToBt(dir);
  for (int i = 0; i < 3; ++i) {
    // A zero component gets a huge inverse instead of a division by zero. Direction (0, -1, 0)
    // gives an inverse of -1 and sign 1 for y, and the large value and sign 0 for x and z.
    callback.m_rayDirectionInverse[i] = btDir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1.0f / btDir[i];
    callback.m_signs[i] = callback.m_rayDirectionInverse[i] < 0 ? 1u : 0u;
  }
  callback.m_lambda_max = reach;
  // The last two arguments widen the boxes by the radius, so a sphere passing beside a box still
  // finds it.
  impl.broadphase.rayTest(ToBt(origin), ToBt(origin + dir * reach), callback, ToBt(Vec3(-radius)),
                          ToBt(Vec3(radius)));

  auto& hits = callback.hits;
  // Nearest first, with joining order breaking ties, so that equal distances give a repeatable
  // result.
  std::sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) {
    return x.second.distance != y.second.distance ? x.second.distance < y.second.distance : x.first->seq < y.first->seq;
  });
  if (nearestOnly && hits.size() > 1) hits.resize(1);
  std::vector<RaycastHit> out;
  out.reserve(hits.size());
  for (const auto& [body, hit] : hits) out.push_back(RaycastHit{body->collider, hit.point, hit.normal, hit.distance});
  return out;
}

// --- Settings -------------------------------------------------------------------------------

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
    Log::Error("IgnoreLayerCollision: layer numbers must be between 0 and 31; got " + std::to_string(layer1) +
               " and " + std::to_string(layer2) + ".");
    return;
  }
  auto& m = _impl->layerIgnore;
  // Both entries are written so the lookup works in either order. For layers 3 and 5, entry 3 gets
  // bit 32 and entry 5 gets bit 8.
  std::uint32_t bit1 = 1u << layer1, bit2 = 1u << layer2;
  m[static_cast<std::size_t>(layer1)] = ignore ? (m[static_cast<std::size_t>(layer1)] | bit2)
                                               : (m[static_cast<std::size_t>(layer1)] & ~bit2);
  m[static_cast<std::size_t>(layer2)] = ignore ? (m[static_cast<std::size_t>(layer2)] | bit1)
                                               : (m[static_cast<std::size_t>(layer2)] & ~bit1);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
  return _impl->LayersIgnored(layer1, layer2);
}

// Works by id, so the colliders need not be in the world yet. CanTouch reads the set during each
// step, so a pair that is touching when it becomes ignored gets its exit in the next one.
void PhysicsWorld::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  if (!a || !b) {
    Log::Error("IgnoreCollision needs two colliders; one of them is missing.");
    return;
  }
  PairKey key = KeyOf(a->instanceId(), b->instanceId());
  if (ignore) {
    _impl->ignoredPairs.insert(key);
  } else {
    _impl->ignoredPairs.erase(key);
  }
}

bool PhysicsWorld::GetIgnoreCollision(Collider* a, Collider* b) const {
  if (!a || !b) return false;
  return _impl->ignoredPairs.count(KeyOf(a->instanceId(), b->instanceId())) != 0;
}

Vec3 PhysicsWorld::gravity() const { return ToGlm(_impl->world.getGravity()); }

void PhysicsWorld::setGravity(const Vec3& value) {
  _impl->world.setGravity(ToBt(value));  // bodies that use gravity follow; the others keep none
}

}  // namespace gb
