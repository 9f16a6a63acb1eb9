#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace gb::test {

using Journal = std::vector<std::string>;

// Writes every contact callback into a shared journal as "<own>.<Callback>:<other>".
class ContactRecorder : public Component {
 public:
  Journal* journal = nullptr;
  std::vector<Collision> collisions;  // every collision record received, in order

  void OnTriggerEnter(Collider* other) override { Note("TriggerEnter", other); }
  void OnTriggerStay(Collider* other) override { Note("TriggerStay", other); }
  void OnTriggerExit(Collider* other) override { Note("TriggerExit", other); }
  void OnCollisionEnter(const Collision& c) override { NoteCollision("CollisionEnter", c); }
  void OnCollisionStay(const Collision& c) override { NoteCollision("CollisionStay", c); }
  void OnCollisionExit(const Collision& c) override { NoteCollision("CollisionExit", c); }

 private:
  void Note(const char* what, Collider* other) {
    if (journal) journal->push_back(gameObject()->name() + "." + what + ":" + other->gameObject()->name());
  }
  void NoteCollision(const char* what, const Collision& c) {
    collisions.push_back(c);
    Note(what, c.collider);
  }
};

// A runtime with a physics world and builders for the shapes the arena uses.
struct PhysicsTest : ::testing::Test {
  Journal journal;  // outlives the runtime, whose teardown may still write to it
  Runtime runtime{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{runtime};

  PhysicsTest() { runtime.log().setEcho(false); }

  static constexpr float kStep = 0.02f;

  GameObject* Object(const std::string& name, const Vec3& position, int layer = 0) {
    GameObject* o = GameObject::Create(name);
    o->setLayer(layer);
    o->transform()->setPosition(position);
    return o;
  }
  // A unit-sized box (a wall or brick cell) centred at `position`.
  BoxCollider* Box(const std::string& name, const Vec3& position, int layer = 0, Vec3 size = Vec3(1)) {
    return Object(name, position, layer)->AddComponentWith<BoxCollider>([&](BoxCollider& b) { b.setSize(size); });
  }
  SphereCollider* Sphere(const std::string& name, const Vec3& position, float radius, int layer = 0) {
    return Object(name, position, layer)->AddComponentWith<SphereCollider>([&](SphereCollider& s) { s.setRadius(radius); });
  }
  CapsuleCollider* Capsule(const std::string& name, const Vec3& position, float radius, float height, int layer = 0) {
    return Object(name, position, layer)->AddComponentWith<CapsuleCollider>([&](CapsuleCollider& c) {
      c.setRadius(radius);
      c.setHeight(height);
    });
  }
  // A rigid body on `c`'s object, without gravity unless asked.
  Rigidbody* Body(Collider* c, bool kinematic = false, bool gravity = false) {
    return c->gameObject()->AddComponentWith<Rigidbody>([&](Rigidbody& r) {
      r.setIsKinematic(kinematic);
      r.setUseGravity(gravity);
      r.setFreezeRotation(true);
    });
  }
  ContactRecorder* Record(Collider* c) {
    return c->gameObject()->AddComponentWith<ContactRecorder>([&](ContactRecorder& r) { r.journal = &journal; });
  }
  // Journal entries that start with `prefix`.
  Journal Entries(const std::string& prefix) const {
    Journal out;
    for (const auto& e : journal) {
      if (e.rfind(prefix, 0) == 0) out.push_back(e);
    }
    return out;
  }
  static Vec3 Pos(Component* c) { return c->transform()->position(); }
};

}  // namespace gb::test
