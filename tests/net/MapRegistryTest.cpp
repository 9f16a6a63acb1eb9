/*
 * Checks the game instance's registries of rules and maps, the scene name field, the start point
 * marker and the flags and defaults of the rule kinds. The registry tests keep their rules in
 * shared pointers, hand raw pointers to the maps and put the maps into a component made inside the
 * fixture's runtime scope. The results are then read through static accessors, which answer for
 * the runtime whose scope is current. The rules therefore have to live until the last check of
 * their test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "net/BaseNetworkGameInstance.h"
#include "net/DeathMatchNetworkGameRule.h"
#include "net/SceneNameField.h"
#include "net/SimplePhotonStartPoint.h"
#include "net/TeamDeathMatchNetworkGameRule.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace gb {
namespace {

class CountingRule : public DeathMatchNetworkGameRule {
 public:
  // Counts the call and then runs the real setup, so a test can see both how often it ran and that
  // the defaults were taken over.
  void InitData() override {
    ++initCount;
    DeathMatchNetworkGameRule::InitData();
  }
  int initCount = 0;
};

// Keep the returned pointer for the whole test: the maps receive only the raw pointer from get().
std::shared_ptr<CountingRule> Rule(const std::string& name, int defaultBots) {
  auto rule = std::make_shared<CountingRule>();
  rule->setName(name);
  rule->defaultBotCount = defaultBots;
  return rule;
}

MapSelection Map(const std::string& mapName, const std::string& scene, std::vector<BaseNetworkGameRule*> rules) {
  MapSelection m;
  m.mapName = mapName;
  m.scene.sceneName = scene;
  m.availableGameRules = std::move(rules);
  return m;
}

class MapRegistryTest : public ::testing::Test {
 protected:
  // Members are built before this body runs, so rt is ready here although it is declared further
  // down.
  MapRegistryTest() { rt.log().setEcho(false); }
  BaseNetworkGameInstance* Create(std::vector<MapSelection> maps) {
    auto* object = GameObject::Create("GameInstance");
    // The callback sets the maps before the component's own setup reads them, which is why the
    // first test finds its rules registered without calling SetupMaps.
    return object->AddComponentWith<BaseNetworkGameInstance>(
        [&](BaseNetworkGameInstance& c) { c.maps = std::move(maps); });
  }
  Runtime rt{RuntimeOptions{.seed = 1}};
  // Declared after rt because it refers to it; members are destroyed in reverse order, so the
  // scope ends first.
  Runtime::Scope scope{rt};
};

TEST_F(MapRegistryTest, ARuleSharedByTwoMapsIsInitialisedAndRegisteredOnce) {
  auto shared = Rule("DeathMatch", 4);
  auto team = Rule("TeamDeathMatch", 6);
  // A value unlike the default of 4, so the 4 checked below can only come from initialisation.
  shared->botCount = 99;
  auto* instance = Create({Map("Meadow", "MapMeadow", {shared.get()}),
                           Map("Foundry", "MapFoundry", {team.get(), shared.get()})});
  EXPECT_EQ(BaseNetworkGameInstance::Singleton(), instance);
  EXPECT_EQ(shared->initCount, 1);
  EXPECT_EQ(team->initCount, 1);
  EXPECT_EQ(shared->botCount, 4);  // InitData took the default
  auto& rules = BaseNetworkGameInstance::GameRules();
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules.at("DeathMatch"), shared.get());
  EXPECT_EQ(rules.at("TeamDeathMatch"), team.get());
  EXPECT_EQ(BaseNetworkGameInstance::MapListBySceneNames().size(), 2u);
}

TEST_F(MapRegistryTest, SetupMapsRebuildsBothRegistries) {
  auto a = Rule("A", 1);
  auto b = Rule("B", 1);
  auto* instance = Create({Map("Meadow", "MapMeadow", {a.get()})});
  // Rule A is in neither new map and has to disappear, the null rule has to be skipped, and both
  // maps compete for the one key MapFoundry.
  instance->maps = {Map("Foundry", "MapFoundry", {b.get()}), Map("Foundry II", "MapFoundry", {nullptr})};
  instance->SetupMaps();
  auto& rules = BaseNetworkGameInstance::GameRules();
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules.count("B"), 1u);
  auto& maps = BaseNetworkGameInstance::MapListBySceneNames();
  ASSERT_EQ(maps.size(), 1u);
  EXPECT_EQ(maps.at("MapFoundry").mapName, "Foundry II");  // the later map with that scene wins
}

TEST_F(MapRegistryTest, MapNameBySceneFallsBackToTheSceneName) {
  Create({Map("Meadow", "MapMeadow", {})});
  EXPECT_EQ(BaseNetworkGameInstance::GetMapNameByScene("MapMeadow"), "Meadow");
  EXPECT_EQ(BaseNetworkGameInstance::GetMapNameByScene("Elsewhere"), "Elsewhere");
  EXPECT_EQ(BaseNetworkGameInstance::GetMapNameByScene(""), "");
}

TEST_F(MapRegistryTest, RegistriesBelongToTheirRuntime) {
  Create({Map("Meadow", "MapMeadow", {})});
  Runtime other{RuntimeOptions{.seed = 2}};
  // The inner scope makes the second runtime current, so Meadow is unknown there and the lookup
  // gives back the scene name.
  Runtime::Scope s{other};
  EXPECT_EQ(BaseNetworkGameInstance::Singleton(), nullptr);
  EXPECT_EQ(BaseNetworkGameInstance::GetMapNameByScene("MapMeadow"), "MapMeadow");
}

TEST(SceneNameFieldTest, IsSetOnlyWithAName) {
  SceneNameField field;
  EXPECT_FALSE(field.IsSet());
  field.sceneAsset = "scenes/Meadow";  // the authoring reference alone does not count
  EXPECT_FALSE(field.IsSet());
  field.SetSceneName("MapMeadow");
  EXPECT_TRUE(field.IsSet());
  // Binding to a string reference uses the field's implicit conversion, not SceneName().
  const std::string& asText = field;
  EXPECT_EQ(asText, "MapMeadow");
  EXPECT_EQ(field.SceneName(), "MapMeadow");
}

TEST(SimplePhotonStartPointTest, ReportsItsObjectsWorldPlacement) {
  Runtime rt{RuntimeOptions{.seed = 1}};
  Runtime::Scope s{rt};
  auto* parent = GameObject::Create("Markers");
  parent->transform()->setPosition({10, 0, 0});
  auto* marker = GameObject::Create("Start", parent->transform());
  // The parent stands at x 10, so local x 1 becomes world x 11, while y and z stay 2 and 3.
  marker->transform()->setLocalPosition({1, 2, 3});
  marker->transform()->setLocalRotation(EulerQuat(0, 90, 0));
  auto* point = marker->AddComponent<SimplePhotonStartPoint>();
  Vec3 p = point->position();
  EXPECT_FLOAT_EQ(p.x, 11);
  EXPECT_FLOAT_EQ(p.y, 2);
  EXPECT_FLOAT_EQ(p.z, 3);
  // The angle is worked out from a quaternion, so a small rounding error is allowed.
  EXPECT_NEAR(EulerAngles(point->rotation()).y, 90, 1e-3);
}

// Expected answers for one rule kind; zeroWhenDead covers the score, kill, assist and die
// questions together.
struct FlagRow {
  const char* rule;
  std::shared_ptr<BaseNetworkGameRule> instance;
  bool botCount, matchTime, matchKill, matchScore, team, zeroWhenDead;
};

TEST(GameRuleTest, FlagsOfEachRule) {
  // Adds nothing of its own, so this row shows the answers of IONetworkGameRule itself.
  struct IOOnly : IONetworkGameRule {};
  std::vector<FlagRow> rows = {
      {"IO", std::make_shared<IOOnly>(), true, false, false, false, false, true},
      {"DeathMatch", std::make_shared<DeathMatchNetworkGameRule>(), true, true, true, false, false, false},
      {"TeamDeathMatch", std::make_shared<TeamDeathMatchNetworkGameRule>(), true, true, true, false, true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.rule);
    // Asking through the base type shows that the answers follow the actual rule behind it.
    const BaseNetworkGameRule& r = *row.instance;
    EXPECT_EQ(r.HasOptionBotCount(), row.botCount);
    EXPECT_EQ(r.HasOptionMatchTime(), row.matchTime);
    EXPECT_EQ(r.HasOptionMatchKill(), row.matchKill);
    EXPECT_EQ(r.HasOptionMatchScore(), row.matchScore);
    EXPECT_EQ(r.IsTeamGameplay(), row.team);
    EXPECT_EQ(r.ShowZeroScoreWhenDead(), row.zeroWhenDead);
    EXPECT_EQ(r.ShowZeroKillCountWhenDead(), row.zeroWhenDead);
    EXPECT_EQ(r.ShowZeroAssistCountWhenDead(), row.zeroWhenDead);
    EXPECT_EQ(r.ShowZeroDieCountWhenDead(), row.zeroWhenDead);
  }
}

TEST(GameRuleTest, InitDataStartsTheChosenValuesFromTheDefaults) {
  TeamDeathMatchNetworkGameRule rule;
  rule.defaultBotCount = 3;
  rule.defaultMatchTime = 240;
  rule.defaultMatchKill = 25;
  rule.defaultMatchScore = 7;
  // Since -1 differs from each default, a value that InitData forgets would fail below.
  rule.botCount = rule.matchTime = rule.matchKill = rule.matchScore = -1;
  rule.InitData();
  EXPECT_EQ(rule.botCount, 3);
  EXPECT_EQ(rule.matchTime, 240);
  EXPECT_EQ(rule.matchKill, 25);
  EXPECT_EQ(rule.matchScore, 7);
  // The test never sets this field, so 10 is what a rule has without authored data.
  EXPECT_EQ(rule.endMatchCountDown, 10);
}

}  // namespace
}  // namespace gb
