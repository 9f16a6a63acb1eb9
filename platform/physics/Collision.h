#pragma once

#include <vector>

#include "platform/engine/Math.h"

namespace gb {

class Collider;
class GameObject;
class Rigidbody;

// One point where two solid colliders touch, as seen by one of them.
struct ContactPoint {
  Vec3 point{0};
  Vec3 normal{0};        // points from the other collider toward this one
  float separation = 0;  // negative while the shapes overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What OnCollisionEnter / Stay / Exit receive: the other side of the contact. An exit
// carries no contact points.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  GameObject* gameObject = nullptr;  // the other collider's object
  Rigidbody* rigidbody = nullptr;    // the other side's rigid body, if any
  std::vector<ContactPoint> contacts;
  Vec3 relativeVelocity{0};          // the other side's velocity minus this side's
};

}  // namespace gb
