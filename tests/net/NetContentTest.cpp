/*
 * Loads rules and maps from small JSON folders and checks the objects that come out and the errors
 * that bad files raise. A test writes its text through a ContentFixture and then calls LoadRules
 * or LoadMaps on that folder's root. Loaded rules land in the current AssetLibrary, where map
 * entries look them up by name, so rules have to be loaded before a map that lists them. Item
 * rewards are looked up there too, which is why the fixture adds a product first.
 */
#include <gtest/gtest.h>

#include "monetization/InGameProductData.h"
#include "net/DeathMatchNetworkGameRule.h"
#include "net/MapData.h"
#include "net/MapLoader.h"
#include "net/RuleLoader.h"
#include "net/TeamDeathMatchNetworkGameRule.h"
#include "platform/content/AssetLibrary.h"
#include "platform/content/ContentError.h"
#include "platform/engine/Runtime.h"
#include "tests/net/ContentFixture.h"

namespace gb {
namespace {

// The loaders accept just the currency ids handed to them, so the ruby used in the error cases is
// unknown.
const std::vector<InGameCurrencySetting> kCurrencies = {{"coin", 0, "Coins", "c"}, {"gem", 0, "Gems", "g"}};

// FreeForAll leaves out endMatchCountDown and Teams sets it to 5, so one load shows both the
// default and an authored value. The outer rewards list goes by rank, and its entries hold
// weighted alternatives: rank 1 has one, rank 2 has two with weights 3 and 1.
const char* kRules = R"({"rules": [
  {"name": "FreeForAll", "kind": "DeathMatch", "title": "Deathmatch", "description": "Everyone for themselves",
   "defaultBotCount": 5, "defaultMatchTime": 300, "defaultMatchKill": 20, "uiGameplayPrefab": "UIGameplay",
   "rewards": [
     {"rewards": [{"currencies": [{"id": "coin", "amount": 300}, {"id": "gem", "amount": 1}], "items": ["Trophy"],
                   "randomWeight": 1}]},
     {"rewards": [{"currencies": [{"id": "coin", "amount": 100}], "randomWeight": 3},
                  {"currencies": [{"id": "coin", "amount": 150}], "randomWeight": 1}]}]},
  {"name": "Teams", "kind": "TeamDeathMatch", "title": "Team deathmatch", "defaultBotCount": 6,
   "defaultMatchTime": 240, "defaultMatchKill": 30, "endMatchCountDown": 5}
]})";

// The entry leaves out suicideScore and gives the colour only three numbers, so the test also sees
// which values are filled in: -20 and an alpha of 1.
const char* kMap = R"({"maps": [
  {"name": "Tiny", "mapName": "Tiny Yard", "scene": "MapTiny", "previewColor": [0.2, 0.6, 0.3],
   "rules": ["FreeForAll", "Teams"],
   "grid": ["#####",
            "#S*P#",
            "#.H.#",
            "#A*B#",
            "#####"],
   "gameplay": {"killScore": 10, "respawnDuration": 3.5,
                "rewardCurrencies": [{"currencyId": "coin", "randomAmountMin": 1, "randomAmountMax": 3}],
                "powerUps": [{"powerUpPrefab": "PowerUpRange", "randomWeight": 3}]}}
]})";

