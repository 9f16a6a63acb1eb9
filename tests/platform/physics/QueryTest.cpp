/*
 * Checks the physics world's overlap, ray and sphere-cast queries against a small row of colliders
 * whose distances can be worked out by hand. The fixture builds the row, a test changes it through
 * transforms, layers, shapes or switches, and the next query must already show the change, mostly
 * with no simulation step between. Results are turned into object names and compared in order, so
 * the order in which colliders join the world is part of what is checked. The last test starts
 * from an empty world to see how object scale acts on a capsule and a sphere.
 */
#include <algorithm>
#include <cmath>
#include <functional>

#include "tests/platform/physics/PhysicsFixture.h"

namespace gb {
namespace {

using test::PhysicsTest;

// Layer numbers are bit positions, not masks. A query takes 1 << layer, so bricks alone are 1 <<
// 10 = 1024, and masks are combined with |.
constexpr int kCharacterLayer = 8;
constexpr int kBrickLayer = 10;
constexpr int kMapLayer = 11;
constexpr int kPickupLayer = 4;

// Keeps the order of the query result, so a comparison with a list of names also checks the order.
std::vector<std::string> Names(const std::vector<Collider*>& found) {
  std::vector<std::string> out;
  for (Collider* c : found) out.push_back(c->gameObject()->name());
  return out;
}
std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
  std::vector<std::string> out;
  for (const auto& h : hits) out.push_back(h.collider->gameObject()->name());
  return out;
}
using Strings = std::vector<std::string>;

// A row of the arena: wall at x = 0, bricks at x = 2 and 3, a power-up trigger at x = 5 and a
// character standing at x = 1, all on the z = 0 line of cells.
struct ArenaQueryTest : PhysicsTest {
  // Members are built in declaration order, and overlap results are expected in that same order.
  // Moving a line here changes the expected lists below. Unit boxes reach 0.5 to each side, so
  // brick2 spans x = 1.5 to 2.5 and touches brick3.
  BoxCollider* wall = Box("wall", {0, 0, 0}, kMapLayer);
  BoxCollider* brick2 = Box("brick2", {2, 0, 0}, kBrickLayer);
  BoxCollider* brick3 = Box("brick3", {3, 0, 0}, kBrickLayer);
  SphereCollider* pickup = Sphere("pickup", {5, 0, 0}, 0.3f, kPickupLayer);
  CapsuleCollider* character = Capsule("character", {1, 0, 0}, 0.3f, 1.0f, kCharacterLayer);

  ArenaQueryTest() { pickup->setIsTrigger(true); }

