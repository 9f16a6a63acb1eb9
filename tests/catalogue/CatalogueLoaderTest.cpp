/*
 * Writes small JSON files into a temporary content folder, loads them and checks the resulting
 * CatalogueContent, or the error text when a file is refused. LoadCatalogue reads items and
 * settings, and LoadBots follows it because bots refer to items by name or index.
 * ConfigureGameInstance then copies the loaded data into a GameInstance. The refusal tests require
 * messages that name the file and the faulty entry or field, so a content author can find the
 * mistake.
 */
#include "catalogue/CatalogueLoader.h"

#include <gtest/gtest.h>

#include "catalogue/CatalogueContent.h"
#include "net/DeathMatchNetworkGameRule.h"
#include "net/MapData.h"
#include "platform/content/AssetLibrary.h"
#include "platform/content/ContentError.h"
#include "platform/engine/TemplateRegistry.h"
#include "tests/catalogue/CatalogueFixture.h"
#include "tests/net/ContentFixture.h"

namespace gb {
namespace {

// The currencies that prices in the files may name. COIN and GEM are used by valid items, and a
// price in RUBY is refused because it is absent here.
const std::vector<InGameCurrencySetting> kCurrencies = {{"COIN", 100, "Coins", "c"}, {"GEM", 0, "Gems", "g"}};

// A valid file with all four item kinds. CharA leaves most fields out to show the defaults, while
// CharB sets the lock, category and price fields. The model names must match the templates
// registered by the fixture.
const char* kItems = R"({
  "characters": [
    {"name": "CharA", "title": "A", "modelObject": "BodyModel", "stats": {"moveSpeed": 2, "canKickBomb": true}},
    {"name": "CharB", "title": "B", "modelObject": "BodyModel", "isLock": true, "category": "character",
     "price": {"id": "COIN", "amount": 300}, "prices": [{"id": "GEM", "amount": 5}], "pricesOption": "Requisite"}
  ],
  "heads": [{"name": "HeadA", "title": "Head", "description": "A head", "modelObject": "HatModel"}],
  "bombs": [{"name": "BombA", "title": "Bomb", "bombPrefab": "BombModel", "stats": {"bombRange": 1}}],
  "customEquipments": [
    {"name": "EquipA", "title": "Cape", "containerIndex": 1, "modelObject": "HatModel", "iconTexture": "cape.png"}
  ]
})";

class CatalogueLoaderTest : public test::CatalogueFixture {
 protected:
  CatalogueLoaderTest() {
    // The loader refuses an item whose model is not a registered template, so these names have to
    // be registered before any load. The lambda copies the pointer, which is fine because string
    // literals live for the whole program.
    for (const char* name : {"BodyModel", "HatModel", "BombModel"}) {
      Templates::Register(name, [name] { return GameObject::Create(name); });
    }
  }
  test::ContentFixture content;
};

TEST_F(CatalogueLoaderTest, LoadsItemsOfEveryKindInOrder) {
  content.Write("catalogue/items/a.json", kItems);
  content.Write("catalogue/items/b.json", R"({"heads": [{"name": "HeadB", "title": "B", "modelObject": "HatModel"}]})");
  LoadCatalogue(content.root(), kCurrencies);
  const CatalogueContent& c = CatalogueContent::Current();
  // The sizes are asserted, not just expected, because the lines below index into these lists and
  // must not run on shorter ones.
  ASSERT_EQ(c.characters.size(), 2u);
  ASSERT_EQ(c.heads.size(), 2u);
  ASSERT_EQ(c.bombs.size(), 1u);
  ASSERT_EQ(c.customEquipments.size(), 1u);
  EXPECT_EQ(c.heads[0]->name(), "HeadA");
  EXPECT_EQ(c.heads[1]->name(), "HeadB");  // files in name order

  const CharacterData& a = *c.characters[0];
  EXPECT_EQ(a.modelObject, "BodyModel");
  // Stats missing from the file read as 0. The fourth number is moveSpeed and the last value is
  // canKickBomb, the two that CharA sets.
  EXPECT_EQ(a.stats, (CharacterStats{0, 0, 0, 2, true}));
  EXPECT_FALSE(a.isLock);
  EXPECT_TRUE(a.canBuyOnlyOnce);
  const CharacterData& b = *c.characters[1];
  EXPECT_TRUE(b.isLock);
  EXPECT_EQ(b.category, "character");
  EXPECT_EQ(b.pricesOption, PricesOption::Requisite);
  EXPECT_EQ(b.price, (InGameCurrency{"COIN", 300}));
  ASSERT_EQ(b.prices.size(), 1u);
  EXPECT_EQ(b.prices[0], (InGameCurrency{"GEM", 5}));
  EXPECT_EQ(c.heads[0]->description, "A head");
  EXPECT_EQ(c.bombs[0]->bombPrefab, "BombModel");
  EXPECT_EQ(c.customEquipments[0]->containerIndex, 1);
  EXPECT_EQ(c.customEquipments[0]->iconTexture, "cape.png");
  // The items are assets: products and packages can name them.
  EXPECT_EQ(AssetLibrary::Current().Find<ItemData>("EquipA"), c.customEquipments[0]);
}

