/*
 * Verifies that the content in the source tree's content folder is complete and consistent:
 * prices, pictures, bots, layers, models, rules and maps. SetUp loads it all afresh for each test
 * and keeps the loaded currencies, rules, maps and the started GameInstance in the fixture. The
 * tests then cross-check these against each other, for example maps against rules and bots against
 * item lists. Most loops use EXPECT with a trace of the item's name, so one run reports several
 * broken entries.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "arena/CharacterModel.h"
#include "arena/EntityTemplateLoader.h"
#include "arena/ModelLoader.h"
#include "catalogue/CatalogueContent.h"
#include "catalogue/CatalogueLoader.h"
#include "monetization/MonetizationLoader.h"
#include "net/BaseNetworkGameRule.h"
#include "net/MapData.h"
#include "net/MapLoader.h"
#include "net/RuleLoader.h"
#include "platform/content/AssetLibrary.h"
#include "platform/render/Pictures.h"
#include "platform/engine/TemplateRegistry.h"
#include "tests/catalogue/CatalogueFixture.h"

namespace gb {
namespace {

// Loads the game's own content folder in the program's order and checks what a player gets.
class ShippedContentTest : public test::CatalogueFixture {
 protected:
  // Order matters: the currencies are passed to the later loaders, maps refer to rules and so come
  // after them, and the instance starts once the content is in place.
  void SetUp() override {
    const std::filesystem::path content = std::filesystem::path(GB_SOURCE_DIR) / "content";
    MonetizationSettings monetization = LoadCurrencies(content);
    for (const InGameCurrencySetting& currency : monetization.currencies) currencies.insert(currency.id);
    currencySettings = monetization.currencies;
    LoadModels(content);
    LoadEntityTemplates(content, monetization.currencies);
    LoadCatalogue(content, monetization.currencies);
    rules = LoadRules(content, monetization.currencies);
    maps = LoadMaps(content, monetization.currencies);
    LoadBots(content);
    instance = Start([](GameInstance& g) { ConfigureGameInstance(g); });
  }

  // Kept apart from the full settings for quick lookup of the currency a price names.
  std::set<std::string> currencies;  // ids of the shipped currencies
  std::vector<InGameCurrencySetting> currencySettings;
  std::vector<BaseNetworkGameRule*> rules;
  std::vector<MapData*> maps;
  GameInstance* instance = nullptr;
};

TEST_F(ShippedContentTest, EveryKindHasAFreeItemAndEveryLockedItemAPrice) {
  ASSERT_EQ(GameInstance::Singleton(), instance);
  EXPECT_FALSE(rt.log().Contains(LogLevel::Error, "[GameInstance]"));
  // A new player has something of every kind to choose.
  EXPECT_FALSE(GameInstance::AvailableCharacters().empty());
  EXPECT_FALSE(GameInstance::AvailableHeads().empty());
  EXPECT_FALSE(GameInstance::AvailableBombs().empty());
  for (ItemData* item : instance->GetAllItems()) {
    // Unlocked items may go without a price.
    if (!item->isLock) continue;
    SCOPED_TRACE(item->name());
    EXPECT_FALSE(item->Prices().empty()) << "locked but has no price";
    for (const InGameCurrency& price : item->Prices()) {
      EXPECT_EQ(currencies.count(price.id), 1u) << "priced in unknown currency " << price.id;
      EXPECT_GT(price.amount, 0) << price.id;
    }
  }
}

TEST_F(ShippedContentTest, EveryItemAndProductHasAPictureThatLoads) {
  // SetUp does not load the products, so they are added here before the library is queried.
  LoadProducts(std::filesystem::path(GB_SOURCE_DIR) / "content", currencySettings);
  std::vector<BaseProductData*> products = AssetLibrary::Current().All<BaseProductData>();
  ASSERT_FALSE(products.empty());
  for (const BaseProductData* product : products) {
    SCOPED_TRACE(product->name());
    ASSERT_FALSE(product->iconTexture.empty()) << "no icon";
    auto picture = Pictures::Find(product->iconTexture);
    // Stops the test on a missing picture, as its size is read next.
    ASSERT_NE(picture, nullptr) << "icon " << product->iconTexture << " does not load";
    EXPECT_EQ(picture->width, 128);
    EXPECT_EQ(picture->height, 128);
  }
  // The shop's balance labels show the currencies' own pictures.
  for (const std::string& currency : currencies) EXPECT_NE(Pictures::Find("icons/" + currency), nullptr) << currency;
  // Also catches picture trouble that was logged as a warning without leading to a null result.
  EXPECT_FALSE(rt.log().Contains(LogLevel::Warning, "Picture"));
}

TEST_F(ShippedContentTest, BotsHaveDistinctNamesAndWearExistingItems) {
  ASSERT_FALSE(instance->bots.empty());  // rooms are filled with bots picked from this list
  std::set<std::string> names;
  // Accepts -1, the value for a random pick, or a valid index: with 5 heads, -1 to 4 pass while -2
  // and 5 fail. The sign is tested before the cast, which would turn a negative index into a huge
  // number.
  auto chosenOrRandom = [](std::int32_t index, std::size_t count) {
    return index == -1 || (index >= 0 && static_cast<std::size_t>(index) < count);
  };
  for (const BotData& bot : instance->bots) {
    SCOPED_TRACE(bot.name);
    EXPECT_FALSE(bot.name.empty());
    // The insert reports false when the name is already in the set.
    EXPECT_TRUE(names.insert(bot.name).second) << "a second bot of that name";
    EXPECT_TRUE(chosenOrRandom(bot.headDataIndex, instance->heads.size()));
    EXPECT_TRUE(chosenOrRandom(bot.bombDataIndex, instance->bombs.size()));
    EXPECT_TRUE(chosenOrRandom(bot.characterDataIndex, instance->characters.size()));
  }
}

TEST_F(ShippedContentTest, PhysicsLayersAreDistinct) {
  // Equal layers collapse in the set, so its size is 4 only if all of them differ.
  std::set<std::int32_t> layers{instance->characterLayer, instance->bombLayer, instance->brickLayer,
                                instance->mapLayer};
  EXPECT_EQ(layers.size(), 4u);
  for (std::int32_t layer : layers) {
    EXPECT_GE(layer, 0);
    EXPECT_LT(layer, 32);
  }
}

TEST_F(ShippedContentTest, EveryBodyCanWearEveryHeadAndPiece) {
  // Number of containers a body must offer, taken from the highest index in use: pieces at 0 and 2
  // require 3 containers, even though 1 is unused. Without any pieces it stays 0.
  std::size_t positions = 0;
  for (auto* e : instance->customEquipments) positions = std::max(positions, std::size_t(e->containerIndex) + 1);
  for (CharacterData* character : instance->characters) {
    SCOPED_TRACE(character->name());
    GameObject* body = Templates::Instantiate(character->modelObject);
    // A failed instantiation or a missing CharacterModel ends the test here, since the pointers
    // are used right after.
    ASSERT_NE(body, nullptr);
    auto* model = body->GetComponent<CharacterModel>();
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->TempAnimator(), nullptr);
    EXPECT_GE(model->CustomModelContainers().size(), positions);
    // Heads and pieces go one after another onto the same body, so replacing a worn model is
    // exercised as well.
    for (HeadData* head : instance->heads) {
      model->SetHeadModel(head->modelObject);
      EXPECT_NE(model->headModel(), nullptr) << head->name();
    }
    for (CustomEquipmentData* piece : instance->customEquipments) {
      model->SetCustomModel(piece->containerIndex, piece->modelObject);
      EXPECT_NE(model->customModel(piece->containerIndex), nullptr) << piece->name();
    }
  }
  for (BombData* bomb : instance->bombs) EXPECT_NE(Templates::Instantiate(bomb->bombPrefab), nullptr) << bomb->name();
}

TEST_F(ShippedContentTest, RulesAreRegisteredOnceAndStartFromTheirDefaults) {
  ASSERT_FALSE(rules.empty());
  // The registry is looked up by rule name, so two rules sharing a name would leave it smaller
  // than the list of loaded rules.
  EXPECT_EQ(BaseNetworkGameInstance::GameRules().size(), rules.size());  // names are distinct
  for (const BaseNetworkGameRule* rule : rules) {
    SCOPED_TRACE(rule->name());
    EXPECT_EQ(BaseNetworkGameInstance::GameRules().count(rule->name()), 1u);
    // Freshly loaded rules must already carry their defaults in the working fields, before any
    // room has set them.
    EXPECT_EQ(rule->botCount, rule->DefaultBotCount());
    EXPECT_EQ(rule->matchTime, rule->DefaultMatchTime());
    EXPECT_EQ(rule->matchKill, rule->DefaultMatchKill());
    EXPECT_EQ(rule->matchScore, rule->DefaultMatchScore());
    EXPECT_FALSE(rule->Title().empty());
  }
}

TEST_F(ShippedContentTest, EveryMapIsEnclosedHasItsSpawnsAndNamesLoadedRules) {
  ASSERT_FALSE(maps.empty());
  std::set<std::string> scenes;
  std::set<const BaseNetworkGameRule*> offered;
  // Compared by pointer: a map must refer to the very rule objects that were loaded, not to others
  // of the same name.
  const std::set<const BaseNetworkGameRule*> loaded(rules.begin(), rules.end());
  for (const MapData* map : maps) {
    SCOPED_TRACE(map->name());
    // Map names are looked up by scene, so a scene may belong to one map only.
    EXPECT_TRUE(scenes.insert(map->scene.SceneName()).second) << "a second map for scene " << map->scene.SceneName();
    EXPECT_EQ(BaseNetworkGameInstance::GetMapNameByScene(map->scene.SceneName()), map->mapName);

    // Three cells is the least that leaves an open cell between two walls. A smaller map ends the
    // test before the border is walked.
    ASSERT_GE(map->width(), 3);
    ASSERT_GE(map->height(), 3);
    // First and last row here, first and last column below; the corners are covered by both loops.
    for (int x = 0; x < map->width(); ++x) {
      EXPECT_EQ(map->CellAt(x, 0), MapCell::Wall) << "column " << x;
      EXPECT_EQ(map->CellAt(x, map->height() - 1), MapCell::Wall) << "column " << x;
    }
    for (int z = 0; z < map->height(); ++z) {
      EXPECT_EQ(map->CellAt(0, z), MapCell::Wall) << "row " << z;
      EXPECT_EQ(map->CellAt(map->width() - 1, z), MapCell::Wall) << "row " << z;
    }

    ASSERT_FALSE(map->availableGameRules.empty());
    // The kinds of rule a map offers decide which spawn cells it needs: Spawn for free-for-all,
    // both team spawns for team play, and all three when it offers both.
    bool team = false;
    bool freeForAll = false;
    for (const BaseNetworkGameRule* rule : map->availableGameRules) {
      EXPECT_EQ(loaded.count(rule), 1u) << "names a rule that is not loaded";
      // Gathered over all maps for the final check.
      offered.insert(rule);
      (rule->IsTeamGameplay() ? team : freeForAll) = true;
    }
    // Required of every map, whatever rules it offers.
    EXPECT_FALSE(map->CellsOf(MapCell::StartPoint).empty());
    if (freeForAll) {
      EXPECT_FALSE(map->CellsOf(MapCell::Spawn).empty());
    }
    if (team) {
      EXPECT_FALSE(map->CellsOf(MapCell::TeamASpawn).empty());
      EXPECT_FALSE(map->CellsOf(MapCell::TeamBSpawn).empty());
    }
    // A new character can plant its first bomb and step away: no brick next to a spawn point.
    for (MapCell spawn : {MapCell::Spawn, MapCell::TeamASpawn, MapCell::TeamBSpawn}) {
      for (const Vec3& at : map->CellsOf(spawn)) {
        const int x = static_cast<int>(at.x);
        const int z = static_cast<int>(at.z);
        // The four direct neighbours; diagonal cells may hold bricks. For a spawn at 1, 1 these
        // are (2, 1), (0, 1), (1, 2) and (1, 0), where the walls are allowed.
        for (auto [dx, dz] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
          EXPECT_NE(map->CellAt(x + dx, z + dz), MapCell::Brick) << "next to the spawn point at " << x << ", " << z;
        }
      }
    }
  }
  // Each offered rule was checked to be a loaded one, so equal counts mean that every loaded rule
  // is offered by at least one map.
  EXPECT_EQ(offered.size(), rules.size()) << "a rule no map offers";
}

}  // namespace
}  // namespace gb
