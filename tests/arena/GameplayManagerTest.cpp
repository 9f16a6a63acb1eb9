/*
 * Checks the match-wide gameplay settings object on simulated peers: which instance holds the
 * singleton, how it takes a map's numbers, how it draws and drops power-ups, where it places
 * characters and whom it lets be hurt. The first two tests need just a bare Runtime; the rest use
 * an ArenaScenario whose peers exchange their messages while it is stepped. Singletons are looked
 * up in the runtime whose Scope is open, so code that touches a peer runs inside that peer's
 * Scope, and a change made on one peer is looked for on another after some steps.
 */
#include <gtest/gtest.h>

#include <memory>

#include "arena/CharacterEntity.h"
#include "arena/GameplayManager.h"
#include "net/DeathMatchNetworkGameRule.h"
#include "net/MapData.h"
#include "net/TeamDeathMatchNetworkGameRule.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "tests/arena/ArenaScenario.h"
#include "tests/arena/FakeGameManager.h"

namespace gb::test {
namespace {

// Two names, so that the weights test can count each kind of drop by itself.
constexpr const char* kPowerUp = "TestPowerUp";
constexpr const char* kOtherPowerUp = "OtherPowerUp";

// Templates of the drop table: plain networked objects.
void RegisterPowerUp(ArenaPeer&) {
  for (const char* name : {kPowerUp, kOtherPowerUp}) {
    // The factory keeps a copy of the pointer, which refers to a string literal and so stays valid
    // long after the loop has ended.
    Templates::Register(name, [name] {
      GameObject* o = GameObject::Create(name);
      o->AddComponent<NetworkView>();
      return o;
    });
    NetworkClient::Instance().AllowNetworkCreation(name);
  }
}

// Counts the networked objects this peer holds under the given template name, so it measures what
// reached the peer and not what was asked for. It opens the peer's scope itself.
int PowerUpsOn(ArenaPeer& peer, const std::string& name = kPowerUp) {
  auto scope = peer.Scope();
  int n = 0;
  for (NetworkView* v : peer.net().views())
    if (v->templateName() == name) ++n;
  return n;
}

// The list has a nameless entry and a second "Bomb+". The nameless one is left out and the later
// duplicate ignored, so "Bomb+" keeps 4, neither 9 nor the sum 13.
TEST(GameplayManager, TheFirstManagerStaysTheSingletonAndDropWeightsKeepTheFirstEntry) {
  Runtime rt{RuntimeOptions{.seed = 3}};
  Runtime::Scope scope{rt};
  rt.log().setEcho(false);
  GameplayManager* first = GameObject::Create("First")->AddComponentWith<GameplayManager>([](GameplayManager& g) {
    g.powerUps = {{"Bomb+", 4}, {"", 7}, {"Heart", 2}, {"Bomb+", 9}};
  });
  EXPECT_EQ(GameplayManager::Singleton(), first);
  EXPECT_EQ(first->powerUpDropWeights(), (std::map<std::string, std::int32_t>{{"Bomb+", 4}, {"Heart", 2}}));

  // A Ref turns false once its object is destroyed, which a raw pointer could not show. The frame
  // that follows lets the destruction finish before the check.
  Ref<GameObject> second(GameObject::Create("Second"));
  second->AddComponent<GameplayManager>();
  rt.Frame(0.02f);
  EXPECT_EQ(GameplayManager::Singleton(), first);
  EXPECT_FALSE(second);  // its whole object went

  // Once the holder is gone the place is free again, so a manager made later must become the
  // singleton.
  Destroy(first->gameObject());
  rt.Frame(0.02f);
  GameplayManager* third = GameObject::Create("Third")->AddComponent<GameplayManager>();
  EXPECT_EQ(GameplayManager::Singleton(), third);
}

TEST(GameplayManager, ConfigureTakesTheMapNumbers) {
  Runtime rt{RuntimeOptions{.seed = 3}};
  Runtime::Scope scope{rt};
  MapGameplaySettings map;
  map.minMoveSpeed = 40;
  map.maxBombRangePowerUp = 4;
  map.killScore = 3;
  map.suicideScore = -1;
  map.invincibleDuration = 2.5f;
  map.brickRespawnDuration = 12;
  map.rewardCurrencies = {{"GEM", 1, 3}};
  // The first-entry rule holds for settings that arrive through Configure too: "Heart" ends with
  // weight 2, not 5.
  map.powerUps = {{"Heart", 2}, {"Heart", 5}};
  map.noDropPowerUpWeight = 6;
  auto* g = GameObject::Create("Gameplay")->AddComponent<GameplayManager>();
  g->Configure(map);
  EXPECT_EQ(g->minMoveSpeed, 40);
  EXPECT_EQ(g->maxBombRangePowerUp, 4);
  EXPECT_EQ(g->killScore, 3);
  EXPECT_EQ(g->suicideScore, -1);
  EXPECT_FLOAT_EQ(g->invincibleDuration, 2.5f);
  EXPECT_FLOAT_EQ(g->brickRespawnDuration, 12);
  ASSERT_EQ(g->rewardCurrencies.size(), 1u);
  EXPECT_EQ(g->rewardCurrencies[0].currencyId, "GEM");
  EXPECT_EQ(g->noDropPowerUpWeight, 6);
  EXPECT_EQ(g->powerUpDropWeights(), (std::map<std::string, std::int32_t>{{"Heart", 2}}));
  EXPECT_FLOAT_EQ(GameplayManager::ToWorldSpeed(30), 3.0f);
}

// Three connected players. The tests rely on A, the first one added, being the master client.
class GameplayScenario : public ::testing::Test {
 protected:
  GameplayScenario() {
    // Set ahead of the first AddPlayer, so the hook is in place for every peer that is added.
    s.extraTemplates = RegisterPowerUp;
    a = &s.AddPlayer("A");
    b = &s.AddPlayer("B");
    c = &s.AddPlayer("C");
  }
  // Runs f with the peer's runtime as the current one. The result is returned by value and is made
  // before the scope closes.
  template <class F>
  auto In(ArenaPeer& peer, F&& f) {
    auto scope = peer.Scope();
    return f();
  }
  // Changes the team from the player's own peer. Team 0 stands for no team and goes through
  // LeaveTeam; the steps afterwards let the other peers learn of the change.
  void SetTeam(ArenaPeer& peer, std::uint8_t team) {
    In(peer, [&] {
      if (team == 0)
        peer.net().LeaveTeam();
      else
        peer.net().JoinOrSwitchTeam(peer.net().localActorNr(), team);
    });
    s.Step(4);
  }
  ArenaScenario s;
  // These are taken while further players are still being added, so they rely on AddPlayer leaving
  // earlier peers where they are.
  ArenaPeer* a = nullptr;
  ArenaPeer* b = nullptr;
  ArenaPeer* c = nullptr;
};

TEST_F(GameplayScenario, OnlyTheMasterClientDropsAndTheTableDecides) {
  In(*b, [&] {
    // With weight 1 against 0 for nothing, a draw cannot come up empty. Twenty calls without a
    // single object therefore show that B is not allowed to drop, not that it was unlucky.
    GameplayManager::Singleton()->Configure(MapGameplaySettings{.powerUps = {{kPowerUp, 1}}, .noDropPowerUpWeight = 0});
    for (int i = 0; i < 20; ++i) GameplayManager::Singleton()->SpawnPowerUp(Vec3(3, 0, 3));
  });
  s.Step(3);
  EXPECT_EQ(PowerUpsOn(*a), 0);

  In(*a, [&] {
    // The weights are reversed: the master client may drop, but the only entry has weight 0 and
    // nothing has all the weight.
    GameplayManager::Singleton()->Configure(MapGameplaySettings{.powerUps = {{kPowerUp, 0}}, .noDropPowerUpWeight = 1});
    for (int i = 0; i < 20; ++i) GameplayManager::Singleton()->SpawnPowerUp(Vec3(3, 0, 3));
  });
  s.Step(3);
  EXPECT_EQ(PowerUpsOn(*a), 0);

  In(*a, [&] {
    GameplayManager::Singleton()->Configure(MapGameplaySettings{.powerUps = {{kPowerUp, 1}}, .noDropPowerUpWeight = 0});
    // One certain drop, at a z of 4 where the earlier rounds used 3, so the position check below
    // can only be met by this call.
    GameplayManager::Singleton()->SpawnPowerUp(Vec3(3, 0, 4));
  });
  s.Step(3);
  for (ArenaPeer* peer : {a, b, c}) {
    SCOPED_TRACE(peer->nickname);
    ASSERT_EQ(PowerUpsOn(*peer), 1);
    auto scope = peer->Scope();
    for (NetworkView* v : peer->net().views())
      if (v->templateName() == kPowerUp) {
        EXPECT_EQ(v->gameObject()->transform()->position(), Vec3(3, 0, 4));
        EXPECT_TRUE(v->isRoomObject());
      }
  }
}

TEST(GameplayDrops, DrawsFollowTheWeightsAndTheWeightOfNothing) {
  ArenaScenario s;
  s.extraTemplates = RegisterPowerUp;
  ArenaPeer& a = s.AddPlayer("A");
  // A multiple of the weight sum 1 + 3 + 2 = 6, so the expected counts are whole: 50, 150 and 100.
  // The margins are each more than three standard deviations wide.
  constexpr int kDraws = 300;
  {
    auto scope = a.Scope();
    GameplayManager* g = GameplayManager::Singleton();
    g->Configure(MapGameplaySettings{.powerUps = {{kPowerUp, 1}, {kOtherPowerUp, 3}}, .noDropPowerUpWeight = 2});
    for (int i = 0; i < kDraws; ++i) g->SpawnPowerUp(Vec3(1, 0, 1));
  }
  s.Step();
  const int one = PowerUpsOn(a, kPowerUp), three = PowerUpsOn(a, kOtherPowerUp);
  // An empty draw leaves no object to count, so it is found by subtraction. A drop that failed to
  // appear would land here as well.
  const int nothing = kDraws - one - three;
  // One in six, three in six and two in six draws, within a generous margin.
  EXPECT_NEAR(one, kDraws / 6, 25);
  EXPECT_NEAR(three, kDraws / 2, 30);
  EXPECT_NEAR(nothing, kDraws / 3, 30);
}

TEST_F(GameplayScenario, SpawnPointsFollowTheOwnersTeamAndFallBackToTheSharedList) {
  std::int32_t id = s.SpawnCharacter(*b, "Scout", "Cap", "Pellet");
  s.WaitUntilReady(id);
  struct Case {
    std::uint8_t team;
    bool clearTeamB;
    std::vector<Vec3> allowed;
  };
  const std::vector<Vec3> shared{Vec3(1, 0, 1), Vec3(5, 0, 1), Vec3(9, 0, 1)};
  // The order matters: the last row clears team B's points on A's manager and nothing puts them
  // back, so the row that needs them comes before it.
  for (const Case& k : std::vector<Case>{{0, false, shared},
                                         {1, false, {Vec3(1, 0, 9)}},
                                         {2, false, {Vec3(9, 0, 9)}},
                                         {2, true, shared}}) {
    SCOPED_TRACE("team " + std::to_string(k.team) + (k.clearTeamB ? " without team-B points" : ""));
    SetTeam(*b, k.team);
    In(*a, [&] {
      GameplayManager* g = GameplayManager::Singleton();
      if (k.clearTeamB) g->characterSpawnPositionsForTeamB.clear();
      CharacterEntity* ch = a->Character(id);
      // A failed ASSERT leaves just this lambda; the loop goes on with the next case.
      ASSERT_EQ(ch->playerTeam(), k.team);
      // Which allowed point comes up is left open, so the call is repeated and each result is only
      // checked for membership.
      for (int i = 0; i < 12; ++i) {
        Vec3 p = g->GetCharacterSpawnPosition(*ch);
        EXPECT_NE(std::find(k.allowed.begin(), k.allowed.end(), p), k.allowed.end()) << p.x << "," << p.z;
      }
    });
  }
  In(*a, [&] {
    GameplayManager* g = GameplayManager::Singleton();
    // B is still in team 2 and that team's points are already cleared. Emptying the shared list as
    // well leaves no candidate, and the origin is the answer.
    g->characterSpawnPositions.clear();
    EXPECT_EQ(g->GetCharacterSpawnPosition(*a->Character(id)), Vec3(0, 0, 0));
  });
}

TEST_F(GameplayScenario, DamagePermissionByRuleTeamAndMatchEnd) {
  std::int32_t ia = s.SpawnCharacter(*a, "Scout", "Cap", "Pellet");
  std::int32_t ib = s.SpawnCharacter(*b, "Scout", "Cap", "Pellet");
  std::int32_t ic = s.SpawnCharacter(*c, "Scout", "Cap", "Pellet");
  for (std::int32_t id : {ia, ib, ic}) s.WaitUntilReady(id);
  // B is the victim in every row below. With these teams A is its enemy, C its teammate, and B
  // itself stands for its own bomb.
  SetTeam(*a, 2);
  SetTeam(*b, 1);
  SetTeam(*c, 1);
  // The fake manager gets plain pointers to these rules, so they must outlive every match object
  // made in the loop.
  TeamDeathMatchNetworkGameRule team;
  DeathMatchNetworkGameRule ffa;

  struct Case {
    const char* what;
    BaseNetworkGameRule* rule;
    bool withManager;
    bool ended;
    std::int32_t attacker;  // 0: none
    bool hurts;
  };
  // Without a manager everything hurts. An ended team rule keeps deciding by team, while an ended
  // free-for-all lets a character be hurt by its own bomb only; with no rule set, an ended match
  // refuses the damage.
  const std::vector<Case> cases{
      {"no manager, teammate", &team, false, false, ic, true},
      {"team rule, own bomb", &team, true, false, ib, true},
      {"team rule, teammate", &team, true, false, ic, false},
      {"team rule, enemy", &team, true, false, ia, true},
      {"team rule, unknown planter", &team, true, false, 0, true},
      {"team rule ended, enemy", &team, true, true, ia, true},
      {"team rule ended, teammate", &team, true, true, ic, false},
      {"free for all, other", &ffa, true, false, ic, true},
      {"free for all ended, other", &ffa, true, true, ia, false},
      {"free for all ended, own bomb", &ffa, true, true, ib, true},
      {"no rule ended", nullptr, true, true, ia, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    In(*a, [&] {
      GameObject* match = nullptr;
      if (k.withManager) {
        match = GameObject::Create("Match");
        auto* m = match->AddComponent<FakeGameManager>();
        m->rule = k.rule;
        m->matchEnded = k.ended;
      }
      CharacterEntity* attacker = k.attacker ? a->Character(k.attacker) : nullptr;
      EXPECT_EQ(GameplayManager::Singleton()->CanReceiveDamage(*a->Character(ib), attacker), k.hurts);
      // Respawning depends on the end of the match alone, whatever the rule or attacker, and is
      // allowed when there is no manager.
      EXPECT_EQ(GameplayManager::Singleton()->CanRespawn(*a->Character(ib)), !k.ended);
      // No frame runs between the cases, so the object has to go at once or the next case would
      // find two managers.
      if (match) DestroyImmediate(match);
    });
  }
}

}  // namespace
}  // namespace gb::test
