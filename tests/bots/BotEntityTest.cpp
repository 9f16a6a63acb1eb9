/*
 * Tests how a bot finds paths, tells obstacles from targets, plants bombs and is shared between
 * the peers of a simulated arena. A test lays out a grid, adds players so that there is a master
 * client, spawns the bot there and steps a few frames before it asks anything. Tests of single
 * rules call the bot's brain directly, inside the owning peer's Scope. Longer ones let the bot run
 * for simulated seconds and watch deaths, bricks and the view ids of its bombs.
 */
#include <gtest/gtest.h>

#include <set>

#include "arena/BombEntity.h"
#include "arena/BrickEntity.h"
#include "arena/CharacterEntity.h"
#include "arena/GameplayManager.h"
#include "bots/BotAutoPlayer.h"
#include "bots/BotEntity.h"
#include "net/DeathMatchNetworkGameRule.h"
#include "net/TeamDeathMatchNetworkGameRule.h"
#include "net/replication/PhotonViewExt.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/net/NetworkClient.h"
#include "tests/arena/FakeGameManager.h"
#include "tests/bots/BotFixture.h"

namespace gb::test {
namespace {

// Map rows are read from above: in an H-row grid, row r is world z = H - 1 - r.
class BotEntityTest : public BotFixture {
 protected:
  // Runs one waypoint search of the master's bot from where it stands, with `bomb` known (or
  // none), its decision routine stopped; answers the path.
  std::vector<Vec3> Search(std::int32_t botId, BombEntity* bomb) {
    // Stops the bot's own coroutines first, so that no decision replaces the waypoints while this
    // one search runs. The bomb is set before the search starts, because a known bomb makes it an
    // escape path and null an attack path.
    BotEntity* bot = Bot(arena.Master(), botId);
    {
      auto s = arena.Master().Scope();
      bot->StopAllCoroutines();
      bot->brain().StandStill();
      bot->brain().bomb.Reset(bomb);
      bot->StartCoroutine(bot->brain().WaypointSearch());
    }
    // Stepping happens after the master's scope has ended. The budget is kMaxPathSteps frames plus
    // two spare, and the waypoints are copied only then, since a search still under way would give
    // a path that is too short.
    arena.Step(BotBrain::kMaxPathSteps + 2);
    return {bot->brain().waypoints.begin(), bot->brain().waypoints.end()};
  }