TEST_F(CatalogueLoaderTest, SettingsAndBotsLoadAfterTheItems) {
  content.Write("catalogue/items/a.json", kItems);
  content.Write("catalogue/settings.json", R"({"settings": {"characterPrefab": "Hero", "botPrefab": "Robot",
      "characterLayer": 12, "watchAdsRespawnPlacement": "extraLife"}})");
  // A bot may name an item or give its index. "HeadA" resolves to 0 and "CharB" to 1, their places
  // in the loaded lists, while the bomb's 0 is taken as it stands. Amy leaves all three out.
  content.Write("catalogue/bots/bots.json", R"({"bots": [
      {"name": "Zed", "head": "HeadA", "bomb": 0, "character": "CharB"},
      {"name": "Amy"}]})");
  LoadCatalogue(content.root(), kCurrencies);
  LoadBots(content.root());
  const CatalogueContent& c = CatalogueContent::Current();
  EXPECT_EQ(c.characterPrefab, "Hero");
  EXPECT_EQ(c.botPrefab, "Robot");
  EXPECT_EQ(c.characterLayer, 12);
  // A settings file may be partial: a field it leaves out keeps its default and is not an error.
  EXPECT_EQ(c.bombLayer, 9);  // not authored: the default
  EXPECT_EQ(c.watchAdsRespawnPlacement, "extraLife");
  ASSERT_EQ(c.bots.size(), 2u);
  EXPECT_EQ(c.bots[0].name, "Zed");
  EXPECT_EQ(c.bots[0].headDataIndex, 0);
  EXPECT_EQ(c.bots[0].bombDataIndex, 0);
  EXPECT_EQ(c.bots[0].characterDataIndex, 1);
  EXPECT_EQ(c.bots[1].headDataIndex, -1);  // random
  EXPECT_EQ(c.bots[1].characterDataIndex, -1);
}

TEST_F(CatalogueLoaderTest, ConfiguresAGameInstanceFromTheLoadedCatalogueAndMaps) {
  content.Write("catalogue/items/a.json", kItems);
  content.Write("catalogue/bots/bots.json", R"({"bots": [{"name": "Zed", "character": "CharA"}]})");
  LoadCatalogue(content.root(), kCurrencies);
  LoadBots(content.root());
  auto rule = std::make_shared<DeathMatchNetworkGameRule>();
  rule->setName("FreeForAll");
  rule->defaultBotCount = 3;
  // The rule and the map have to be in the asset library before Start, because
  // ConfigureGameInstance gathers the maps while the component is being created.
  AssetLibrary::Current().Add(rule);
  auto map = std::make_shared<MapData>();
  map->setName("MapTiny");
  map->mapName = "Tiny";
  map->scene.sceneName = "SceneTiny";
  map->availableGameRules = {rule.get()};
  AssetLibrary::Current().Add(map);

  auto* instance = Start([](GameInstance& g) { ConfigureGameInstance(g); });
  ASSERT_EQ(GameInstance::Singleton(), instance);
  EXPECT_EQ(instance->characters, CatalogueContent::Current().characters);
  ASSERT_EQ(instance->bots.size(), 1u);
  // The bot stores an index but answers with the item's hash id, the key used by the lookups.
  EXPECT_EQ(instance->bots[0].GetSelectCharacter(), CatalogueContent::Current().characters[0]->GetHashId());
  EXPECT_EQ(GameInstance::AvailableCharacters().size(), 1u);  // CharB is locked
  EXPECT_EQ(BaseNetworkGameInstance::GetMapNameByScene("SceneTiny"), "Tiny");
  EXPECT_EQ(BaseNetworkGameInstance::GameRules().at("FreeForAll"), rule.get());
  // Start-up carries the rule's default of 3 over to its live bot count, which the test never sets
  // itself.
  EXPECT_EQ(rule->botCount, 3);
}

// One faulty file. All the fragments must appear in the error message, in any order.
struct BadCase {
  const char* label;
  const char* file;  // relative path
  const char* text;
  std::vector<const char*> fragments;
};