class NetContentTest : public ::testing::Test {
 protected:
  // The first reward of FreeForAll names the item Trophy. Without this product LoadRules would
  // refuse the file, as it does for Medal further down.
  NetContentTest() {
    auto trophy = std::make_shared<InGameProductData>();
    trophy->setName("Trophy");
    AssetLibrary::Current().Add(trophy);
  }
  Runtime rt{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{rt};
  test::ContentFixture content;
};

TEST_F(NetContentTest, RulesLoadWithTheirKindAndAuthoredData) {
  content.Write("rules/rules.json", kRules);
  auto rules = LoadRules(content.root(), kCurrencies);
  ASSERT_EQ(rules.size(), 2u);
  auto* ffa = AssetLibrary::Current().Find<DeathMatchNetworkGameRule>("FreeForAll");
  ASSERT_NE(ffa, nullptr);
  // The library holds the very object that the loader returned, not a copy.
  EXPECT_EQ(rules[0], ffa);
  EXPECT_EQ(ffa->Title(), "Deathmatch");
  EXPECT_EQ(ffa->Description(), "Everyone for themselves");
  EXPECT_EQ(ffa->DefaultBotCount(), 5);
  EXPECT_EQ(ffa->DefaultMatchTime(), 300);
  EXPECT_EQ(ffa->DefaultMatchKill(), 20);
  // The score limit is not in the file and stays 0, just as the countdown in the next check falls
  // back to 10.
  EXPECT_EQ(ffa->DefaultMatchScore(), 0);
  EXPECT_EQ(ffa->endMatchCountDown, 10);
  EXPECT_EQ(ffa->uiGameplayPrefab, "UIGameplay");
  ASSERT_EQ(ffa->rewards.size(), 2u);  // rank 1, then rank 2
  ASSERT_EQ(ffa->rewards[0].rewards.size(), 1u);
  const AdsReward& first = ffa->rewards[0].rewards[0];
  EXPECT_EQ(first.currencies, (std::vector<InGameCurrency>{{"coin", 300}, {"gem", 1}}));
  ASSERT_EQ(first.items.size(), 1u);
  EXPECT_EQ(first.items[0], AssetLibrary::Current().Find<InGameProductData>("Trophy"));
  ASSERT_EQ(ffa->rewards[1].rewards.size(), 2u);
  // Alternatives keep the order of the file, so the one with weight 3 comes first.
  EXPECT_EQ(ffa->rewards[1].rewards[0].randomWeight, 3);
  auto* teams = AssetLibrary::Current().Find<TeamDeathMatchNetworkGameRule>("Teams");
  ASSERT_NE(teams, nullptr);
  EXPECT_TRUE(teams->IsTeamGameplay());
  EXPECT_EQ(teams->endMatchCountDown, 5);
}

TEST_F(NetContentTest, MapsLoadTheirEntryGridAndNumbers) {
  content.Write("rules/rules.json", kRules);
  content.Write("maps/tiny.json", kMap);
  // Has to run before LoadMaps, because the map lists FreeForAll and Teams. The result can be
  // dropped, since the map finds its rules through the library.
  LoadRules(content.root(), kCurrencies);
  auto maps = LoadMaps(content.root(), kCurrencies);
  ASSERT_EQ(maps.size(), 1u);
  const MapData& map = *maps[0];
  EXPECT_EQ(map.name(), "Tiny");
  EXPECT_EQ(map.mapName, "Tiny Yard");
  EXPECT_EQ(map.scene.SceneName(), "MapTiny");
  EXPECT_FLOAT_EQ(map.previewColor.g, 0.6f);
  EXPECT_FLOAT_EQ(map.previewColor.a, 1.0f);
  ASSERT_EQ(map.availableGameRules.size(), 2u);
  EXPECT_EQ(map.availableGameRules[1]->name(), "Teams");
  EXPECT_EQ(map.width(), 5);
  EXPECT_EQ(map.height(), 5);
  EXPECT_EQ(map.gameplay.killScore, 10);
  EXPECT_EQ(map.gameplay.suicideScore, -20);  // not authored: the default
  EXPECT_FLOAT_EQ(map.gameplay.respawnDuration, 3.5f);
  ASSERT_EQ(map.gameplay.rewardCurrencies.size(), 1u);
  EXPECT_EQ(map.gameplay.rewardCurrencies[0].randomAmountMax, 3);
  ASSERT_EQ(map.gameplay.powerUps.size(), 1u);
  EXPECT_EQ(map.gameplay.powerUps[0].powerUpPrefab, "PowerUpRange");

  MapSelection selection = map.Selection();
  EXPECT_EQ(selection.mapName, "Tiny Yard");
  EXPECT_EQ(selection.scene.SceneName(), "MapTiny");
  EXPECT_EQ(selection.availableGameRules, map.availableGameRules);
}

TEST_F(NetContentTest, GridRowsReadLikeAMapSeenFromAbove) {
  MapData map;
  // With two rows, z is 1 minus the row index. CellAt(2, 1) therefore reads the third character of
  // the first row, the brick, and CellAt(2, 0) reads the B of the second row.
  map.grid = {"#S*", "A.B"};  // first row is the far edge (z = 1)
  EXPECT_EQ(map.CellAt(0, 0), MapCell::TeamASpawn);
  EXPECT_EQ(map.CellAt(2, 0), MapCell::TeamBSpawn);
  EXPECT_EQ(map.CellAt(1, 1), MapCell::Spawn);
  EXPECT_EQ(map.CellAt(2, 1), MapCell::Brick);
  EXPECT_EQ(map.CellAt(3, 0), MapCell::Wall);   // outside
  EXPECT_EQ(map.CellAt(0, -1), MapCell::Wall);  // outside
  // Cells come back as (column, 0, z), so the S in column 1 of the far row is (1, 0, 1).
  auto spawns = map.CellsOf(MapCell::Spawn);
  ASSERT_EQ(spawns.size(), 1u);
  EXPECT_EQ(spawns[0], Vec3(1, 0, 1));
  // CellAt answers Wall outside the grid, but CellsOf lists only cells within it, so the single #
  // gives one entry.
  auto walls = map.CellsOf(MapCell::Wall);
  ASSERT_EQ(walls.size(), 1u);
  EXPECT_EQ(walls[0], Vec3(0, 0, 1));
}

// One refused map entry; the error message has to hold the fragment as well as the file name and
// the entry's name.
struct BadMap {
  const char* label;
  const char* body;  // the map entry
  const char* fragment;
};

TEST_F(NetContentTest, BadMapsAreRefusedNamingFileAndEntry) {
  content.Write("rules/rules.json", kRules);
  // These rules stay in the library while the cases load maps from other folders. That is what
  // makes the name FreeForAll already taken in the last case.
  LoadRules(content.root(), kCurrencies);
  // Each entry has a single mistake, so the fragment can be tied to it. Rows and columns count
  // from zero: in the ragged grid the short second row is row 1, and the x in #x# is column 1.
  const BadMap cases[] = {
      {"missing rule", R"({"name": "Bad", "mapName": "B", "scene": "S", "rules": ["Nope"], "grid": ["#"]})",
       "rule \"Nope\""},
      {"ragged grid", R"({"name": "Bad", "mapName": "B", "scene": "S", "grid": ["###", "##"]})", "grid row 1"},
      {"unknown cell", R"({"name": "Bad", "mapName": "B", "scene": "S", "grid": ["#x#"]})", "column 1"},
      {"no grid", R"({"name": "Bad", "mapName": "B", "scene": "S"})", "grid"},
      {"empty scene", R"({"name": "Bad", "mapName": "B", "scene": "", "grid": ["#"]})", "scene"},
      {"bad colour", R"({"name": "Bad", "mapName": "B", "scene": "S", "grid": ["#"], "previewColor": [2, 0, 0]})",
       "previewColor"},
      {"unknown currency",
       R"({"name": "Bad", "mapName": "B", "scene": "S", "grid": ["#"],
           "gameplay": {"rewardCurrencies": [{"currencyId": "ruby", "randomAmountMin": 1, "randomAmountMax": 2}]}})",
       "ruby"},
      {"misspelt field", R"({"name": "Bad", "mapName": "B", "scene": "S", "grid": ["#"], "rule": ["FreeForAll"]})",
       "\"rule\""},
      {"misspelt number", R"({"name": "Bad", "mapName": "B", "scene": "S", "grid": ["#"], "gameplay": {"killscore": 3}})",
       "killscore"},
      {"taken name", R"({"name": "FreeForAll", "mapName": "B", "scene": "S", "grid": ["#"]})", "already taken"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    test::ContentFixture folder;
    // Wraps the entry into a whole maps file; the std::string is needed because two char pointers
    // cannot be added.
    folder.Write("maps/bad.json", std::string(R"({"maps": [)") + c.body + "]}");
    // The entry is called Bad except in the last case, which has to carry the taken name itself.
    // The label is compared as a std::string, so its text counts and not its address.
    EXPECT_CONTENT_ERROR(LoadMaps(folder.root(), kCurrencies), "bad.json", c.label == std::string("taken name") ? "FreeForAll" : "Bad",
                         c.fragment);
  }
}

TEST_F(NetContentTest, BadRuleFilesAreRefusedNamingFileAndEntry) {
  // The entry is complete, but Capture is no rule kind; the message has to name the file, the
  // entry and the kind.
  content.Write("rules/a.json", R"({"rules": [{"name": "Odd", "kind": "Capture", "title": "T"}]})");
  EXPECT_CONTENT_ERROR(LoadRules(content.root(), kCurrencies), "a.json", "Odd", "Capture");

  test::ContentFixture broken;
  // The text breaks off before the entry has a name, so the message can name only the file.
  broken.Write("rules/broken.json", R"({"rules": [ {"name": )");
  EXPECT_CONTENT_ERROR(LoadRules(broken.root(), kCurrencies), "broken.json", "not valid JSON");

  test::ContentFixture negative;
  // This is valid JSON with a number out of range: a match time below zero is refused, and the
  // field is named.
  negative.Write("rules/neg.json", R"({"rules": [{"name": "Neg", "kind": "DeathMatch", "title": "T", "defaultMatchTime": -5}]})");
  EXPECT_CONTENT_ERROR(LoadRules(negative.root(), kCurrencies), "neg.json", "Neg", "defaultMatchTime");

  struct Case {
    const char* label;
    const char* rule;
    const char* fragment;
  };
  // The misspelt field differs from defaultBotCount only in a small c. Refusing unknown fields
  // matters here, because ignoring it would leave the bot count at its default without a word.
  // Medal is refused because the library has only Trophy.
  const Case cases[] = {
      {"unknown reward currency",
       R"({"name": "R", "kind": "DeathMatch", "title": "T", "rewards": [{"rewards": [{"currencies": [{"id": "ruby", "amount": 1}]}]}]})",
       "ruby"},
      {"unknown reward item",
       R"({"name": "R", "kind": "DeathMatch", "title": "T", "rewards": [{"rewards": [{"items": ["Medal"]}]}]})",
       "Medal"},
      {"misspelt field", R"({"name": "R", "kind": "DeathMatch", "title": "T", "defaultBotcount": 3})", "defaultBotcount"},
      {"negative weight",
       R"({"name": "R", "kind": "TeamDeathMatch", "title": "T", "rewards": [{"rewards": [{"randomWeight": -1}]}]})",
       "randomWeight"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    test::ContentFixture folder;
    folder.Write("rules/r.json", std::string(R"({"rules": [)") + c.rule + "]}");
    EXPECT_CONTENT_ERROR(LoadRules(folder.root(), kCurrencies), "r.json", c.fragment);
  }

  // Nothing is written into this folder, so it has no rules folder; that is an error and not an
  // empty list of rules.
  test::ContentFixture none;
  EXPECT_CONTENT_ERROR(LoadRules(none.root(), kCurrencies), "rules", "not a content folder");
}

}  // namespace
}  // namespace gb
