/*
 * Checks the state of a character that all peers must agree on: chosen items, spawn, hearts,
 * deaths, score, rewards and planted bombs. The owner asks through Cmd calls, the master client
 * decides on its own copy, and the result travels to the others, so a test steps the scenario
 * between an action and its checks. Damage and scores are applied directly on the master client's
 * copy. Later tests add a late joiner, a change of master client and a peer that sends updates it
 * has no right to.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "arena/BombEntity.h"
#include "arena/CharacterEntity.h"
#include "arena/CharacterModel.h"
#include "arena/GameplayManager.h"
#include "catalogue/BombData.h"
#include "catalogue/CharacterData.h"
#include "catalogue/HeadData.h"
#include "net/replication/PhotonViewExt.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/net/NetworkView.h"
#include "tests/arena/ArenaScenario.h"
#include "tests/arena/FakeGameManager.h"

namespace gb::test {
namespace {

// Three players in one room; A is the master client.
class CharacterEntityTest : public ::testing::Test {
 protected:
  // The order of the calls matters: the first player to join becomes the master client.
  CharacterEntityTest() : a(s.AddPlayer("A")), b(s.AddPlayer("B")), c(s.AddPlayer("C")) {}

  // Runs `f` inside the peer's runtime.
  template <class F>
  auto In(ArenaPeer& peer, F&& f) {
    auto scope = peer.Scope();
    return f();
  }

  // Must come before the references below, which its AddPlayer fills in. They stay in use while
  // more players join, so a peer must not move in memory once it has been added.
  ArenaScenario s;
  ArenaPeer& a;
  ArenaPeer& b;
  ArenaPeer& c;
};

// Distance to the nearest of the fixture's three shared spawn points.
float DistanceToSharedSpawn(const Vec3& p) {
  float best = 1e9f;
  for (Vec3 spawn : {Vec3(1, 0, 1), Vec3(5, 0, 1), Vec3(9, 0, 1)}) best = std::min(best, glm::distance(p, spawn));
  return best;
}

TEST_F(CharacterEntityTest, HandshakeBuildsTheChoicesEverywhereAndSpawnsOnceAtASpawnPoint) {
  std::int32_t id = s.SpawnCharacter(b, "Brute", "Cap", "Pellet", {"Scarf", "Boots"});
  s.WaitUntilReady(id);

  for (ArenaPeer* peer : {&a, &b, &c}) {
    SCOPED_TRACE(peer->nickname);
    auto scope = peer->Scope();
    CharacterEntity* ch = peer->Character(id);
    ASSERT_NE(ch, nullptr);
    // The choices are kept as hashes, so the peers compare equal without exchanging names; the
    // data objects checked below are looked up from them.
    EXPECT_EQ(ch->selectCharacter(), ArenaScenario::HashOf("Brute"));
    EXPECT_EQ(ch->selectHead(), ArenaScenario::HashOf("Cap"));
    EXPECT_EQ(ch->selectBomb(), ArenaScenario::HashOf("Pellet"));
    ASSERT_NE(ch->characterData(), nullptr);
    EXPECT_EQ(ch->characterData()->name(), "Brute");
    ASSERT_NE(ch->bombData(), nullptr);
    EXPECT_EQ(ch->bombData()->name(), "Pellet");
    CharacterModel* body = ch->characterModel();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->headModel(), nullptr);
    EXPECT_EQ(body->headModel()->name(), "CapModel");
    ASSERT_NE(body->customModel(0), nullptr);
    EXPECT_EQ(body->customModel(0)->name(), "ScarfModel");
    // The index is the position an item is worn at, not its place in the list: the late joiner
    // test finds the Boots at 1 as well, although they come third there.
    ASSERT_NE(body->customModel(1), nullptr);
    EXPECT_EQ(body->customModel(1)->name(), "BootsModel");
    EXPECT_EQ(body->transform()->parent(), ch->transform());
    EXPECT_FALSE(ch->isDead());
    EXPECT_EQ(ch->playerName(), "B");
  }
  // The master client spawned it at one of the shared points and told the owner.
  Vec3 spawned = b.Character(id)->transform()->position();
  EXPECT_LT(DistanceToSharedSpawn(spawned), 0.01f) << spawned.x << "," << spawned.y << "," << spawned.z;
  s.StepSeconds(0.5f);  // transform sync brings the others there
  for (ArenaPeer* peer : {&a, &c}) {
    Vec3 seen = peer->Character(id)->transform()->position();
    EXPECT_NEAR(glm::distance(seen, spawned), 0.0f, 0.05f) << peer->nickname;
  }
  EXPECT_TRUE(a.Character(id)->isReady());
}

TEST_F(CharacterEntityTest, ReadyTwiceSpawnsOnce) {
  std::int32_t id = s.SpawnCharacter(b, "Scout", "Cap", "Pellet");
  s.WaitUntilReady(id);
  // A spawn restarts the invincibility, so this time serves as the mark of the last spawn.
  float firstInvincible = a.Character(id)->invincibleTime();
  // Lets the clock move on; without it a second spawn could leave the same value and go unnoticed.
  s.StepSeconds(0.3f);
  In(b, [&] { b.Character(id)->CmdReady(); });
  s.Step(5);
  EXPECT_EQ(a.Character(id)->invincibleTime(), firstInvincible);
}

// The master client's copy of a character.
CharacterEntity* OnMaster(ArenaScenario& s, std::int32_t id) { return s.Master().Character(id); }

TEST_F(CharacterEntityTest, HeartsAbsorbHitsWithInvincibilityThenAHitKills) {
  std::int32_t id = s.SpawnCharacter(b, "Brute", "Cap", "Pellet");
  s.WaitUntilReady(id);
  In(a, [&] { OnMaster(s, id)->Reset(); });  // as the rule does: stats from the items
  s.StepSeconds(1.6f);                        // spawn invincibility over
  ASSERT_EQ(a.Character(id)->addStats(), (CharacterStats{1, 1, 2, 0, false}));
  ASSERT_FALSE(a.Character(id)->isInvincible());

  // Two hits in the same moment, as from two blasts. Only the first counts, so the hearts go from
  // 2 to 1 and not to 0.
  In(a, [&] { OnMaster(s, id)->ReceiveDamage(nullptr); });
  In(a, [&] { OnMaster(s, id)->ReceiveDamage(nullptr); });  // within the invincibility: ignored
  s.Step(3);
  for (ArenaPeer* peer : {&a, &b, &c}) {
    EXPECT_EQ(peer->Character(id)->addStats().heart, 1) << peer->nickname;
    EXPECT_TRUE(peer->Character(id)->isInvincible()) << peer->nickname;
  }
  // The two waits enclose the end of the invincibility: it still holds 1.0 seconds after the hit
  // and is over at 1.6.
  s.StepSeconds(1.0f);
  EXPECT_TRUE(c.Character(id)->isInvincible());
  s.StepSeconds(0.6f);
  EXPECT_FALSE(c.Character(id)->isInvincible());

  In(a, [&] { OnMaster(s, id)->ReceiveDamage(nullptr); });
  s.StepSeconds(1.6f);
  ASSERT_EQ(a.Character(id)->addStats().heart, 0);
  // No hearts left is not yet death. With 2 hearts it takes three counted hits: 2 to 1, 1 to 0,
  // and the one that kills.
  EXPECT_FALSE(a.Character(id)->isDead());
  In(a, [&] { OnMaster(s, id)->ReceiveDamage(nullptr); });
  s.Step(3);
  for (ArenaPeer* peer : {&a, &b, &c}) {
    SCOPED_TRACE(peer->nickname);
    CharacterEntity* ch = peer->Character(id);
    EXPECT_TRUE(ch->isDead());
    EXPECT_EQ(ch->dieCount(), 1);
    EXPECT_EQ(ch->score(), 0);  // nobody planted the bomb: no credit at all
    auto scope = peer->Scope();
    // Compared with the clock of the same peer, as each has its own; the margin covers the steps
    // since the hit.
    EXPECT_NEAR(ch->deathTime(), Time::unscaledTime(), 0.2f);
  }
  In(a, [&] { OnMaster(s, id)->ReceiveDamage(nullptr); });  // the dead take no more hits
  s.Step(2);
  EXPECT_EQ(c.Character(id)->dieCount(), 1);
}

TEST_F(CharacterEntityTest, KillCreditAndCurrenciesGoToTheKillersOwner) {
  std::int32_t killer = s.SpawnCharacter(b, "Scout", "Helmet", "Pellet");
  std::int32_t victim = s.SpawnCharacter(c, "Scout", "Helmet", "Kicker");
  s.WaitUntilReady(killer);
  s.WaitUntilReady(victim);
  s.StepSeconds(1.6f);
  // Only the killer's owner may be paid, so the master client and the victim are watched too.
  const std::int32_t coinsA = a.Currency("COIN"), coinsC = c.Currency("COIN");
  ASSERT_EQ(b.Currency("COIN"), 0);

  // Reset has not been called in this test, so the stats of the items are not counted and the
  // first hit kills.
  In(a, [&] { OnMaster(s, victim)->ReceiveDamage(OnMaster(s, killer)); });  // no hearts: killed
  s.Step(4);
  const std::int32_t paid = b.Currency("COIN");
  EXPECT_GE(paid, 5);
  EXPECT_LE(paid, 9);  // 5 inclusive to 10 exclusive
  EXPECT_EQ(a.Currency("COIN"), coinsA);
  EXPECT_EQ(c.Currency("COIN"), coinsC);
  for (ArenaPeer* peer : {&a, &b, &c}) {
    SCOPED_TRACE(peer->nickname);
    // The score and the kill count are separate values: one kill brings 15 points and adds 1 to
    // the count.
    EXPECT_EQ(peer->Character(killer)->score(), 15);
    EXPECT_EQ(peer->Character(killer)->killCount(), 1);
    EXPECT_EQ(peer->Character(victim)->dieCount(), 1);
    EXPECT_TRUE(peer->Character(victim)->isDead());
  }
}

TEST_F(CharacterEntityTest, OwnBombKillScoresTheSuicideScoreAndNoKill) {
  std::int32_t id = s.SpawnCharacter(b, "Scout", "Helmet", "Pellet");
  s.WaitUntilReady(id);
  s.StepSeconds(1.6f);
  // The character is passed as its own attacker, which must cost 20 points and leave the kill
  // count alone, yet still count as a death.
  In(a, [&] { OnMaster(s, id)->ReceiveDamage(OnMaster(s, id)); });
  s.Step(4);
  for (ArenaPeer* peer : {&a, &b, &c}) {
    SCOPED_TRACE(peer->nickname);
    EXPECT_EQ(peer->Character(id)->score(), -20);
    EXPECT_EQ(peer->Character(id)->killCount(), 0);
    EXPECT_EQ(peer->Character(id)->dieCount(), 1);
  }
  EXPECT_EQ(b.Currency("COIN"), 0);  // no reward for oneself
}

TEST_F(CharacterEntityTest, KillsAreReportedToTheMatchManagerWithTheBombAsWeapon) {
  // Created on the master client before the characters, so that it is there to hear of their
  // registration and first spawn.
  FakeGameManager* manager = In(a, [] { return GameObject::Create("Match")->AddComponent<FakeGameManager>(); });
  std::int32_t killer = s.SpawnCharacter(b, "Scout", "Helmet", "Pellet");
  std::int32_t victim = s.SpawnCharacter(c, "Scout", "Helmet", "Kicker");
  s.WaitUntilReady(killer);
  s.WaitUntilReady(victim);
  s.StepSeconds(1.6f);
  In(a, [&] { OnMaster(s, victim)->ReceiveDamage(OnMaster(s, killer)); });
  // Looks for the exact text anywhere in the list, so the order of the calls and further calls do
  // not matter.
  auto has = [&](const std::string& call) {
    return std::find(manager->calls.begin(), manager->calls.end(), call) != manager->calls.end();
  };
  EXPECT_TRUE(has("Register:" + std::to_string(killer)));
  EXPECT_TRUE(has("Respawn:" + std::to_string(killer)));  // the spawn asked the rule
  EXPECT_TRUE(has("Score:" + std::to_string(killer) + "+15"));
  EXPECT_TRUE(has("Kill:" + std::to_string(killer) + "+1"));
  // Killer, victim and weapon: the Pellet is the killer's bomb, while the victim carries the
  // Kicker, so a mix-up of the two would show.
  EXPECT_TRUE(has("KillNotify:B>C:Pellet"));
}

TEST_F(CharacterEntityTest, ARespawnWaitsForTheRuleAndPlacesTheCharacterAgain) {
  FakeGameManager* manager = In(a, [] { return GameObject::Create("Match")->AddComponent<FakeGameManager>(); });
  std::int32_t id = s.SpawnCharacter(b, "Scout", "Helmet", "Pellet");
  s.WaitUntilReady(id);
  s.StepSeconds(1.6f);
  In(a, [&] { OnMaster(s, id)->ReceiveDamage(nullptr); });
  s.Step(3);
  ASSERT_TRUE(b.Character(id)->isDead());

  // The rule is switched on the master client's manager, while the request comes from B: the owner
  // asks, but does not decide.
  manager->canRespawn = false;
  In(b, [&] { b.Character(id)->CmdRespawn(false); });
  s.Step(4);
  EXPECT_TRUE(a.Character(id)->isDead());

  manager->canRespawn = true;
  // The request is sent again after the rule has changed, and this time it must be granted.
  In(b, [&] { b.Character(id)->CmdRespawn(false); });
  s.Step(4);
  for (ArenaPeer* peer : {&a, &b, &c}) {
    EXPECT_FALSE(peer->Character(id)->isDead()) << peer->nickname;
    // A respawn protects like the first spawn, so another hit right away would be ignored.
    EXPECT_TRUE(peer->Character(id)->isInvincible()) << peer->nickname;
  }
}

TEST_F(CharacterEntityTest, ALateJoinerSeesEveryCharactersBodyStatsAndDeaths) {
  std::int32_t dressed = s.SpawnCharacter(b, "Brute", "Cap", "Kicker", {"Scarf", "Cape", "Boots"});
  std::int32_t plain = s.SpawnCharacter(a, "Scout", "Helmet", "Pellet");
  s.WaitUntilReady(dressed);
  s.WaitUntilReady(plain);
  // Stats from the items are in effect only after Reset, and without it the plain character would
  // have no heart to lose below.
  In(a, [&] {
    OnMaster(s, dressed)->Reset();
    OnMaster(s, plain)->Reset();
  });
  s.StepSeconds(1.6f);
  In(a, [&] {
    OnMaster(s, plain)->ReceiveDamage(nullptr);   // 1 heart: survives
    OnMaster(s, plain)->setScore(7);
  });
  // The second hit has to wait until the invincibility from the first is over, or it would be
  // ignored.
  s.StepSeconds(1.6f);
  In(a, [&] { OnMaster(s, plain)->ReceiveDamage(nullptr); });  // now dies
  s.Step(3);

  // Joins after all the changes, so none of them reached this peer when they were made; what it
  // shows has to come from the state sent to a newcomer.
  ArenaPeer& late = s.AddPlayer("D");
  // Waits until both characters exist on the new peer, since the lines below use them without a
  // check for null.
  ASSERT_TRUE(s.StepUntil([&] { return late.Character(dressed) && late.Character(plain); }));
  s.Step(5);

  CharacterEntity* d = late.Character(dressed);
  EXPECT_FALSE(d->isDead());
  // Brute + Cap + Kicker + Scarf (the Cape's position was taken) + Boots.
  EXPECT_EQ(d->addStats(), (CharacterStats{1, 1, 2, 2, true}));
  ASSERT_NE(d->characterModel(), nullptr);
  ASSERT_NE(d->characterModel()->headModel(), nullptr);
  EXPECT_EQ(d->characterModel()->headModel()->name(), "CapModel");
  ASSERT_NE(d->characterModel()->customModel(0), nullptr);
  EXPECT_EQ(d->characterModel()->customModel(0)->name(), "ScarfModel");
  ASSERT_NE(d->characterModel()->customModel(1), nullptr);
  EXPECT_EQ(d->characterModel()->customModel(1)->name(), "BootsModel");
  ASSERT_NE(d->bombData(), nullptr);
  EXPECT_EQ(d->bombData()->name(), "Kicker");

  CharacterEntity* p = late.Character(plain);
  EXPECT_TRUE(p->isDead());
  EXPECT_EQ(p->dieCount(), 1);
  // The deaths had no attacker, so the score set by hand stays at 7.
  EXPECT_EQ(p->score(), 7);
  // The single heart went with the first hit, and the fatal one takes nothing more.
  EXPECT_EQ(p->addStats(), (CharacterStats{0, 0, 0, 0, false}));
  ASSERT_NE(p->characterData(), nullptr);
  EXPECT_EQ(p->characterData()->name(), "Scout");
  ASSERT_NE(p->characterModel(), nullptr);
  EXPECT_EQ(p->characterModel()->headModel()->name(), "HelmetModel");
}

TEST_F(CharacterEntityTest, StatTotalsAreCappedWhenReadAndTheBombLimitFollowsTheCap) {
  std::int32_t id = s.SpawnCharacter(b, "Scout", "Helmet", "Pellet");
  s.WaitUntilReady(id);
  CharacterEntity* ch = a.Character(id);
  In(a, [&] {
    // All four totals lie above the cap of 9, so each getter has to cut its value down by itself.
    ch->setAddStats(CharacterStats{12, 12, 12, 12, false});
    EXPECT_EQ(ch->PowerUpBombRange(), 9);
    EXPECT_EQ(ch->PowerUpBombAmount(), 9);
    EXPECT_EQ(ch->PowerUpHeart(), 9);
    EXPECT_EQ(ch->PowerUpMoveSpeed(), 9);
    // The base of 30 plus 9 steps of 5; with the uncapped 12 steps it would be 90.
    EXPECT_EQ(ch->TotalMoveSpeed(), 75);
    EXPECT_EQ(ch->addStats().heart, 12);  // damage uses the uncapped total
    // The cap is applied at each read, so a new limit shows at once for stats that were set
    // earlier: 12 now reads as 4.
    GameplayManager::Singleton()->maxBombRangePowerUp = 4;
    EXPECT_EQ(ch->PowerUpBombRange(), 4);
  });
  s.Step(2);

  // Ten bombs on the map at most: one beyond the capped amount (well within one fuse).
  for (int i = 0; i < 12; ++i) {
    // Gives twelve different cells: x runs from 1 to 6 at z = 3, then again at z = 5, so i = 7
    // gives (2, 5).
    const Vec3 cell(1 + i % 6, 0, 3 + 2 * (i / 6));
    In(b, [&] {
      // The character is moved along with each request, since a request far from it is served
      // where it stands.
      b.Character(id)->transform()->setPosition(cell);
      b.Character(id)->CmdPlantBomb(cell);
    });
    s.Step(2);
  }
  // Twelve were asked for, but the capped amount of 9 plus one allows 10; the uncapped 12 would
  // have let all of them through.
  EXPECT_EQ(ch->bombs().size(), 10u);
}

TEST_F(CharacterEntityTest, WhenTheMasterClientLeavesTheNextOneDecides) {
  std::int32_t id = s.SpawnCharacter(c, "Scout", "Helmet", "Pellet");
  s.WaitUntilReady(id);
  In(a, [&] { a.Character(id)->setScore(4); });
  s.Step(2);
  In(a, [&] { a.net().LeaveRoom(); });
  // Either of the two may take over, so the test asks both and afterwards works with whichever it
  // was.
  ASSERT_TRUE(s.StepUntil([&] { return In(b, [&] { return b.net().isMasterClient(); }) ||
                                       In(c, [&] { return c.net().isMasterClient(); }); }));
  ArenaPeer& master = s.Master();
  ArenaPeer& other = &master == &b ? c : b;
  In(master, [&] { master.Character(id)->setScore(9); });
  s.Step(3);
  EXPECT_EQ(other.Character(id)->score(), 9);
  // An update from the new master client must be accepted. If the peer still held the first one to
  // be in charge, it would drop the message and log it here.
  EXPECT_EQ(other.LogLines("Dropped RpcUpdateScore"), 0);
  // The character's owner can still ask the new master client for a bomb.
  In(c, [&] { c.Character(id)->CmdPlantBomb(c.Character(id)->transform()->position()); });
  s.Step(3);
  EXPECT_EQ(master.Character(id)->bombs().size(), 1u);
}

// A peer that is neither the master client nor the owner tries to change B's character.
TEST_F(CharacterEntityTest, SpoofedUpdatesAndRequestsAreDroppedWithTheSender) {
  std::int32_t id = s.SpawnCharacter(b, "Scout", "Helmet", "Pellet");
  s.WaitUntilReady(id);
  s.StepSeconds(1.6f);
  const std::int32_t cActor = c.actorNr();
  const std::string sender = "from actor " + std::to_string(cActor);

  // Calls the RPCs directly, past the Cmd functions. OthersRPC reaches A and B, TargetRPC reaches
  // B alone, and MasterRPC reaches A, so both receivers have something to turn down.
  In(c, [&] {
    NetworkView* view = c.Character(id)->photonView();
    PhotonViewExt::OthersRPC(view, &CharacterEntity::RpcUpdateIsDead, true);
    PhotonViewExt::OthersRPC(view, &CharacterEntity::RpcUpdateAddStats, CharacterStats{9, 9, 9, 9, true});
    PhotonViewExt::OthersRPC(view, &BaseNetworkGameCharacter::RpcUpdateScore, 999);
    PhotonViewExt::TargetRPC(view, &CharacterEntity::RpcTargetRewardCurrency, b.actorNr(), std::string("COIN"), 500);
    PhotonViewExt::MasterRPC(view, &CharacterEntity::RpcServerPlantBomb, Vec3(1, 0, 1));
    // If this were accepted, the empty choices would replace the Scout, which the check of
    // selectCharacter below would reveal.
    PhotonViewExt::MasterRPC(view, &CharacterEntity::RpcServerInit, 0, 0, 0, Int32Array{}, std::string());
  });
  s.Step(4);
  for (ArenaPeer* peer : {&a, &b}) {
    SCOPED_TRACE(peer->nickname);
    CharacterEntity* ch = peer->Character(id);
    EXPECT_FALSE(ch->isDead());
    // Reset was not called here, so untouched stats are all zero.
    EXPECT_EQ(ch->addStats(), CharacterStats{});
    EXPECT_EQ(ch->score(), 0);
    EXPECT_EQ(ch->selectCharacter(), ArenaScenario::HashOf("Scout"));
  }
  EXPECT_EQ(b.Currency("COIN"), 0);
  EXPECT_TRUE(a.Character(id)->bombs().empty());
  EXPECT_EQ(b.LogLines("Dropped RpcUpdateIsDead"), 1);
  // The line has to name the view and the sending actor, so that the log shows who tried it.
  EXPECT_EQ(b.LogLines("Dropped RpcTargetRewardCurrency on view " + std::to_string(id) + " " + sender), 1);
  EXPECT_EQ(a.LogLines("Dropped RpcServerPlantBomb on view " + std::to_string(id) + " " + sender), 1);
  EXPECT_EQ(a.LogLines("Dropped RpcServerInit"), 1);
  // The master client turns down updates as well: being in charge does not make it accept state
  // sent by others.
  EXPECT_EQ(a.LogLines("Dropped RpcUpdateScore"), 1);

  // The owner itself is obeyed, and a plain peer is not the master client for updates.
  In(b, [&] { b.Character(id)->CmdPlantBomb(b.Character(id)->transform()->position()); });
  s.Step(3);
  EXPECT_EQ(a.Character(id)->bombs().size(), 1u);
}

}  // namespace
}  // namespace gb::test