TEST_F(CatalogueLoaderTest, BadFilesAreRefusedNamingFileAndEntry) {
  // Apart from the broken JSON, each row holds a file that parses and has one mistake, so the
  // fragments can point at that mistake. Misspelt keys are refused as well, at the level of stats,
  // items and whole lists, because ignoring them would silently drop what the author wrote.
  const BadCase cases[] = {
      {"not JSON", "catalogue/items/x.json", R"({"heads": [)", {"x.json", "not valid JSON"}},
      {"missing model", "catalogue/items/x.json",
       R"({"heads": [{"name": "HeadQ", "title": "Q", "modelObject": "NoModel"}]})",
       {"x.json", "HeadQ", "NoModel"}},
      {"no model field", "catalogue/items/x.json", R"({"bombs": [{"name": "BombQ", "title": "Q"}]})",
       {"x.json", "BombQ", "bombPrefab"}},
      {"bad prices option", "catalogue/items/x.json",
       R"({"heads": [{"name": "HeadQ", "title": "Q", "modelObject": "HatModel", "pricesOption": "Either"}]})",
       {"x.json", "HeadQ", "Either"}},
      {"negative position", "catalogue/items/x.json",
       R"({"customEquipments": [{"name": "EquipQ", "title": "Q", "modelObject": "HatModel", "containerIndex": -1}]})",
       {"x.json", "EquipQ", "containerIndex"}},
      {"negative price", "catalogue/items/x.json",
       R"({"heads": [{"name": "HeadQ", "title": "Q", "modelObject": "HatModel", "price": {"id": "COIN", "amount": -4}}]})",
       {"x.json", "HeadQ", "negative"}},
      {"unknown currency", "catalogue/items/x.json",
       R"({"heads": [{"name": "HeadQ", "title": "Q", "modelObject": "HatModel", "prices": [{"id": "RUBY", "amount": 4}]}]})",
       {"x.json", "HeadQ", "RUBY"}},
      {"taken name", "catalogue/items/x.json",
       R"({"heads": [{"name": "Twin", "title": "Q", "modelObject": "HatModel"},
                     {"name": "Twin", "title": "Q", "modelObject": "HatModel"}]})",
       {"x.json", "Twin", "already taken"}},
      {"misspelt field", "catalogue/items/x.json",
       R"({"heads": [{"name": "HeadQ", "title": "Q", "modelObject": "HatModel", "isLok": true}]})",
       {"x.json", "HeadQ", "isLok"}},
      {"misspelt stat", "catalogue/items/x.json",
       R"({"heads": [{"name": "HeadQ", "title": "Q", "modelObject": "HatModel", "stats": {"hearts": 2}}]})",
       {"x.json", "HeadQ", "hearts"}},
      {"misspelt kind list", "catalogue/items/x.json", R"({"head": []})", {"x.json", "head"}},
      {"layer out of range", "catalogue/settings.json", R"({"settings": {"bombLayer": 32}})",
       {"settings.json", "bombLayer"}},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.label);
    Runtime fresh{RuntimeOptions{.seed = 1}};  // assets of earlier cases do not interfere
    Runtime::Scope s{fresh};
    // The fixture registered its templates while its own runtime was current, so HatModel is
    // registered again for this one. NoModel stays unknown on purpose.
    Templates::Register("HatModel", [] { return GameObject::Create("Hat"); });
    test::ContentFixture bad;
    // A harmless items file makes sure the items folder exists. Without it the settings case would
    // be refused for the missing folder and never reach the bad layer.
    bad.Write("catalogue/items/empty.json", "{}");
    bad.Write(c.file, c.text);
    try {
      LoadCatalogue(bad.root(), kCurrencies);
      // Records a failure without leaving the loop, so the remaining cases still run. The trace
      // label tells which case it was.
      ADD_FAILURE() << "no ContentError was thrown";
    } catch (const ContentError& error) {
      for (const char* fragment : c.fragments) {
        EXPECT_NE(std::string(error.what()).find(fragment), std::string::npos) << error.what();
      }
    }
  }
}

TEST_F(CatalogueLoaderTest, BotsNamingAMissingItemAreRefused) {
  content.Write("catalogue/items/a.json", kItems);
  // The items load without error, so the refusal comes from resolving the head's name against the
  // loaded heads.
  content.Write("catalogue/bots/bots.json", R"({"bots": [{"name": "Zed", "head": "HeadNone"}]})");
  LoadCatalogue(content.root(), kCurrencies);
  EXPECT_CONTENT_ERROR(LoadBots(content.root()), "bots.json", "Zed", "HeadNone");

  test::ContentFixture misspelt;
  // The value 0 would be a valid head index, so the misspelt key is the sole mistake. The items
  // loaded above are still current, although this folder holds just a bots file.
  misspelt.Write("catalogue/bots/bots.json", R"({"bots": [{"name": "Zed", "haed": 0}]})");
  EXPECT_CONTENT_ERROR(LoadBots(misspelt.root()), "bots.json", "Zed", "haed");

  test::ContentFixture other;
  other.Write("catalogue/bots/bots.json", R"({"bots": [{"name": "", "head": 0}]})");
  EXPECT_CONTENT_ERROR(LoadBots(other.root()), "bots.json", "name");

  // A content folder with no items directory is an error and not an empty catalogue.
  test::ContentFixture none;
  EXPECT_CONTENT_ERROR(LoadCatalogue(none.root(), kCurrencies), "items", "not a content folder");
}

}  // namespace
}  // namespace gb