  // Probes sit 0.1 above the floor line of centres, which still falls within the height of every
  // shape in the row.
  static Vec3 Cell(float x, float z = 0) { return {x, 0.1f, z}; }
};

TEST_F(ArenaQueryTest, CellProbeFindsTheBrickCentredThereAndNothingInTheNextCell) {
  // A radius of 0.4 is less than half a cell, so a probe at a cell's centre stays 0.1 short of a
  // box in the neighbouring cell. At x = 4 it covers 3.6 to 4.4, between brick3's face at 3.5 and
  // the pickup's edge at 4.7.
  EXPECT_EQ(Names(Physics::OverlapSphere(Cell(2), 0.4f)), Strings{"brick2"});
  EXPECT_EQ(Names(Physics::OverlapSphere(Cell(4), 0.4f)), Strings{});
  EXPECT_EQ(Names(Physics::OverlapSphere(Cell(2, 1), 0.4f)), Strings{});
  EXPECT_EQ(Names(Physics::OverlapSphere(Cell(1), 0.4f)), Strings{"character"});
  // A sphere reaching into two cells finds both, in the order they joined the world.
  EXPECT_EQ(Names(Physics::OverlapSphere(Cell(2.5f), 0.4f)), (Strings{"brick2", "brick3"}));
}

TEST_F(ArenaQueryTest, LayerMaskAndTriggerChoiceFilterTheOverlap) {
  struct Case {
    const char* name;
    int mask;
    QueryTriggerInteraction triggers;
    bool globalHitsTriggers;
    Strings expected;
  };
  // The probe at x = 2.5 with radius 3 spans -0.5 to 5.5 and touches all five colliders, so
  // whatever is absent from an expected list was removed by the mask or the trigger choice. An
  // explicit Collide or Ignore wins over the global setting; UseGlobal follows it.
  const Case cases[] = {
      {"all layers", Physics::kAllLayers, QueryTriggerInteraction::UseGlobal, true,
       {"wall", "brick2", "brick3", "pickup", "character"}},
      {"no layer", 0, QueryTriggerInteraction::UseGlobal, true, {}},
      {"characters only", 1 << kCharacterLayer, QueryTriggerInteraction::UseGlobal, true, {"character"}},
      {"bricks and map", (1 << kBrickLayer) | (1 << kMapLayer), QueryTriggerInteraction::Collide, true,
       {"wall", "brick2", "brick3"}},
      {"triggers ignored", Physics::kAllLayers, QueryTriggerInteraction::Ignore, true,
       {"wall", "brick2", "brick3", "character"}},
      {"global off", Physics::kAllLayers, QueryTriggerInteraction::UseGlobal, false,
       {"wall", "brick2", "brick3", "character"}},
      {"global off, asked to collide", 1 << kPickupLayer, QueryTriggerInteraction::Collide, false, {"pickup"}},
  };
  const Collider* all[] = {wall, brick2, brick3, pickup, character};
  for (const auto& c : cases) {
    // Has to be set for each case before querying, since the setting is global and would otherwise
    // carry over from the case before.
    Physics::setQueriesHitTriggers(c.globalHitsTriggers);
    EXPECT_EQ(Names(Physics::OverlapSphere({2.5f, 0, 0}, 3.0f, c.mask, c.triggers)), c.expected) << c.name;
    // The one-collider check agrees with the query on every collider.
    for (const Collider* collider : all) {
      const std::string& name = collider->gameObject()->name();
      bool listed = std::find(c.expected.begin(), c.expected.end(), name) != c.expected.end();
      EXPECT_EQ(Physics::OverlapsSphere(*collider, {2.5f, 0, 0}, 3.0f, c.mask, c.triggers), listed)
          << c.name << ": " << name;
    }
  }
}

TEST_F(ArenaQueryTest, TheOneColliderCheckSeesMovesAndSwitchingOffWithoutAStep) {
  const Vec3 probe = Cell(1);
  ASSERT_TRUE(Physics::OverlapsSphere(*character, probe, 0.4f));
  EXPECT_FALSE(Physics::OverlapsSphere(*brick3, probe, 0.4f));  // 1.5 away, out of reach

  // Moved along z, so the nearest point is on the capsule's round side: 1.6 - 0.3 = 1.3. Radii 0.4
  // and 1.31 fall on either side of that distance.
  character->transform()->setPosition({1, 0, 1.6f});  // the capsule's side is 1.3 away
  EXPECT_FALSE(Physics::OverlapsSphere(*character, probe, 0.4f));
  EXPECT_TRUE(Physics::OverlapsSphere(*character, probe, 1.31f));
  character->transform()->setPosition({1, 0, 0});
  EXPECT_TRUE(Physics::OverlapsSphere(*character, probe, 0.4f));

  // The component's own switch and its object's active state are tried separately; either one
  // alone must hide the collider, and turning it back on must restore it.
  character->setEnabled(false);
  EXPECT_FALSE(Physics::OverlapsSphere(*character, probe, 0.4f));
  character->setEnabled(true);
  character->gameObject()->SetActive(false);
  EXPECT_FALSE(Physics::OverlapsSphere(*character, probe, 0.4f));
  character->gameObject()->SetActive(true);
  EXPECT_TRUE(Physics::OverlapsSphere(*character, probe, 0.4f));
}

TEST_F(ArenaQueryTest, TransformsMovedByCodeAreSeenByTheNextQueryWithoutAStep) {
  brick2->transform()->setPosition({2, 0, 4});
  EXPECT_EQ(Names(Physics::OverlapSphere(Cell(2), 0.4f)), Strings{});
  EXPECT_EQ(Names(Physics::OverlapSphere(Cell(2, 4), 0.4f)), Strings{"brick2"});

  // A child collider moves with its parent, scale included.
  GameObject* parent = Object("parent", {10, 0, 0});
  BoxCollider* child = Box("child", {10, 0, 0}, kBrickLayer);
  // Parenting keeps the world position, so the child sits at its parent's origin and follows it to
  // x = 20. Scaled by 3 its half width is 1.5 and it ends at 21.5, which the probe at 21.4 meets;
  // unscaled it would end at 20.5.
  child->transform()->SetParent(parent->transform());
  parent->transform()->setPosition({20, 0, 0});
  parent->transform()->setLocalScale(Vec3(3));
  EXPECT_EQ(Names(Physics::OverlapSphere({21.4f, 0, 0}, 0.05f)), Strings{"child"});
  EXPECT_EQ(Names(Physics::OverlapSphere({10, 0, 0}, 0.4f)), Strings{});

  // A turned wall is found where it reaches after the turn only.
  wall->transform()->setLocalScale({3, 1, 0.2f});
  // The scaled wall reaches 1.5 along x but 0.1 along z, so a probe starting at z = 1.1 misses it.
  // A quarter turn about the vertical axis swaps the two, and the wall then reaches z = 1.5.
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 1.2f}, 0.1f, 1 << kMapLayer)), Strings{});
  wall->transform()->setRotation(glm::angleAxis(glm::radians(90.0f), kVecUp));
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 1.2f}, 0.1f, 1 << kMapLayer)), Strings{"wall"});
}

