/*
 * Runs networked characters on two or more in-memory peers and checks which peer may change which
 * value and what the others then see. Score, kills, assists and deaths are written by the master
 * client, while name and team are written by the character's owner. A test changes a value inside
 * the scope of one peer, steps the scenario so that the messages travel, and reads the copy with
 * the same view id on another peer. A fake game manager on the master client's side records the
 * calls that characters make to it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "arena/CharacterEntity.h"
#include "net/BaseNetworkGameCharacter.h"
#include "net/DeathMatchNetworkGameRule.h"
#include "platform/engine/GameObject.h"
#include "tests/arena/ArenaScenario.h"
#include "tests/arena/FakeGameManager.h"

namespace gb::test {
namespace {

// A rule that shows only the score as zero while dead.
class ZeroScoreRule : public DeathMatchNetworkGameRule {
 public:
  bool ShowZeroScoreWhenDead() const override { return true; }
};

class NetworkGameCharacterTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, so the scenario exists before A and B join it. A
  // joins first, and the tests rely on A being the master client.
  NetworkGameCharacterTest() : a(s.AddPlayer("A")), b(s.AddPlayer("B")) {}
  // Runs f with the peer's runtime as the current one. The plain auto return type hands back a
  // copy, so a returned name stays valid after the scope has closed.
  template <class F>
  auto In(ArenaPeer& peer, F&& f) {
    auto scope = peer.Scope();
    return f();
  }
  // Spawns a character owned by this peer and steps until it is ready. The view id returned finds
  // the matching copy on every peer.
  std::int32_t Ready(ArenaPeer& owner) {
    std::int32_t id = s.SpawnCharacter(owner, "Scout", "Cap", "Pellet");
    s.WaitUntilReady(id);
    return id;
  }
  ArenaScenario s;
  ArenaPeer& a;
  ArenaPeer& b;
};

TEST_F(NetworkGameCharacterTest, CountersAreWrittenOnlyByTheMasterClientAndRisesAreReported) {
  FakeGameManager* manager = In(a, [] { return GameObject::Create("Match")->AddComponent<FakeGameManager>(); });
  std::int32_t id = Ready(b);
  const std::string tag = std::to_string(id);
  // Drops whatever was recorded during the spawn, so that the comparison below sees calls from the
  // counters alone.
  manager->calls.clear();

  In(a, [&] {
    a.Character(id)->setScore(3);
    a.Character(id)->setScore(5);
    a.Character(id)->setKillCount(2);
    a.Character(id)->setAssistCount(4);
    a.Character(id)->setDieCount(1);
  });
  s.Step(3);
  // A rise is reported as the difference from the value before: 0 to 3 gives +3, then 3 to 5 gives
  // +2. Assists and deaths rose too but add no call, and the comparison covers the whole list,
  // order included.
  EXPECT_EQ(manager->calls, (std::vector<std::string>{"Score:" + tag + "+3", "Score:" + tag + "+2", "Kill:" + tag + "+2"}));
  // B owns this character and still receives its counters from A: owning a character gives no
  // right to write them.
  CharacterEntity* remote = b.Character(id);
  EXPECT_EQ(remote->score(), 5);
  EXPECT_EQ(remote->killCount(), 2);
  EXPECT_EQ(remote->assistCount(), 4);
  EXPECT_EQ(remote->dieCount(), 1);

  manager->calls.clear();
  In(a, [&] {
    a.Character(id)->setScore(0);       // a fall: sent, not reported
    a.Character(id)->setKillCount(2);   // unchanged: nothing
  });
  In(b, [&] { b.Character(id)->setKillCount(40); });  // not the master client: ignored
  s.Step(3);
  EXPECT_TRUE(manager->calls.empty());
  EXPECT_EQ(b.Character(id)->score(), 0);
  // B's 40 must neither stick on B nor reach A, so both peers are checked for the old 2.
  EXPECT_EQ(b.Character(id)->killCount(), 2);
  EXPECT_EQ(a.Character(id)->killCount(), 2);
}

TEST_F(NetworkGameCharacterTest, DisplayedCountersShowZeroWhileDeadOnlyWhereTheRuleSaysSo) {
  ZeroScoreRule rule;
  FakeGameManager* manager = In(a, [] { return GameObject::Create("Match")->AddComponent<FakeGameManager>(); });
  std::int32_t id = Ready(b);
  s.StepSeconds(1.6f);
  In(a, [&] {
    a.Character(id)->setScore(9);
    a.Character(id)->setKillCount(3);
  });
  CharacterEntity* ch = a.Character(id);
  EXPECT_EQ(ch->Score(), 9);  // alive
  // One hit without an attacker is enough to kill here. It raises the death count to 1 and leaves
  // the stored score at 9.
  In(a, [&] { ch->ReceiveDamage(nullptr); });
  ASSERT_TRUE(ch->isDead());
  EXPECT_EQ(ch->Score(), 9);  // dead, but no rule yet
  manager->rule = &rule;
  // Score() is the displayed value and score() the stored one. The rule zeroes the display of the
  // score alone, so kills stay 3 and deaths 1.
  EXPECT_EQ(ch->Score(), 0);
  EXPECT_EQ(ch->KillCount(), 3);
  EXPECT_EQ(ch->DieCount(), 1);
  // The score row is built from the displayed numbers: it carries a score of 0, not 9, while the
  // character is dead.
  EXPECT_EQ(In(a, [&] { return ch->ToScore(); }),
            (NetworkGameScore{id, "B", 0, 0, 3, 0, 1}));
  In(a, [&] { ch->ServerRespawn(false); });
  EXPECT_FALSE(ch->isDead());
  // The 9 returns with the respawn, which shows that death hid the stored score and did not
  // overwrite it.
  EXPECT_EQ(ch->Score(), 9);
}

TEST_F(NetworkGameCharacterTest, RankingPutsHigherScoresFirstThenLowerViewIds) {
  ArenaPeer& c = s.AddPlayer("C");
  std::vector<std::int32_t> ids{Ready(a), Ready(b), Ready(c)};
  // Sorted so that ids[0] is the lowest view id, whatever ids the spawns were given.
  std::sort(ids.begin(), ids.end());
  In(a, [&] {
    a.Character(ids[1])->setScore(5);
    a.Character(ids[0])->setScore(5);
    a.Character(ids[2])->setScore(7);
  });
  // The tied pair starts in the wrong order, ids[1] before ids[0], so the sort has to swap it.
  // Scores of 5, 5 and 7 for ids[0], ids[1] and ids[2] must give the order 2, 0, 1.
  std::vector<BaseNetworkGameCharacter*> ranking{a.Character(ids[1]), a.Character(ids[0]), a.Character(ids[2])};
  std::sort(ranking.begin(), ranking.end(),
            [](auto* x, auto* y) { return x->CompareTo(*y) < 0; });
  EXPECT_EQ(ranking[0]->viewId(), ids[2]);
  EXPECT_EQ(ranking[1]->viewId(), ids[0]);
  EXPECT_EQ(ranking[2]->viewId(), ids[1]);
}

TEST_F(NetworkGameCharacterTest, NameAndTeamComeFromTheOwnerAndOnlyTheOwnerChangesThem) {
  std::int32_t id = Ready(b);
  EXPECT_EQ(In(a, [&] { return a.Character(id)->playerName(); }), "B");
  EXPECT_EQ(In(a, [&] { return a.Character(id)->playerTeam(); }), 0);

  // A is the master client, yet that does not help here: unlike the counters, name and team obey
  // the owner.
  In(a, [&] {
    a.Character(id)->setPlayerName("Mallory");
    a.Character(id)->setPlayerTeam(2);
  });
  s.Step(4);
  EXPECT_EQ(In(b, [&] { return b.Character(id)->playerName(); }), "B");
  EXPECT_EQ(In(b, [&] { return b.Character(id)->playerTeam(); }), 0);

  In(b, [&] {
    b.Character(id)->setPlayerName("Bea");
    b.Character(id)->setPlayerTeam(2);
  });
  s.Step(4);
  EXPECT_EQ(In(a, [&] { return a.Character(id)->playerName(); }), "Bea");
  EXPECT_EQ(In(a, [&] { return a.Character(id)->playerTeam(); }), 2);
  // Goes from team 2 straight to team 1, without passing through 0, the value for no team.
  In(b, [&] { b.Character(id)->setPlayerTeam(1); });  // a switch
  s.Step(4);
  EXPECT_EQ(In(a, [&] { return a.Character(id)->playerTeam(); }), 1);
  In(b, [&] { b.Character(id)->setPlayerTeam(0); });  // leaves the team
  s.Step(4);
  EXPECT_EQ(In(a, [&] { return a.Character(id)->playerTeam(); }), 0);
  EXPECT_EQ(In(b, [&] { return b.Character(id)->playerTeam(); }), 0);
}

TEST_F(NetworkGameCharacterTest, TeamObjectsShowTheOwnersTeamAndTheManagerHearsEveryFrame) {
  std::int32_t id = Ready(b);
  FakeGameManager* manager = In(a, [] { return GameObject::Create("Match")->AddComponent<FakeGameManager>(); });
  CharacterEntity* ch = a.Character(id);
  GameObject *none, *teamA, *teamB;
  // The three objects exist in A's scene alone, under A's copy of B's character. They follow the
  // team that A has received, 0 at first and 2 later, and one group is active at a time.
  In(a, [&] {
    none = GameObject::Create("None", ch->transform());
    teamA = GameObject::Create("A", ch->transform());
    teamB = GameObject::Create("B", ch->transform());
    ch->noTeamObjects = {Ref<GameObject>(none)};
    ch->teamAObjects = {Ref<GameObject>(teamA)};
    ch->teamBObjects = {Ref<GameObject>(teamB)};
    ch->RegisterNetworkGameManager(manager);
  });
  s.Step(2);
  EXPECT_TRUE(none->activeSelf());
  EXPECT_FALSE(teamA->activeSelf());
  EXPECT_FALSE(teamB->activeSelf());
  In(b, [&] { b.Character(id)->setPlayerTeam(2); });
  s.Step(4);
  EXPECT_FALSE(none->activeSelf());
  EXPECT_FALSE(teamA->activeSelf());
  EXPECT_TRUE(teamB->activeSelf());
  int before = manager->updates;
  s.Step(3);
  // One character is registered with this manager, so three frames must give exactly three
  // updates, although the character belongs to another peer.
  EXPECT_EQ(manager->updates, before + 3);
}

TEST_F(NetworkGameCharacterTest, ALateJoinerGetsTheCountersOfEveryCharacter) {
  std::vector<std::int32_t> ids{Ready(a), Ready(b), Ready(b)};
  In(a, [&] {
    for (int i = 0; i < 3; ++i) {
      CharacterEntity* ch = a.Character(ids[i]);
      // Every counter of every character gets its own number, for example 11, 21, 31 and 41 for i
      // = 1, so mixed-up counters or characters would show.
      ch->setScore(10 + i);
      ch->setKillCount(20 + i);
      ch->setAssistCount(30 + i);
      ch->setDieCount(40 + i);
    }
  });
  s.Step(2);
  ArenaPeer& late = s.AddPlayer("D");
  // The copies must exist before they are read below. The newcomer joined after the changes were
  // sent, so it has to be given the current values.
  ASSERT_TRUE(s.StepUntil([&] {
    return std::all_of(ids.begin(), ids.end(), [&](std::int32_t id) { return late.Character(id); });
  }));
  s.Step(4);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    CharacterEntity* ch = late.Character(ids[i]);
    EXPECT_EQ(ch->score(), 10 + i);
    EXPECT_EQ(ch->killCount(), 20 + i);
    EXPECT_EQ(ch->assistCount(), 30 + i);
    EXPECT_EQ(ch->dieCount(), 40 + i);
  }
}

TEST_F(NetworkGameCharacterTest, LocalIsTheFirstOwnCharacterUntilItIsDestroyed) {
  std::int32_t first = Ready(b);
  // Spawned while the first character holds the Local place, which it must not take over.
  std::int32_t second = Ready(b);
  EXPECT_EQ(In(b, [] { return BaseNetworkGameCharacter::Local(); }), b.Character(first));
  EXPECT_EQ(In(a, [] { return BaseNetworkGameCharacter::Local(); }), nullptr);
  In(b, [&] { b.net().Destroy(b.Character(first)->gameObject()); });
  s.Step(3);
  // The second character still exists on B but does not move up; the place stays empty until a new
  // character is spawned.
  EXPECT_EQ(In(b, [] { return BaseNetworkGameCharacter::Local(); }), nullptr);
  std::int32_t third = Ready(b);
  EXPECT_EQ(In(b, [] { return BaseNetworkGameCharacter::Local(); }), b.Character(third));
  // Confirms that Local was null although an own character was there all along.
  EXPECT_NE(b.Character(second), nullptr);
}

}  // namespace
}  // namespace gb::test