  // Every bomb the master sees planted by `planterViewId`.
  void CollectBombs(std::int32_t planterViewId, std::set<std::int32_t>& seen) {
    // The ids add up in the caller's set. Called once a frame, this counts the distinct bombs over
    // time: a bomb that stands for many frames is entered once, and one that is gone by now stays
    // counted.
    ArenaPeer& master = arena.Master();
    auto s = master.Scope();
    for (BombEntity* b : master.rt->scenes().FindObjectsOfType<BombEntity>())
      if (b->planterViewId() == planterViewId) seen.insert(b->GetComponent<NetworkView>()->viewId());
  }
};

// One corridor and the exact path expected in it. `start` is the bot's cell and, when there is a
// bomb, the bomb's cell too; the path does not include it.
struct SearchCase {
  const char* what;
  std::vector<std::string> grid;
  Vec3 start;
  int bombRange;  // -1: an attack path, no bomb
  std::vector<Vec3> path;
};

// Both ends belong to the line: Line(2, 9, 1) has eight points, Line(2, 2, 1) has one, and a toX
// below fromX gives none.
std::vector<Vec3> Line(int fromX, int toX, float z) {
  std::vector<Vec3> points;
  for (int x = fromX; x <= toX; ++x) points.emplace_back(x, 0, z);
  return points;
}

// Twelve rows, so row 1 is z = 10: two open cells at x = 1 and 2, then a shaft at x = 2 from z = 9
// down to z = 1. A bot that starts at (1, 0, 10) has a single way to go, round the corner and
// down.
std::vector<std::string> Bend() {
  std::vector<std::string> rows = {"####", "#..#"};
  for (int i = 0; i < 9; ++i) rows.push_back("##.#");
  rows.push_back("####");
  return rows;
}

class BotSearchTest : public BotEntityTest, public ::testing::WithParamInterface<SearchCase> {};

// Corridors make the random walk deterministic.
INSTANTIATE_TEST_SUITE_P(
    Paths, BotSearchTest,
    ::testing::Values(
        // The brick's face is at x = 9.5: a reach of 1 touches it from x = 9 only.
        SearchCase{"attack path stops beside a brick",
                   {"#############", "#.........*.#", "#############"}, Vec3(1, 0, 1), -1, Line(2, 9, 1)},
        SearchCase{"a brick in the way ends the path before its fifth point",
                   {"######", "#..*.#", "######"}, Vec3(1, 0, 1), -1, Line(2, 2, 1)},
        SearchCase{"an escape path on the bomb's line within reach runs its 10 points",
                   {"##############", "#............#", "##############"}, Vec3(1, 0, 1), 9, Line(2, 11, 1)},
        SearchCase{"an escape path off the line after 2 points still walks to its fifth",
                   Bend(), Vec3(1, 0, 10), 9,
                   {Vec3(2, 0, 10), Vec3(2, 0, 9), Vec3(2, 0, 8), Vec3(2, 0, 7), Vec3(2, 0, 6)}}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return "Case" + std::to_string(info.index); });

// Without a bomb, a target in reach ends the path at once: with the brick at x = 10 after eight
// points, with the brick at x = 3 after one. With a bomb at the start, the straight corridor never
// leaves its line and the path gets all ten points. In the bend, the second point (2, 0, 9) is
// already off the line, yet the path goes on to its fifth.
TEST_P(BotSearchTest, EndsBesideATargetOrOffTheBlastOnlyFromTheFifthPoint) {
  const SearchCase& c = GetParam();
  SCOPED_TRACE(c.what);
  UseBotGrid(c.grid);
  arena.AddPlayer("a");
  const std::int32_t bot = SpawnBot(c.start, false);
  arena.Step(2);
  BombEntity* bomb = c.bombRange >= 0 ? PlaceBomb(c.start, c.bombRange, kLongBomb) : nullptr;
  arena.Step(2);
  EXPECT_EQ(Search(bot, bomb), c.path);
}

// Ten steps from the centre (12, 0, 12) end at x or z between 2 and 22, while the walls stand at 0
// and 24. Neither a wall nor a brick can cut the path short, so its length must be ten. The walk
// is random, hence three runs.
TEST_F(BotEntityTest, AttackPathOnAnOpenFieldHasTenPoints) {
  UseBotGrid(OpenGrid(25));
  arena.AddPlayer("a");
  const std::int32_t bot = SpawnBot(Vec3(12, 0, 12), false);
  arena.Step(2);
  for (int run = 0; run < 3; ++run) {
    std::vector<Vec3> path = Search(bot, nullptr);
    ASSERT_EQ(path.size(), 10u);
    // Starts at the bot's own cell, so that the first step is measured too.
    Vec3 previous(12, 0, 12);
    for (const Vec3& p : path) {
      EXPECT_FLOAT_EQ(glm::distance(p, previous), 1.0f) << "one grid step at a time";
      previous = p;
    }
    // path[1] is the second step; it can equal the start only if that step undid the first.
    EXPECT_NE(path[1], Vec3(12, 0, 12)) << "the path never turns straight back";
  }
}

// One scene serves all probes: brick at (2, 2), bomb at (4, 1), the other player's character at
// (6, 3) and the asking bot at (6, 1), given as x and z. A probe takes a start point, a direction
// and a reach in cells, and the start need not be where the bot stands. When moving anything here,
// check the probes in the other rows and columns as well.
TEST_F(BotEntityTest, ProbesTellWallsBricksBombsAndTargetsApart) {
  UseBotGrid({"#########", "#.......#", "#.*.....#", "#.......#", "#########"});  // brick at (2, 2)
  ArenaPeer& a = arena.AddPlayer("a");
  ArenaPeer& b = arena.AddPlayer("b");
  const std::int32_t player = ReadyCharacter(b, Vec3(6, 0, 3), CharacterStats{});
  const std::int32_t botId = SpawnBot(Vec3(6, 0, 1), false);
  BombEntity* bomb = PlaceBomb(Vec3(4, 0, 1), 1, kLongBomb);
  arena.Step(3);
  BotEntity* bot = Bot(a, botId);
  auto s = a.Scope();
  const BotBrain& brain = bot->brain();
  const Vec3 left(-1, 0, 0), right(1, 0, 0), forward(0, 0, 1), back(0, 0, -1);

  EXPECT_TRUE(brain.IsNearWallOrBrickOrBomb(Vec3(1, 0, 1), left, 1)) << "wall";
  EXPECT_TRUE(brain.IsNearWallOrBrickOrBomb(Vec3(3, 0, 2), left, 1)) << "standing brick";
  EXPECT_TRUE(brain.IsNearWallOrBrickOrBomb(Vec3(3, 0, 1), right, 1)) << "bomb";
  EXPECT_FALSE(brain.IsNearWallOrBrickOrBomb(Vec3(5, 0, 3), right, 1)) << "a character does not block";
  EXPECT_FALSE(brain.IsNearWallOrBrickOrBomb(Vec3(4, 0, 2), right, 1)) << "open cell";

  EXPECT_FALSE(brain.IsNearBrickOrPlayer(Vec3(4, 0, 2), left, 1)) << "brick two cells away, reach 1";
  EXPECT_TRUE(brain.IsNearBrickOrPlayer(Vec3(4, 0, 2), left, 2)) << "brick two cells away, reach 2";
  EXPECT_TRUE(brain.IsNearBrickOrPlayer(Vec3(4, 0, 3), right, 2)) << "a living enemy";
  // This probe starts in the bomb's cell and reaches x = 7, past the bot at x = 6, so neither of
  // the two may count as a target.
  EXPECT_FALSE(brain.IsNearBrickOrPlayer(Vec3(4, 0, 1), right, 3)) << "a bomb is no target";
  EXPECT_FALSE(brain.IsNearBrickOrPlayer(Vec3(6, 0, 2), back, 1)) << "the bot itself is no target";
  BombEntity* found = nullptr;
  EXPECT_TRUE(brain.IsNearBomb(Vec3(3, 0, 1), right, found, 1));
  EXPECT_EQ(found, bomb);
  // `found` still holds the bomb from the call before, so the null below shows that a miss clears
  // it.
  EXPECT_FALSE(brain.IsNearBomb(Vec3(3, 0, 2), right, found, 1));
  EXPECT_EQ(found, nullptr);

  // The deaths come last because the probes above need the brick and the character alive. The
  // probes that follow repeat earlier positions, so the dead state alone changes the answer.
  a.Character(player)->setIsDead(true);
  EXPECT_FALSE(brain.IsNearBrickOrPlayer(Vec3(4, 0, 3), right, 2)) << "a dead character is no target";
  BrickAt(a, Vec3(2, 0, 2))->setIsDead(true);
  EXPECT_FALSE(brain.IsNearWallOrBrickOrBomb(Vec3(3, 0, 2), left, 1)) << "broken brick";
  EXPECT_FALSE(brain.IsNearBrickOrPlayer(Vec3(3, 0, 2), left, 1)) << "broken brick";

  std::vector<Vec3> free;
  EXPECT_TRUE(brain.FindDirectionToGo(Vec3(1, 0, 3), free, back));
  EXPECT_EQ(free, std::vector<Vec3>{right}) << "left and forward are walls, back is excepted";
  (void)forward;
}

// The seeker is in team 1 throughout. The probe starts at x = 3, between the two bots, and looks
// right with a reach of 1, so it can meet only the other bot at x = 4.
TEST_F(BotEntityTest, TeammatesAreNoTargetsInTeamPlay) {
  UseBotGrid(OpenGrid(9));
  ArenaPeer& a = arena.AddPlayer("a");
  const std::int32_t seeker = SpawnBot(Vec3(2, 0, 2), false, "Seeker", 1);
  const std::int32_t other = SpawnBot(Vec3(4, 0, 2), false, "Other", 1);
  arena.Step(2);
  auto s = a.Scope();
  // Both bots must stay in their cells for the probe, so their routines are stopped and they are
  // told to stand still.
  for (std::int32_t id : {seeker, other}) {
    Bot(a, id)->StopAllCoroutines();
    Bot(a, id)->brain().StandStill();
  }
  TeamDeathMatchNetworkGameRule team;
  DeathMatchNetworkGameRule ffa;
  auto* manager = GameObject::Create("Match")->AddComponent<FakeGameManager>();
  struct Case {
    const char* what;
    BaseNetworkGameRule* rule;
    std::uint8_t otherTeam;
    bool target;
  };
  // The first and last case have the same teams and differ only in the rule, which shows that the
  // team number matters in team play alone.
  for (const Case& k : {Case{"teammate", &team, 1, false}, Case{"enemy team", &team, 2, true},
                        Case{"free for all", &ffa, 1, true}}) {
    SCOPED_TRACE(k.what);
    manager->rule = k.rule;
    Bot(a, other)->setPlayerTeam(k.otherTeam);
    EXPECT_EQ(Bot(a, seeker)->brain().IsNearBrickOrPlayer(Vec3(3, 0, 2), Vec3(1, 0, 0), 1), k.target);
  }
}

TEST_F(BotEntityTest, CanHitBombOnlyOnItsLinesWithinReach) {
  UseBotGrid(OpenGrid(13));
  arena.AddPlayer("a");
  BombEntity* bomb = PlaceBomb(Vec3(5, 0, 5), 1, kLongBomb);  // reach 2
  arena.Step(2);
  auto s = arena.Master().Scope();
  struct Case {
    Vec3 position;
    bool hit;
  };
  // Two cells away along x or z is still hit, three cells is not. (6, 6) is close by but shares
  // neither row nor column with the bomb at (5, 5).
  for (Case c : {Case{{5, 0, 5}, true}, Case{{5, 0, 7}, true}, Case{{3, 0, 5}, true}, Case{{5, 0, 8}, false},
                 Case{{6, 0, 6}, false}, Case{{8, 0, 5}, false}}) {
    SCOPED_TRACE(testing::Message() << c.position.x << "," << c.position.z);
    EXPECT_EQ(BotBrain::CanHitBomb(c.position, bomb), c.hit);
  }
  EXPECT_FALSE(BotBrain::CanHitBomb(Vec3(5, 0, 5), nullptr));
}

// The bot starts in the middle of a field with four bricks near the corners and lives through 20
// simulated seconds. It has to drop a bomb, get off its lines and come back for the next one at
// least twice.
TEST_F(BotEntityTest, BotPlantsEscapesAndSurvivesItsOwnBombs) {
  UseBotGrid({"#############", "#...........#", "#.*.......*.#", "#...........#", "#...........#",
              "#...........#", "#...........#", "#...........#", "#...........#", "#...........#",
              "#.*.......*.#", "#...........#", "#############"});
  arena.AddPlayer("a");
  const std::int32_t botId = SpawnBot(Vec3(6, 0, 6), true);
  std::set<std::int32_t> bombs;
  bool everDead = false;
  for (int frame = 0; frame < static_cast<int>(20 / kFrame); ++frame) {
    arena.Step();
    CollectBombs(botId, bombs);
    // Looked at in each frame, since a death followed by a respawn would not show at the end.
    // dieCount is checked as well, for a death that falls between two looks.
    everDead = everDead || Bot(arena.Master(), botId)->isDead();
  }
  EXPECT_GE(bombs.size(), 3u) << "plants again once its bomb is gone";
  EXPECT_FALSE(everDead);
  EXPECT_EQ(Bot(arena.Master(), botId)->dieCount(), 0);
}

TEST_F(BotEntityTest, BotsGoForBricksAndCharacters) {
  UseBotGrid({"#########", "#.*.*.*.#", "#.......#", "#*.....*#", "#.......#", "#*.....*#", "#.......#",
              "#.*.*.*.#", "#########"});
  ArenaPeer& a = arena.AddPlayer("a");
  ArenaPeer& b = arena.AddPlayer("b");
  const std::int32_t player = ReadyCharacter(b, Vec3(4, 0, 2), CharacterStats{});
  SpawnBot(Vec3(4, 0, 4), true);
  // The cells of the '*' in the grid above, with z = 8 - row: row 1 gives z = 7 and row 7 gives z
  // = 1. The list has to change together with the grid.
  const std::vector<Vec3> bricks = {{2, 0, 7}, {4, 0, 7}, {6, 0, 7}, {1, 0, 5}, {7, 0, 5},
                                    {1, 0, 3}, {7, 0, 3}, {2, 0, 1}, {4, 0, 1}, {6, 0, 1}};
  auto broken = [&] {
    int n = 0;
    // A cell where BrickAt finds nothing is not counted as broken; only a brick that is there and
    // dead is.
    for (const Vec3& cell : bricks)
      if (BrickEntity* brick = BrickAt(a, cell); brick && brick->isDead()) ++n;
    return n;
  };
  EXPECT_TRUE(arena.StepUntil([&] { return broken() >= 2; }, static_cast<int>(40 / kFrame)));
  // Reads the death count and not the current state, so a death during the wait for the bricks
  // counts too.
  EXPECT_TRUE(arena.StepUntil([&] { return a.Character(player)->dieCount() > 0; }, static_cast<int>(30 / kFrame)))
      << "a player standing in the open is found and blown up";
}

// The corridor is one cell high, so the bot at x = 1 has no way round the bomb at x = 3. It must
// take that bomb as the one it knows and hold back its own until the bomb is gone.
TEST_F(BotEntityTest, BotWaitsForABombItWalkedInto) {
  UseBotGrid({"########", "#......#", "########"});
  arena.AddPlayer("a");
  const std::int32_t botId = SpawnBot(Vec3(1, 0, 1), true);
  BombEntity* foreign = PlaceBomb(Vec3(3, 0, 1), 0, kLongBomb);
  arena.Step(2);
  BotEntity* bot = Bot(arena.Master(), botId);
  {
    auto s = arena.Master().Scope();
    // The routine that is already running has to end first; otherwise two of them would steer the
    // same bot, and the target set here could be replaced.
    bot->StopAllCoroutines();
    bot->brain().targetPosition = Vec3(3, 0, 1);  // walks up to the bomb and is held there
    bot->StartCoroutine(bot->brain().DecisionRoutine());
  }
  arena.StepSeconds(3);
  std::set<std::int32_t> own;
  CollectBombs(botId, own);
  EXPECT_EQ(bot->brain().bomb.get(), foreign);
  EXPECT_TRUE(own.empty()) << "no bomb of its own while the other one stands";
}

// Peer c joins after name and team were set, so it has them only if late joiners are told.
// Afterwards b, which is not the master client, tries to change both, and all three peers must
// keep the old values.
TEST_F(BotEntityTest, NameAndTeamReachEveryPeerAndLateJoinersFromTheMasterOnly) {
  UseBotGrid(OpenGrid(13));
  ArenaPeer& a = arena.AddPlayer("a");
  ArenaPeer& b = arena.AddPlayer("b");
  const std::int32_t botId = SpawnBot(Vec3(5, 0, 5), true, "Robo", 2);
  arena.Step(5);
  ArenaPeer& c = arena.AddPlayer("c");
  arena.Step(5);
  for (ArenaPeer* p : {&a, &b, &c}) {
    SCOPED_TRACE(p->nickname);
    BotEntity* bot = Bot(*p, botId);
    ASSERT_NE(bot, nullptr);
    EXPECT_EQ(bot->playerName(), "Robo");
    EXPECT_EQ(bot->playerTeam(), 2);
    EXPECT_TRUE(bot->IsBot());
  }
  {
    auto s = b.Scope();
    BotEntity* bot = Bot(b, botId);
    bot->setPlayerName("Mine");  // not the master client: refused
    // Sends the messages without going through the setters, so the refusal has to come from the
    // peers that receive them.
    PhotonViewExt::AllRPC(bot->photonView(), &BotEntity::RpcUpdateBotName, std::string("Spoof"));
    PhotonViewExt::AllRPC(bot->photonView(), &BotEntity::RpcUpdateBotTeam, std::uint8_t{1});
  }
  arena.Step(5);
  for (ArenaPeer* p : {&a, &b, &c}) {
    SCOPED_TRACE(p->nickname);
    EXPECT_EQ(Bot(*p, botId)->playerName(), "Robo");
    EXPECT_EQ(Bot(*p, botId)->playerTeam(), 2);
  }
}

TEST_F(BotEntityTest, NewMasterClientRespawnsTheBotButRunsNoDecisions) {
  UseBotGrid(OpenGrid(13));
  ArenaPeer& a = arena.AddPlayer("a");
  ArenaPeer& b = arena.AddPlayer("b");
  // Spawned with a bomb to plant, so that finding none at the end is not just for want of one.
  const std::int32_t botId = SpawnBot(Vec3(5, 0, 5), true);
  arena.Step(5);
  EXPECT_TRUE(Bot(a, botId)->runsDecisions());
  EXPECT_FALSE(Bot(b, botId)->runsDecisions());
  {
    auto s = a.Scope();
    a.net().LeaveRoom();
  }
  ASSERT_TRUE(arena.StepUntil([&] { auto s = b.Scope(); return b.net().isMasterClient(); }));
  BotEntity* bot = Bot(b, botId);
  ASSERT_NE(bot, nullptr) << "the bot is a room object and stays";
  {
    auto s = b.Scope();
    // Shortens the wait for the respawn so that it fits into the two seconds allowed below.
    b.Gameplay()->respawnDuration = 0.2f;
    bot->ReceiveDamage(nullptr);
    EXPECT_TRUE(bot->isDead());
  }
  ASSERT_TRUE(arena.StepUntil([&] { return !bot->isDead(); }, static_cast<int>(2 / kFrame)));
  arena.Step(2);
  auto s = b.Scope();
  // The target is as good as the bot's own position and there are no waypoints: after the respawn
  // the bot has nowhere to go and stands still.
  EXPECT_LT(glm::distance(bot->brain().targetPosition, bot->transform()->position()), BotBrain::ReachedTargetDistance);
  EXPECT_TRUE(bot->brain().waypoints.empty());
  std::set<std::int32_t> planted;
  arena.StepSeconds(2);
  CollectBombs(botId, planted);
  EXPECT_TRUE(planted.empty());
}

// Player b is not the master client, but the bombs are looked up on the master by the view id of
// b's character. Finding one there shows that the request made it across.
TEST_F(BotEntityTest, AutoPlayerSteersTheOwnersCharacterAndPlantsThroughTheMaster) {
  UseBotGrid({"#########", "#.......#", "#.*...*.#", "#.......#", "#.......#", "#.......#", "#.*...*.#",
              "#.......#", "#########"});
  arena.AddPlayer("a");
  ArenaPeer& b = arena.AddPlayer("b");
  const std::int32_t id = ReadyCharacter(b, Vec3(4, 0, 4), CharacterStats{});
  {
    auto s = b.Scope();
    b.Character(id)->gameObject()->AddComponent<BotAutoPlayer>();
  }
  std::set<std::int32_t> planted;
  bool moved = false;
  for (int frame = 0; frame < static_cast<int>(8 / kFrame) && planted.empty(); ++frame) {
    arena.Step();
    CollectBombs(id, planted);
    auto s = b.Scope();
    // Half a cell counts as moved, which leaves out small shifts around the start. This runs after
    // the bomb check, so the frame with the first bomb, the last of the loop, is still looked at.
    moved = moved || glm::distance(b.Character(id)->transform()->position(), Vec3(4, 0, 4)) > 0.5f;
  }
  EXPECT_TRUE(moved);
  EXPECT_FALSE(planted.empty());
}

}  // namespace
}  // namespace gb::test