TEST_F(ArenaQueryTest, ANestedColliderFollowsEveryChangeAboveItBetweenQueries) {
  // root -> middle -> leaf, with a query after every change so each one starts from a synced,
  // cached pose.
  GameObject* root = Object("root", {30, 0, 0});
  GameObject* middle = Object("middle", {31, 0, 0});
  BoxCollider* leaf = Box("leaf", {32, 0, 0}, kBrickLayer, Vec3(0.5f));
  middle->transform()->SetParent(root->transform());
  leaf->transform()->SetParent(middle->transform());
  GameObject* other = Object("other", {50, 0, 10});
  // The 0.1 probe lies well inside the leaf's half size of 0.25 when the position is right. The
  // mask leaves out the character, wall and pickup, and the result must be the leaf and nothing
  // else.
  auto foundAt = [&](const Vec3& p) { return Names(Physics::OverlapSphere(p, 0.1f, 1 << kBrickLayer)) == Strings{"leaf"}; };
  ASSERT_TRUE(foundAt({32, 0, 0}));

  struct Step {
    const char* change;
    std::function<void()> apply;
    Vec3 expected;
  };
  // Steps build on one another, so their order matters. Local offsets are one unit along x at both
  // levels. The quarter turn sends the leaf's offset to -z, giving (31, 0, 5 - 1); doubling the
  // root then puts the middle at x = 32 and the leaf two units behind it at z = -2. Under the new
  // parent at (50, 0, 10) that scale is gone, so the leaf lands at (51, 0, 9).
  const Step steps[] = {
      {"the root moves", [&] { root->transform()->setPosition({30, 0, 5}); }, {32, 0, 5}},
      {"the middle turns", [&] { middle->transform()->setLocalRotation(glm::angleAxis(glm::radians(90.0f), kVecUp)); },
       {31, 0, 4}},
      {"the root moves back", [&] { root->transform()->setPosition({30, 0, 0}); }, {31, 0, -1}},
      {"the root is scaled", [&] { root->transform()->setLocalScale(Vec3(2)); }, {32, 0, -2}},
      {"the middle goes under another parent, keeping its local pose",
       [&] { middle->transform()->SetParent(other->transform(), false); }, {51, 0, 9}},
      {"the new parent moves", [&] { other->transform()->setPosition({50, 0, 20}); }, {51, 0, 19}},
      {"the old parent moves, which no longer matters", [&] { root->transform()->setPosition({0, 0, 40}); },
       {51, 0, 19}},
  };
  Vec3 before{32, 0, 0};
  for (const Step& step : steps) {
    step.apply();
    EXPECT_TRUE(foundAt(step.expected)) << step.change;
    // The old place must be empty too, or a stale pose could go unnoticed. The last step does not
    // move the leaf, so there is no old place to test.
    if (step.expected != before) EXPECT_FALSE(foundAt(before)) << step.change;
    before = step.expected;
  }
}

TEST_F(ArenaQueryTest, SwitchedOffInactiveAndDestroyedCollidersAreNotFound) {
  // One brick is hidden through its component and the other through its object, so both routes are
  // covered by a single probe that would touch both.
  brick2->setEnabled(false);
  brick3->gameObject()->SetActive(false);
  EXPECT_EQ(Names(Physics::OverlapSphere(Cell(2.5f), 0.4f)), Strings{});
  brick2->setEnabled(true);
  brick3->gameObject()->SetActive(true);
  EXPECT_EQ(Names(Physics::OverlapSphere(Cell(2.5f), 0.4f)), (Strings{"brick2", "brick3"}));

  Destroy(brick3->gameObject());
  // brick3 goes through Destroy and gets a frame to be removed, while brick2 goes through
  // DestroyImmediate and must be missing from the very next query.
  runtime.Frame(kStep);
  DestroyImmediate(brick2->gameObject());
  EXPECT_EQ(Names(Physics::OverlapSphere(Cell(2.5f), 0.4f)), Strings{});
}

