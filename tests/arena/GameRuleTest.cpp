/*
 * Drives the match rules through simulated peers and checks the clock, the values kept in the
 * room, the price of a respawn, the wait before it and the end of a match. Each test sets the
 * scenario's defaults first, then creates a room, and from there time moves only when the test
 * steps the scenario. State is read and changed inside In for the peer concerned, so one peer's
 * view can be compared with another's. An ASSERT inside such a lambda leaves only the lambda; the
 * test body after it still runs.
 */
#include <gtest/gtest.h>

#include <memory>

#include "arena/CharacterEntity.h"
#include "arena/GameNetworkManager.h"
#include "arena/GameplayManager.h"
#include "monetization/MatchRewardHandler.h"
#include "net/DeathMatchNetworkGameRule.h"
#include "net/IONetworkGameRule.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/net/NetworkClient.h"
#include "tests/arena/MatchScenario.h"

namespace gb::test {
namespace {

TEST(GameRuleTest, TheClockCountsDownOneStepASecondAndEndsTheMatchAtZero) {
  struct Case {
    std::int32_t matchTime;
    std::vector<float> seen;  // the countdown values in order
    bool ends;
  };
  // A match time of 3 has to show 3, 2, 1, 0 and end the match. A match time of 0 shows a single 0
  // and must not end it: zero means no limit here, not an immediate end.
  for (const Case& k : {Case{3, {3, 2, 1, 0}, true}, Case{0, {0}, false}}) {
    SCOPED_TRACE(k.matchTime);
    MatchScenario s;
    s.defaults.matchTime = k.matchTime;
    // Long enough that the countdown after the end cannot take the peer out of the room while the
    // loop still reads its rule.
    s.defaults.endMatchCountDown = 100;
    MatchPeer& a = s.AddPeer("A");
    s.CreateRoom(a, MatchScenario::kFreeForAll);
    std::vector<float> seen;
    bool endedWhenZero = false;
    for (int frame = 0; frame < 300; ++frame) {
      In(a, [&] {
        auto& rule = a.rule(MatchScenario::kFreeForAll);
        float v = rule.MatchTimeCountdown();
        // Many frames show the same number, so only changes are recorded. The ended flag is
        // sampled in the very frame that first shows 0; a rule that ended the match a frame later
        // would fail.
        if (seen.empty() || seen.back() != v) {
          seen.push_back(v);
          if (v == 0) endedWhenZero = rule.IsMatchEnded();
        }
        if (!k.ends) EXPECT_EQ(rule.RemainsMatchTime(), 0);
      });
      s.Step();
    }
    EXPECT_EQ(seen, k.seen);
    EXPECT_EQ(endedWhenZero, k.ends);
    In(a, [&] {
      auto& rule = a.rule(MatchScenario::kFreeForAll);
      EXPECT_EQ(rule.IsMatchEnded(), k.ends);
      EXPECT_EQ(rule.endMatchCalled, k.ends);
      EXPECT_EQ(rule.RemainsMatchTime(), 0);
    });
  }
}

TEST(GameRuleTest, RoomBackedValuesAreWrittenByTheMasterClientOnlyAndReadEverywhere) {
  MatchScenario s;
  s.defaults.matchKill = 7;
  MatchPeer& a = s.AddPeer("A");
  MatchPeer& b = s.AddPeer("B");
  // Outside a room the cached value answers.
  EXPECT_EQ(In(b, [&] { return b.rule(MatchScenario::kTeams).MatchKill(); }), 0);
  s.CreateRoom(a, MatchScenario::kTeams);
  s.JoinRoom(b, a);
  EXPECT_EQ(In(b, [&] { return b.rule(MatchScenario::kTeams).MatchKill(); }), 7);

  // B is not the master client, so its 9 must be dropped: after the steps below both peers still
  // read 7.
  In(b, [&] { b.rule(MatchScenario::kTeams).setMatchKill(9); });
  // Two increases within one round trip both count.
  In(a, [&] {
    auto& rule = a.rule(MatchScenario::kTeams);
    rule.setTeamKillA(rule.TeamKillA() + 1);
    rule.setTeamKillA(rule.TeamKillA() + 1);
    // Read before any step: the master client has to see its own first write at once, or the
    // second increase would start from 0 again and give 1.
    EXPECT_EQ(rule.TeamKillA(), 2);
  });
  s.Step(10);
  for (MatchPeer* p : {&a, &b}) {
    In(*p, [&] {
      EXPECT_EQ(p->rule(MatchScenario::kTeams).MatchKill(), 7);
      EXPECT_EQ(p->rule(MatchScenario::kTeams).TeamKillA(), 2);
    });
  }
}

// The free-for-all's own respawn and the game's base rule, on the master client's own character.
TEST(GameRuleTest, RespawnCostsByRule) {
  MatchScenario s;
  MatchPeer& a = s.AddPeer("A");
  s.CreateRoom(a, MatchScenario::kFreeForAll);
  // Adds nothing, so the calls below reach the base rule's respawn and not the free-for-all's.
  struct IOOnly : IONetworkGameRule {};
  IOOnly io;
  In(a, [&] {
    CharacterEntity* c = a.Local();
    ASSERT_EQ(GameplayManager::Singleton()->watchAdsRespawnAvailable, 2);
    // This rule is not the one the room runs, so the test gives it its manager by hand before the
    // first call.
    io.networkManager.Reset(&a.manager());
    c->setScore(5);
    c->setKillCount(2);
    const ValueArray ad{Value(true)};
    EXPECT_TRUE(io.RespawnCharacter(c, ad));
    EXPECT_TRUE(io.RespawnCharacter(c, ad));
    EXPECT_EQ(c->watchAdsCount(), 2);
    EXPECT_EQ(c->score(), 5);  // both within the allowance
    // The third ad goes past the allowance of 2, so it costs score and kills like a plain respawn.
    EXPECT_TRUE(io.RespawnCharacter(c, ad));
    EXPECT_EQ(c->score(), 0);
    EXPECT_EQ(c->killCount(), 0);

    c->setScore(5);
    EXPECT_TRUE(io.RespawnCharacter(c, ValueArray{}));  // a plain respawn costs the counters
    EXPECT_EQ(c->score(), 0);

    auto& ffa = a.rule(MatchScenario::kFreeForAll);
    c->setScore(5);
    // Under the free-for-all's own rule an ad respawn keeps the score of 5 and sets the ad count
    // back from 1 to 0.
    c->setWatchAdsCount(1);
    EXPECT_TRUE(ffa.RespawnCharacter(c, ad));
    EXPECT_EQ(c->score(), 5);
    EXPECT_EQ(c->watchAdsCount(), 0);
  });
}

TEST(GameRuleTest, ADeadCharacterMayRespawnOnceTheMapsDurationHasPassed) {
  MatchScenario s;
  MatchPeer& a = s.AddPeer("A");
  s.CreateRoom(a, MatchScenario::kFreeForAll);
  auto dead = [&] { return In(a, [&] { return a.Local()->isDead(); }); };
  // One hit a second until the character dies, with 20 tries as the limit so that a character that
  // survives fails the assertion below instead of looping forever.
  for (int i = 0; i < 20 && !dead(); ++i) {
    In(a, [&] { a.Local()->ReceiveDamage(nullptr); });
    s.StepSeconds(1);
  }
  ASSERT_TRUE(dead());
  auto canRespawn = [&] {
    return In(a, [&] { return a.rule(MatchScenario::kFreeForAll).CanCharacterRespawn(a.Local(), {}); });
  };
  float duration = In(a, [&] { return GameplayManager::Singleton()->respawnDuration; });
  float since = In(a, [&] { return Time::unscaledTime() - a.Local()->deathTime(); });
  // The step after the fatal hit has already used up part of the wait. More than a second must be
  // left, or the refusal below would depend on timing.
  ASSERT_LT(since, duration - 1);
  EXPECT_FALSE(canRespawn());
  // Steps only what is left, plus a margin: a duration of 5 with 1 already gone would give 4.1
  // seconds.
  s.StepSeconds(duration - since + 0.1f);
  EXPECT_TRUE(canRespawn());
}

TEST(GameRuleTest, EndMatchRewardsAndCountsDownOnceAndALeftRoomIsNotLeftAgain) {
  MatchScenario s;
  s.defaults.endMatchCountDown = 3;
  MatchPeer& a = s.AddPeer("A");
  s.CreateRoom(a, MatchScenario::kFreeForAll);
  s.StepSeconds(1.1f);  // a ranking: A is first
  In(a, [&] {
    auto& rule = a.rule(MatchScenario::kFreeForAll);
    rule.EndMatch();
    EXPECT_EQ(MatchRewardHandler::lastMatchRank(), 1);
    ASSERT_EQ(MatchRewardHandler::lastMatchReward().currencies.size(), 1u);
    EXPECT_EQ(MatchRewardHandler::lastMatchReward().currencies[0].amount, 30);
    // Cleared as a marker: a second reward from the next EndMatch would set the rank to 1 again.
    MatchRewardHandler::lastMatchRank() = 0;  // paid
    rule.EndMatch();
    EXPECT_EQ(MatchRewardHandler::lastMatchRank(), 0);
  });
  s.StepSeconds(1.5f);
  EXPECT_EQ(In(a, [&] { return a.rule(MatchScenario::kFreeForAll).EndMatchCountingDown(); }), 2);

  // Left by hand; a new match starts before the old countdown runs out, which then leaves nothing.
  s.Leave(a);
  // Leaving takes some steps, and the next room is created only once the peer is back in the
  // lobby.
  ASSERT_TRUE(s.StepUntil([&] { return In(a, [&] { return a.net().insideLobby(); }); }));
  s.CreateRoom(a, MatchScenario::kFreeForAll);
  // With the 1.5 seconds stepped earlier this passes the old countdown of 3, so a countdown that
  // survived the first match would have thrown the peer out by now.
  s.StepSeconds(3);
  EXPECT_TRUE(In(a, [&] { return a.net().inRoom(); }));
  EXPECT_EQ(In(a, [&] { return a.ActiveScene(); }), MatchScenario::kMap);
}

}  // namespace
}  // namespace gb::test
