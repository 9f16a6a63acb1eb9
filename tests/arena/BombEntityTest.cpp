#include <gtest/gtest.h>

#include "arena/BombEntity.h"
#include "arena/BrickEntity.h"
#include "arena/CharacterEntity.h"
#include "net/replication/PhotonViewExt.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/model/Shape.h"
#include "platform/net/NetworkClient.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "tests/arena/ArenaGridFixture.h"

namespace gb::test {
namespace {

using Cells = std::multiset<ArenaGridFixture::Cell>;

// An open 23 x 23 field inside a wall ring: room for a blast at the cap in every direction.
std::vector<std::string> OpenField() {
  std::vector<std::string> rows(23, "#" + std::string(21, '.') + "#");
  rows.front() = rows.back() = std::string(23, '#');
  return rows;
}

class BombEntityTest : public ArenaGridFixture {
 protected:
  // Explodes the bomb on the master client and steps until every peer shows its flames.
  void ExplodeAndShow(BombEntity* bomb) {
    {
      auto s = arena.Master().Scope();
      bomb->Explode();
    }
    arena.Step(3);
  }
};

TEST_F(BombEntityTest, BlastReachesRangePlusOneCellsEachWayOnEveryPeer) {
  UseGrid(OpenField());
  ArenaPeer& a = arena.AddPlayer("a");
  ArenaPeer& b = arena.AddPlayer("b");
  struct Case {
    int range;
    int reach;
  };
  for (Case c : {Case{0, 1}, Case{9, 10}}) {
    SCOPED_TRACE(c.range);
    BombEntity* bomb = PlaceBomb({11, 0, 11}, c.range);
    arena.Step(2);
    ExplodeAndShow(bomb);
    Cells expected{{11, 11}};
    for (int i = 1; i <= c.reach; ++i) {
      expected.insert({11, 11 + i});
      expected.insert({11 + i, 11});
      expected.insert({11, 11 - i});
      expected.insert({11 - i, 11});
    }
    EXPECT_EQ(Flames(a), expected);
    EXPECT_EQ(Flames(b), expected);
    arena.StepSeconds(2.2f);  // flames gone, the bomb removed everywhere
    EXPECT_TRUE(Flames(b).empty());
    auto s = b.Scope();
    EXPECT_TRUE(b.rt->scenes().FindObjectsOfType<BombEntity>().empty());
  }
}

TEST_F(BombEntityTest, StandingBricksEndTheirDirectionAndWallsBlockIt) {
  // The bomb at (2, 2): a brick ahead with another behind it, a wall to the right, a brick
  // two cells back, open to the left.
  UseGrid({"#######",
           "##*####",
           "##*####",
           "#..#..#",
           "##.####",
           "##*####",
           "#######"});
  ArenaPeer& a = arena.AddPlayer("a");
  ArenaPeer& b = arena.AddPlayer("b");

  struct Case {
    const char* bombTemplate;
    Cells burning;
    std::vector<Vec3> broken;
    std::vector<Vec3> standing;
  };
  const Case cases[] = {
      {ArenaScenario::kBombTemplate,
       {{2, 3}, {2, 4}, {2, 2}, {2, 1}, {1, 3}},
       {{2, 0, 4}, {2, 0, 1}},
       {{2, 0, 5}}},
      // Through bricks: the brick behind the first burns too (the one before was broken by
      // the first blast and lets it pass anyway).
      {ArenaGridFixture::kThroughBomb,
       {{2, 3}, {2, 4}, {2, 5}, {2, 2}, {2, 1}, {1, 3}},
       {{2, 0, 4}, {2, 0, 5}, {2, 0, 1}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bombTemplate);
    BombEntity* bomb = PlaceBomb({2, 0, 3}, 2, c.bombTemplate);
    arena.Step(2);
    ExplodeAndShow(bomb);
    EXPECT_EQ(Flames(a), c.burning);
    EXPECT_EQ(Flames(b), c.burning);
    for (const Vec3& cell : c.broken) {
      EXPECT_TRUE(BrickAt(a, cell)->isDead()) << cell.x << "," << cell.z;
      EXPECT_TRUE(BrickAt(b, cell)->isDead()) << cell.x << "," << cell.z;
    }
    for (const Vec3& cell : c.standing) EXPECT_FALSE(BrickAt(b, cell)->isDead()) << cell.x << "," << cell.z;
    arena.StepSeconds(2.2f);
  }
  // A broken brick collapses: after its delay its renderers are hidden on every peer.
  for (ArenaPeer* p : {&a, &b}) {
    auto s = p->Scope();
    BrickEntity* brick = BrickAt(*p, {2, 0, 4});
    EXPECT_TRUE(brick->isRendererDisabled());
    for (Shape* shape : brick->gameObject()->GetComponentsInChildren<Shape>(true)) EXPECT_FALSE(shape->enabled());
    EXPECT_FALSE(brick->GetComponent<Collider>()->enabled());
  }
}

TEST_F(BombEntityTest, ChainedBombsExplodeOnceEachInTheirOwnBlast) {
  UseGrid(OpenField());
  ArenaPeer& a = arena.AddPlayer("a");
  ArenaPeer& b = arena.AddPlayer("b");
  // A sets off B (two cells right) and C (two cells ahead); B's blast also reaches C.
  BombEntity* first = PlaceBomb({11, 0, 11}, 1);
  BombEntity* second = PlaceBomb({13, 0, 11}, 1);
  BombEntity* third = PlaceBomb({13, 0, 13}, 1);
  arena.Step(2);
  ExplodeAndShow(first);
  {
    auto s = a.Scope();
    EXPECT_TRUE(second->Exploded());
    EXPECT_TRUE(third->Exploded());
  }
  // Three blasts of 9 cells each: every bomb's cell burns in its own blast, and in each blast
  // that reached it (the first reached the second and third only through the chain).
  const Cells flames = Flames(b);
  EXPECT_EQ(flames.size(), 27u);
  EXPECT_EQ(flames.count({11, 11}), 2u);  // its own blast and the second's (two cells left)
  EXPECT_EQ(flames.count({13, 11}), 3u);  // the first's, its own, and the third's (two back)
  EXPECT_EQ(flames.count({13, 13}), 2u);  // the second's and its own
  EXPECT_EQ(b.LogLines("Dropped RpcExplode"), 0);
}

TEST_F(BombEntityTest, ACharacterOnTwoBurningCellsLosesOneHeart) {
  UseGrid(OpenField());
  ArenaPeer& a = arena.AddPlayer("a");
  ArenaPeer& b = arena.AddPlayer("b");
  const std::int32_t victim = ReadyCharacter(b, {12.5f, 0, 11}, CharacterStats{0, 0, 2, 0, false});
  BombEntity* bomb = PlaceBomb({11, 0, 11}, 3);
  arena.Step(2);
  ExplodeAndShow(bomb);
  for (ArenaPeer* p : {&a, &b}) {
    CharacterEntity* c = p->Character(victim);
    EXPECT_EQ(c->addStats().heart, 1);
    EXPECT_TRUE(c->isInvincible());
    EXPECT_FALSE(c->isDead());
  }
}

TEST_F(BombEntityTest, TheFuseRunsOnOutAfterTheMasterClientLeaves) {
  // The bomb at (2, 1) with range 1; a brick two cells to its right.
  UseGrid({"######",
           "#....#",
           "#...*#",
           "######"});
  ArenaPeer& a = arena.AddPlayer("a");
  ArenaPeer& b = arena.AddPlayer("b");
  PlaceBomb({2, 0, 1}, 1);
  arena.Step(5);
  {
    auto s = a.Scope();
    a.net().LeaveRoom();
  }
  ASSERT_TRUE(arena.StepUntil([&] { auto s = b.Scope(); return b.net().isMasterClient(); }));
  EXPECT_TRUE(Flames(b).empty());
  arena.StepSeconds(2.0f);
  // The new master client exploded it with the range it was sent.
  EXPECT_EQ(Flames(b), (Cells{{2, 1}, {2, 2}, {3, 1}, {4, 1}, {1, 1}}));
  EXPECT_TRUE(BrickAt(b, {4, 0, 1})->isDead());
}

TEST_F(BombEntityTest, SpoofedExplosionsAndUpdatesFromAnotherPeerAreDropped) {
  UseGrid({"#######",
           "#.....#",
           "#.*...#",
           "#######"});
  ArenaPeer& a = arena.AddPlayer("a");
  ArenaPeer& b = arena.AddPlayer("b");
  ArenaPeer& c = arena.AddPlayer("c");
  BombEntity* onMaster = PlaceBomb({4, 0, 1}, 0);
  arena.Step(3);
  const std::int32_t bombId = [&] { auto s = a.Scope(); return onMaster->GetComponent<NetworkView>()->viewId(); }();
  {
    // Peer b forges the master client's messages.
    auto s = b.Scope();
    NetworkView* bombView = b.net().FindView(bombId);
    ASSERT_NE(bombView, nullptr);
    ValueArray cells{Value(ToWire(Vec3(1, 0, 1)))};
    PhotonViewExt::AllRPC(bombView, &BombEntity::RpcExplode, cells);
    PhotonViewExt::AllRPC(bombView, &BombEntity::RpcUpdateAddBombRange, 7);
    BrickEntity* brick = BrickAt(b, {2, 0, 1});
    PhotonViewExt::AllRPC(brick->GetComponent<NetworkView>(), &BrickEntity::RpcUpdateIsRendererDisabled, true);
    PhotonViewExt::AllRPC(brick->GetComponent<NetworkView>(), &BrickEntity::RpcUpdateIsDead, true);
    PhotonViewExt::AllRPC(brick->GetComponent<NetworkView>(), &BrickEntity::RpcIsDeadChanged, true);
  }
  arena.Step(5);
  for (ArenaPeer* p : {&a, &b, &c}) {
    EXPECT_TRUE(Flames(*p).empty());
    BrickEntity* brick = BrickAt(*p, {2, 0, 1});
    auto s = p->Scope();
    EXPECT_FALSE(brick->isDead());
    EXPECT_FALSE(brick->isRendererDisabled());
    for (Shape* shape : brick->gameObject()->GetComponentsInChildren<Shape>(true)) EXPECT_TRUE(shape->enabled());
    auto* bomb = p->net().FindView(bombId)->GetComponent<BombEntity>();
    EXPECT_EQ(bomb->addBombRange(), 0);
  }
  const std::string sender = "from actor " + std::to_string(b.actorNr());
  EXPECT_GE(a.LogLines("Dropped RpcExplode on view " + std::to_string(bombId) + " " + sender), 1);
  EXPECT_GE(c.LogLines("Dropped RpcUpdateIsRendererDisabled"), 1);
  EXPECT_GE(c.LogLines("Dropped RpcIsDeadChanged"), 1);
}

TEST_F(BombEntityTest, AKickedBombSlidesUntilACharacterOrBombStopsItButKeepsPushingAWall) {
  // Lanes: characters at z = 1, bombs at z = 3, a wall at (7, 4).
  UseGrid({"############",
           "#......#...#",
           "#..........#",
           "#..........#",
           "#..........#",
           "############"});
  ArenaPeer& a = arena.AddPlayer("a");
  ArenaPeer& b = arena.AddPlayer("b");
  const std::int32_t kicker = ReadyCharacter(a, {1, 0, 1}, CharacterStats{0, 0, 0, 0, true});
  const std::int32_t stopper = ReadyCharacter(b, {8, 0, 1}, CharacterStats{});
  PlaceBomb({8, 0, 3}, 0, kLongBomb);  // the obstacle in the bombs' lane
  arena.Step(2);

  struct Case {
    const char* what;
    float z;
    float stopBeforeX;  // the kicked bomb ends short of this
    bool stops;         // its direction is cleared
  };
  const Case cases[] = {{"another character", 1, 8, true}, {"another bomb", 3, 8, true}, {"a wall", 4, 7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BombEntity* bomb = PlaceBomb({2, 0, c.z}, 0, kLongBomb);
    arena.Step(2);
    {
      auto s = arena.Master().Scope();
      bomb->Kick(arena.Master().Character(kicker)->viewId(), 1, 0);
    }
    // Half a second at 5 units per second brings it to the obstacle; it then stays.
    arena.StepSeconds(1.2f);
    auto s = a.Scope();
    const float x = bomb->transform()->position().x;
    EXPECT_GT(x, 5.5f);
    EXPECT_LT(x, c.stopBeforeX - 0.5f);
    EXPECT_EQ(bomb->dirX() == 0, c.stops);
    EXPECT_EQ(bomb->kickerViewId(), kicker);
    a.net().Destroy(bomb->gameObject());  // out of the way before the next case
  }
  (void)stopper;
}

TEST_F(BombEntityTest, CharactersOnANewBombWalkOffItAndACellWithABombTakesNoOther) {
  UseGrid({"#########",
           "#.......#",
           "#.......#",
           "#########"});
  ArenaPeer& a = arena.AddPlayer("a");
  const std::int32_t planter = ReadyCharacter(a, {3, 0, 1}, CharacterStats{});
  BombEntity* bomb = PlaceBomb({3, 0, 1}, 0, kLongBomb, planter);
  arena.Step(2);
  auto s = a.Scope();
  CharacterEntity* character = a.Character(planter);
  ASSERT_EQ(bomb->ignoredCharacters().size(), 1u);
  EXPECT_EQ(bomb->ignoredCharacters().front().get(), character);
  EXPECT_TRUE(Physics::GetIgnoreCollision(character->CacheCollider(), bomb->CacheCollider()));
  EXPECT_FALSE(bomb->CacheCollider()->isTrigger());  // solid for everyone else

  MoveCharacter(planter, {5, 0, 2});
  arena.Step(2);
  EXPECT_TRUE(bomb->ignoredCharacters().empty());
  EXPECT_FALSE(Physics::GetIgnoreCollision(character->CacheCollider(), bomb->CacheCollider()));

  // The bomb's cell is taken, also where a kicked bomb came to rest off the grid.
  struct Case {
    Vec3 bombAt;
    Vec3 asked;
    bool free;
  };
  for (Case c : {Case{{3, 0, 1}, {3.3f, 0, 0.8f}, false}, Case{{3, 0, 1}, {4, 0, 1}, true},
                 Case{{3.6f, 0, 1}, {4, 0, 1}, false}, Case{{3.6f, 0, 1}, {5, 0, 1}, true}}) {
    SCOPED_TRACE(testing::Message() << c.bombAt.x << " -> " << c.asked.x);
    bomb->transform()->setPosition(c.bombAt);
    EXPECT_EQ(BombEntity::CanPlant(c.asked), c.free);
  }
}

TEST_F(BombEntityTest, ALateJoinerGetsTheRangeAndPlanterOfBombsOnTheMap) {
  UseGrid(OpenField());
  ArenaPeer& a = arena.AddPlayer("a");
  const std::int32_t planter = ReadyCharacter(a, {3, 0, 3}, CharacterStats{});
  BombEntity* bomb = PlaceBomb({11, 0, 11}, 4, kLongBomb, planter);
  const std::int32_t bombId = [&] { auto s = a.Scope(); return bomb->GetComponent<NetworkView>()->viewId(); }();
  arena.Step(3);
  ArenaPeer& late = arena.AddPlayer("late");
  ASSERT_TRUE(arena.StepUntil([&] { auto s = late.Scope(); return late.net().FindView(bombId) != nullptr; }));
  arena.Step(3);
  auto s = late.Scope();
  auto* copy = late.net().FindView(bombId)->GetComponent<BombEntity>();
  EXPECT_EQ(copy->addBombRange(), 4);
  EXPECT_EQ(copy->planterViewId(), planter);
  EXPECT_EQ(copy->Planter(), late.Character(planter));
}

}  // namespace
}  // namespace gb::test
