/*
 * Checks the transform hierarchy: how local and world placement convert into each other, how
 * parents and sibling order change, and how rotations convert to Euler angles and back. Objects
 * are created in the fixture's current runtime, and the tests work on their transforms directly.
 * No frame is run, so every write has to show in the next read.
 */
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace gb {
namespace {

// Compares with a tolerance, since rotating and scaling leave small rounding errors.
void ExpectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

struct TransformTest : ::testing::Test {
  Runtime runtime;
  Runtime::Scope scope{runtime};
};

TEST_F(TransformTest, ChildFollowsParentPositionRotationAndScale) {
  Transform* parent = GameObject::Create("p")->transform();
  Transform* child = GameObject::Create("c", parent)->transform();
  child->setLocalPosition({1, 0, 0});
  parent->setPosition({10, 0, 0});
  parent->setRotation(EulerQuat(0, 90, 0));
  parent->setLocalScale({2, 2, 2});
  // Scale, then rotate, then move: (1,0,0) becomes (2,0,0), a quarter turn about y makes it
  // (0,0,-2), and the parent's position gives (10,0,-2).
  ExpectNear(child->position(), {10, 0, -2});
  ExpectNear(parent->forward(), {1, 0, 0});
  child->setPosition({0, 0, 0});
  ExpectNear(child->position(), {0, 0, 0});
}

TEST_F(TransformTest, ReparentingKeepsWorldPlacementWhenAsked) {
  Transform* a = GameObject::Create("a")->transform();
  Transform* b = GameObject::Create("b")->transform();
  a->setPosition({5, 1, 0});
  b->setPosition({1, 2, 3});
  // With true the world position stays and the local one is recomputed: (1,2,3) - (5,1,0) =
  // (-4,1,3).
  b->SetParent(a, true);
  ExpectNear(b->position(), {1, 2, 3});
  ExpectNear(b->localPosition(), {-4, 1, 3});
  // With false the local values stay, so without a parent (-4,1,3) becomes the world position.
  b->SetParent(nullptr, false);
  ExpectNear(b->position(), {-4, 1, 3});
}

TEST_F(TransformTest, ParentingIntoOwnSubtreeIsRefused) {
  Transform* a = GameObject::Create("a")->transform();
  Transform* b = GameObject::Create("b", a)->transform();
  // Would close a loop, as b is already below a. Both links must stay as they were.
  a->SetParent(b);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(b->parent(), a);
}

TEST_F(TransformTest, FindWalksNamePathsAndSiblingOrderCanChange) {
  Transform* root = GameObject::Create("root")->transform();
  Transform* body = GameObject::Create("body", root)->transform();
  Transform* head = GameObject::Create("head", body)->transform();
  Transform* other = GameObject::Create("other", root)->transform();
  EXPECT_EQ(root->Find("body/head"), head);
  EXPECT_EQ(root->Find("body/none"), nullptr);
  other->SetAsFirstSibling();
  EXPECT_EQ(root->GetChild(0), other);
  // "body" was created first, at index 0, and moves to 1 when "other" goes in front.
  EXPECT_EQ(body->GetSiblingIndex(), 1);
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
  for (Vec3 e : {Vec3(0, 0, 0), Vec3(30, 45, 0), Vec3(10, 270, 5), Vec3(350, 120, 0)}) {
    Vec3 back = EulerAngles(EulerQuat(e));
    Quat q1 = EulerQuat(e), q2 = EulerQuat(back);
    // Compares rotations and not angles, because different angle triples can describe one
    // rotation. The absolute value is needed since q and -q are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
  }
}

TEST_F(TransformTest, EveryWriteBumpsTheChangeStamp) {
  Transform* t = GameObject::Create("a")->transform();
  auto before = Transform::ChangeStamp();
  t->setPosition({1, 0, 0});
  EXPECT_GT(Transform::ChangeStamp(), before);
}

}  // namespace
}  // namespace gb