TEST_F(ArenaQueryTest, LayerAndShapeChangesApplyToTheNextQuery) {
  brick2->gameObject()->setLayer(kMapLayer);
  EXPECT_EQ(Names(Physics::OverlapSphere(Cell(2), 0.4f, 1 << kBrickLayer)), Strings{});
  EXPECT_EQ(Names(Physics::OverlapSphere(Cell(2), 0.4f, 1 << kMapLayer)), Strings{"brick2"});

  // The pickup's near edge moves from 4.7 to 3.8, inside the probe's reach of 4.4.
  pickup->setRadius(1.2f);  // now reaches into the cell at x = 4
  EXPECT_EQ(Names(Physics::OverlapSphere(Cell(4), 0.4f)), Strings{"pickup"});
  // Once it is solid, a query that ignores triggers must return it.
  pickup->setIsTrigger(false);
  EXPECT_EQ(Names(Physics::OverlapSphere(Cell(4), 0.4f, Physics::kAllLayers, QueryTriggerInteraction::Ignore)),
            Strings{"pickup"});
}

TEST_F(ArenaQueryTest, RayFromJustAbovePointStopsAtTheFirstCollider) {
  RaycastHit hit;
  // Starting inside the character, the ray leaves it and meets brick2's face first.
  ASSERT_TRUE(Physics::Raycast(Cell(1), kVecRight, hit, 10));
  EXPECT_EQ(hit.collider, brick2);
  EXPECT_NEAR(hit.distance, 0.5f, 1e-4f);
  EXPECT_NEAR(hit.point.x, 1.5f, 1e-4f);
  EXPECT_NEAR(hit.point.y, 0.1f, 1e-4f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);

  // The pickup also lies on this line, but behind the origin, so the leftward ray must meet
  // brick3's face at x = 3.5.
  ASSERT_TRUE(Physics::Raycast(Cell(4), -kVecRight, hit, 10));
  EXPECT_EQ(hit.collider, brick3);
  ASSERT_TRUE(Physics::Raycast(Cell(4), kVecRight * 7.0f, hit, 10));  // length of the direction is ignored
  EXPECT_EQ(hit.collider, pickup);
  // At that height the sphere's half width is sqrt(0.09 - 0.01), about 0.283, so the ray travels
  // about 0.717 and not the 0.7 it would need through the centre.
  EXPECT_NEAR(hit.distance, 1.0f - std::sqrt(0.3f * 0.3f - 0.1f * 0.1f), 1e-4f);  // 0.1 above the centre

  EXPECT_FALSE(Physics::Raycast(Cell(4), kVecRight, hit, 0.5f));  // the pickup is more than 0.7 away
  // With triggers ignored nothing solid is left to the right of x = 4.
  EXPECT_FALSE(Physics::Raycast(Cell(4), kVecRight, 10, Physics::kAllLayers, QueryTriggerInteraction::Ignore));
  // A zero direction and a negative maximum distance both count as a miss.
  EXPECT_FALSE(Physics::Raycast(Cell(4), Vec3(0), hit, 10));
  EXPECT_FALSE(Physics::Raycast(Cell(4), kVecRight, hit, -1));
  EXPECT_TRUE(Physics::Raycast(Cell(-3), kVecRight, hit));  // no maximum distance
  EXPECT_EQ(hit.collider, wall);
}

TEST_F(ArenaQueryTest, RaycastAllReturnsEveryColliderNearestFirst) {
  auto hits = Physics::RaycastAll(Cell(-3), kVecRight, 20);
  EXPECT_EQ(Names(hits), (Strings{"wall", "character", "brick2", "brick3", "pickup"}));
  ASSERT_EQ(hits.size(), 5u);
  // Distances are to the near faces: the wall's at -0.5 is 2.5 from the start at -3. Distance
  // order puts the character before the bricks although it joined the world last.
  EXPECT_NEAR(hits[0].distance, 2.5f, 1e-4f);
  EXPECT_NEAR(hits[1].distance, 3.7f, 1e-4f);  // capsule side at x = 0.7
  for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_LE(hits[i - 1].distance, hits[i].distance);

  EXPECT_EQ(Names(Physics::RaycastAll(Cell(-3), kVecRight, 20, 1 << kBrickLayer)), (Strings{"brick2", "brick3"}));
  // A limit of 4 admits the character at 3.7 and stops short of brick2 at 4.5.
  EXPECT_EQ(Names(Physics::RaycastAll(Cell(-3), kVecRight, 4.0f)), (Strings{"wall", "character"}));
  EXPECT_TRUE(Physics::RaycastAll(Cell(-3), kVecUp, 20).empty());
}

