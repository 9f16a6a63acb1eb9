#include <gtest/gtest.h>

#include <set>

#include "arena/CharacterModel.h"
#include "arena/EntityTemplateLoader.h"
#include "arena/ModelLoader.h"
#include "catalogue/CatalogueContent.h"
#include "catalogue/CatalogueLoader.h"
#include "monetization/MonetizationLoader.h"
#include "net/MapData.h"
#include "net/MapLoader.h"
#include "net/RuleLoader.h"
#include "net/TeamDeathMatchNetworkGameRule.h"
#include "platform/engine/TemplateRegistry.h"
#include "tests/catalogue/CatalogueFixture.h"

namespace gb {
namespace {

// Loads the game's own content folder in the program's order and checks what a player gets.
class ShippedContentTest : public test::CatalogueFixture {
 protected:
  void SetUp() override {
    const std::filesystem::path content = std::filesystem::path(GB_SOURCE_DIR) / "content";
    MonetizationSettings monetization = LoadCurrencies(content);
    LoadModels(content);
    LoadEntityTemplates(content, monetization.currencies);
    LoadCatalogue(content, monetization.currencies);
    rules = LoadRules(content, monetization.currencies);
    maps = LoadMaps(content, monetization.currencies);
    LoadBots(content);
    instance = Start([](GameInstance& g) { ConfigureGameInstance(g); });
  }

  std::vector<BaseNetworkGameRule*> rules;
  std::vector<MapData*> maps;
  GameInstance* instance = nullptr;
};

TEST_F(ShippedContentTest, CatalogueOffersEnoughToChooseFromAndToBuy) {
  ASSERT_EQ(GameInstance::Singleton(), instance);
  EXPECT_FALSE(rt.log().Contains(LogLevel::Error, "[GameInstance]"));
  EXPECT_GE(instance->characters.size(), 4u);
  EXPECT_GE(instance->heads.size(), 6u);
  EXPECT_GE(instance->bombs.size(), 4u);
  EXPECT_GE(instance->customEquipments.size(), 6u);
  std::set<int> positions;
  for (auto* e : instance->customEquipments) positions.insert(e->containerIndex);
  EXPECT_GE(positions.size(), 2u);

  // Something of every kind is free, and something of every kind waits in the shop.
  EXPECT_FALSE(GameInstance::AvailableCharacters().empty());
  EXPECT_FALSE(GameInstance::AvailableHeads().empty());
  EXPECT_FALSE(GameInstance::AvailableBombs().empty());
  EXPECT_LT(GameInstance::AvailableCharacters().size(), instance->characters.size());
  EXPECT_LT(GameInstance::AvailableHeads().size(), instance->heads.size());
  EXPECT_LT(GameInstance::AvailableBombs().size(), instance->bombs.size());
  for (ItemData* item : instance->GetAllItems()) {
    if (item->isLock) {
      EXPECT_FALSE(item->Prices().empty()) << item->name() << " is locked but has no price";
    }
  }

  ASSERT_EQ(instance->bots.size(), 8u);
  std::set<std::string> names;
  for (const BotData& bot : instance->bots) names.insert(bot.name);
  EXPECT_EQ(names.size(), 8u);
  EXPECT_EQ(instance->characterLayer, 8);
  EXPECT_EQ(instance->watchAdsRespawnPlacement, "respawnPlacement");
}

TEST_F(ShippedContentTest, EveryBodyCanWearEveryHeadAndPiece) {
  std::size_t positions = 0;
  for (auto* e : instance->customEquipments) positions = std::max(positions, std::size_t(e->containerIndex) + 1);
  for (CharacterData* character : instance->characters) {
    SCOPED_TRACE(character->name());
    GameObject* body = Templates::Instantiate(character->modelObject);
    ASSERT_NE(body, nullptr);
    auto* model = body->GetComponent<CharacterModel>();
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->TempAnimator(), nullptr);
    EXPECT_GE(model->CustomModelContainers().size(), positions);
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

TEST_F(ShippedContentTest, TwoRulesAndTwoFullSizeMaps) {
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(BaseNetworkGameInstance::GameRules().size(), 2u);
  int teamRules = 0;
  for (auto* rule : rules) {
    teamRules += rule->IsTeamGameplay();
    EXPECT_GT(rule->botCount, 0) << rule->name();  // initialised from the defaults
    EXPECT_GT(rule->matchTime, 0) << rule->name();
  }
  EXPECT_EQ(teamRules, 1);

  ASSERT_EQ(maps.size(), 2u);
  for (const MapData* map : maps) {
    SCOPED_TRACE(map->name());
    EXPECT_EQ(map->width(), 15);
    EXPECT_EQ(map->height(), 13);
    EXPECT_EQ(map->availableGameRules.size(), 2u);
    EXPECT_EQ(BaseNetworkGameInstance::GetMapNameByScene(map->scene.SceneName()), map->mapName);
    for (int x = 0; x < map->width(); ++x) {
      EXPECT_EQ(map->CellAt(x, 0), MapCell::Wall);
      EXPECT_EQ(map->CellAt(x, map->height() - 1), MapCell::Wall);
    }
    EXPECT_GE(map->CellsOf(MapCell::Spawn).size(), 4u);
    EXPECT_GE(map->CellsOf(MapCell::TeamASpawn).size(), 4u);
    EXPECT_GE(map->CellsOf(MapCell::TeamBSpawn).size(), 4u);
    EXPECT_FALSE(map->CellsOf(MapCell::StartPoint).empty());
    EXPECT_FALSE(map->CellsOf(MapCell::HideArea).empty());
    EXPECT_GT(map->CellsOf(MapCell::Brick).size(), 30u);
  }
}

}  // namespace
}  // namespace gb
