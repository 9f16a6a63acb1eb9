/*
 * Checks the transform hierarchy: local and world poses, reparenting, child lookup, Euler
 * conversion and the cached world matrix. The fixture keeps one runtime current for the whole
 * test; a test builds a small tree, changes one node and reads the effect, often from another.
 * Expected positions are worked out by hand by applying the parent's scale, then its rotation,
 * then its position to the local point.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace gb {
namespace {

// Allows 1e-4 per component, since quarter turns leave small float remainders that exact equality
// would reject.
void ExpectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Member order matters: the scope refers to the runtime, so it must be built after it and released
// before it.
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
  // Local (1,0,0) scales to (2,0,0), turns 90 degrees about y to (0,0,-2), then moves by (10,0,0).
  ExpectNear(child->position(), {10, 0, -2});
  ExpectNear(parent->forward(), {1, 0, 0});
  // A world write has to undo the parent's scale, turn and offset to find the local position that
  // lands there.
  child->setPosition({0, 0, 0});
  ExpectNear(child->position(), {0, 0, 0});
}

TEST_F(TransformTest, ReparentingKeepsWorldPlacementWhenAsked) {
  Transform* a = GameObject::Create("a")->transform();
  Transform* b = GameObject::Create("b")->transform();
  a->setPosition({5, 1, 0});
  b->setPosition({1, 2, 3});
  b->SetParent(a, true);
  ExpectNear(b->position(), {1, 2, 3});
  // The new local position is the difference: (1,2,3) - (5,1,0) = (-4,1,3).
  ExpectNear(b->localPosition(), {-4, 1, 3});
  // With false the local values stay instead, so at the top level (-4,1,3) becomes the world
  // position.
  b->SetParent(nullptr, false);
  ExpectNear(b->position(), {-4, 1, 3});
}

TEST_F(TransformTest, ParentingIntoOwnSubtreeIsRefused) {
  Transform* a = GameObject::Create("a")->transform();
  Transform* b = GameObject::Create("b", a)->transform();
  // b already hangs under a, so accepting this would close a loop with no root; both links must
  // stay as they were.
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
  // body was created first and held index 0; moving other to the front pushes it to 1.
  other->SetAsFirstSibling();
  EXPECT_EQ(root->GetChild(0), other);
  EXPECT_EQ(body->GetSiblingIndex(), 1);
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
  for (Vec3 e : {Vec3(0, 0, 0), Vec3(30, 45, 0), Vec3(10, 270, 5), Vec3(350, 120, 0)}) {
    Vec3 back = EulerAngles(EulerQuat(e));
    Quat q1 = EulerQuat(e), q2 = EulerQuat(back);
    // Compares rotations rather than angles, because different angle triples can mean the same
    // turn. A quaternion and its negative are also one rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
  }
}

TEST_F(TransformTest, CachedWorldMatrixFollowsEveryChangeAboveAGrandchild) {
  // grand -> parent -> leaf, each one unit along x from the one above; `other` stands apart.
  Transform* grand = GameObject::Create("grand")->transform();
  Transform* parent = GameObject::Create("parent", grand)->transform();
  Transform* leaf = GameObject::Create("leaf", parent)->transform();
  Transform* other = GameObject::Create("other")->transform();
  parent->setLocalPosition({1, 0, 0});
  leaf->setLocalPosition({1, 0, 0});
  other->setPosition({0, 0, 10});
  const Vec3 tip{0, 0, 1};  // a point in the leaf's own frame
  ExpectNear(leaf->TransformPoint(tip), {2, 0, 1});

  struct Step {
    const char* change;
    std::function<void()> apply;
    Vec3 expected;  // the tip in world space afterwards
  };
  // The steps build on each other, so their order is fixed. The turn takes the offset (2,0,1) to
  // (1,0,-2), the scale doubles it to (2,0,-4), and the height 5 is added after both. Under
  // `other`, unturned and unscaled, the offset is (2,0,1) again.
  const Step steps[] = {
      {"the grandparent moves", [&] { grand->setPosition({0, 5, 0}); }, {2, 5, 1}},
      {"the grandparent turns", [&] { grand->setRotation(EulerQuat(0, 90, 0)); }, {1, 5, -2}},
      {"the grandparent is scaled", [&] { grand->setLocalScale(Vec3(2)); }, {2, 5, -4}},
      {"the parent goes under another, keeping its local pose", [&] { parent->SetParent(other, false); },
       {2, 0, 11}},
      {"the old grandparent moves, which no longer matters", [&] { grand->setPosition({50, 0, 0}); }, {2, 0, 11}},
      {"the new grandparent moves", [&] { other->setPosition({0, 0, 20}); }, {2, 0, 21}},
      {"the parent leaves its parent, keeping its local pose", [&] { parent->SetParent(nullptr, false); },
       {2, 0, 1}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.change);
    step.apply();
    // Reading after every step means the next change meets a matrix that was already computed and
    // must not be reused.
    ExpectNear(leaf->TransformPoint(tip), step.expected);
    ExpectNear(Vec3(leaf->localToWorldMatrix() * Vec4(tip, 1.0f)), step.expected);
    ExpectNear(leaf->InverseTransformPoint(step.expected), tip);
    // Reading the middle first, then the leaf, gives the same answer.
    ExpectNear(leaf->TransformPoint(tip), parent->TransformPoint(leaf->localPosition() + tip));
  }
}

TEST_F(TransformTest, EveryWriteBumpsTheChangeStamp) {
  Transform* t = GameObject::Create("a")->transform();
  // Read through the class and not through t: a rise tells that something changed, not which
  // transform.
  auto before = Transform::ChangeStamp();
  t->setPosition({1, 0, 0});
  EXPECT_GT(Transform::ChangeStamp(), before);
}

}  // namespace
}  // namespace gb