TEST_F(ArenaQueryTest, SphereCastAllHitsAlongTheSweepAndAtTheStart) {
  auto hits = Physics::SphereCastAll(Cell(1), 0.3f, kVecRight, 3.0f);
  EXPECT_EQ(Names(hits), (Strings{"character", "brick2", "brick3"}));
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].distance, 0.0f);  // overlapping at the start
  // The distance is how far the sphere's centre travels: from x = 1 to 1.2, where its 0.3 radius
  // touches the face at 1.5. The sweep ends at x = 4 with its edge at 4.3, so the pickup at 4.7 is
  // not reached.
  EXPECT_NEAR(hits[1].distance, 0.2f, 1e-4f);
  EXPECT_NEAR(hits[1].normal.x, -1.0f, 1e-4f);
  EXPECT_NEAR(hits[1].point.x, 1.5f, 1e-4f);

  // A sweep that passes between two cells misses both bricks with a small radius only.
  EXPECT_EQ(Names(Physics::SphereCastAll({1.5f, 0.1f, -3}, 0.4f, kVecForward, 6, 1 << kBrickLayer)),
            Strings{"brick2"});
  EXPECT_EQ(Names(Physics::SphereCastAll({2.5f, 0.1f, -3}, 0.4f, kVecForward, 6, 1 << kBrickLayer)),
            (Strings{"brick2", "brick3"}));
  // After two units the sphere's front is at z = -3 + 2 + 0.4 = -0.6, just short of the bricks'
  // faces at -0.5.
  EXPECT_EQ(Names(Physics::SphereCastAll({2.5f, 0.1f, -3}, 0.4f, kVecForward, 2, 1 << kBrickLayer)), Strings{});

  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast(Cell(-3), 0.2f, kVecRight, hit, 20));
  EXPECT_EQ(hit.collider, wall);
  EXPECT_NEAR(hit.distance, 2.3f, 1e-4f);
}

}  // namespace
}  // namespace gb

namespace gb {
namespace {

using ShapeScaleTest = test::PhysicsTest;

TEST_F(ShapeScaleTest, ColliderFieldsAndObjectScaleShapeTheQueries) {
  // Capsule along X, 2 long with radius 0.25, on an object stretched twice on Y: the radius
  // takes the larger of the Y and Z scales.
  CapsuleCollider* capsule = Capsule("capsule", {0, 0, 0}, 0.25f, 2.0f);
  capsule->setDirection(0);
  capsule->transform()->setLocalScale({1, 2, 1});
  // Sphere of radius 0.5 centred one unit above its object, scaled by 3.
  SphereCollider* sphere = Sphere("sphere", {10, 0, 0}, 0.5f);
  sphere->setCenter({0, 1, 0});
  sphere->transform()->setLocalScale(Vec3(3));
  struct Case {
    Vec3 probe;
    Collider* expected;
  };
  // Probes of radius zero act as points placed just inside and just outside a surface. The capsule
  // ends at x = 1 and its side is at y = 0.25 * 2 = 0.5. The sphere's centre offset is scaled as
  // well, to y = 3, and its radius to 1.5, so it spans y = 1.5 to 4.5.
  const Case cases[] = {
      {{0.99f, 0, 0}, capsule},    {{1.01f, 0, 0}, nullptr},   {{0, 0.49f, 0}, capsule},
      {{0, 0.51f, 0}, nullptr},    {{10, 4.49f, 0}, sphere},   {{10, 4.51f, 0}, nullptr},
      {{10, 1.6f, 0}, sphere},     {{10, 1.4f, 0}, nullptr},
  };
  for (const auto& c : cases) {
    auto found = Physics::OverlapSphere(c.probe, 0.0f);
    EXPECT_EQ(found.empty() ? nullptr : found.front(), c.expected)
        << c.probe.x << ", " << c.probe.y << ", " << c.probe.z;
  }
  Bounds b = sphere->bounds();
  EXPECT_NEAR(b.center.y, 3.0f, 1e-5f);
  EXPECT_NEAR(b.extents.x, 1.5f, 1e-5f);
  EXPECT_TRUE(b.Contains({10, 4.4f, 0}));

  // An invalid axis is refused with an error in the log, and the earlier direction stays in force.
  capsule->setDirection(3);
  EXPECT_EQ(capsule->direction(), 0);
  EXPECT_TRUE(runtime.log().Contains(LogLevel::Error, "direction must be 0 (X), 1 (Y) or 2 (Z)"));
}

}  // namespace
}  // namespace gb
