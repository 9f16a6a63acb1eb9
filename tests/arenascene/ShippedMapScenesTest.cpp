/*
 * Builds the game's own maps from the content folder and checks that each scene matches its grid,
 * that the preview character can walk on it, and that the character wears what the player has
 * saved. Setup runs the content loaders, then creates the object that carries the monetization
 * manager and the catalogue's GameInstance. The tests register a scene for each map, open one
 * through the preview entry point and run a frame before they look at it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "arena/CharacterModel.h"
#include "arena/EntityTemplateLoader.h"
#include "arena/ModelLoader.h"
#include "arena/scene/MapScenes.h"
#include "arena/scene/MapSpawnPoint.h"
#include "arena/scene/PreviewCharacter.h"
#include "catalogue/CatalogueContent.h"
#include "catalogue/CatalogueLoader.h"
#include "catalogue/GameInstance.h"
#include "catalogue/PlayerSave.h"
#include "input/InputManager.h"
#include "monetization/MonetizationLoader.h"
#include "net/MapLoader.h"
#include "net/RuleLoader.h"
#include "platform/engine/TemplateRegistry.h"
#include "tests/arenascene/MapSceneFixture.h"

namespace gb {
namespace {

// Counts the cells of one kind in the grid. The tests take this as the number of objects the built
// scene must contain.
std::size_t Count(const MapData& map, char c) {
  std::size_t n = 0;
  for (const std::string& row : map.grid) n += static_cast<std::size_t>(std::count(row.begin(), row.end(), c));
  return n;
}

// The game's own content folder loaded in the program's order, with the catalogue object up.
class ShippedMapScenesTest : public test::MapSceneFixture {
 protected:
  void SetUp() override {
    const std::filesystem::path content = std::filesystem::path(GB_SOURCE_DIR) / "content";
    // Comes first because the entity, catalogue, rule and map loaders are all handed the
    // currencies read here.
    MonetizationSettings monetization = LoadCurrencies(content);
    LoadModels(content);
    LoadEntityTemplates(content, monetization.currencies);
    LoadCatalogue(content, monetization.currencies);
    LoadRules(content, monetization.currencies);
    maps = LoadMaps(content, monetization.currencies);
    LoadBots(content);
    GameObject* persistent = GameObject::Create("Services");
    AddMonetizationManager(persistent, monetization);
    persistent->AddComponentWith<GameInstance>([](GameInstance& g) { ConfigureGameInstance(g); });
    rt.Frame(0.02f);
    ASSERT_NE(GameInstance::Singleton(), nullptr);
    ASSERT_FALSE(maps.empty());
  }

  std::vector<MapData*> maps;
};

TEST_F(ShippedMapScenesTest, EveryMapBuildsAndThePreviewWalksOnIt) {
  // The count must equal the number of loaded maps, so a map whose scene could not be registered
  // fails here.
  ASSERT_EQ(RegisterMapScenes(), static_cast<int>(maps.size()));
  InputManager::setUseMobileInputOnNonMobile(true);
  for (MapData* map : maps) {
    SCOPED_TRACE(map->name());
    ASSERT_TRUE(OpenMapPreview(map->name()));
    rt.Frame(0.02f);
    ASSERT_EQ(rt.scenes().activeScene().name(), map->scene.SceneName());
    EXPECT_EQ(Children("Walls").size(), Count(*map, '#'));
    EXPECT_EQ(Children("Bricks").size(), Count(*map, '*'));
    EXPECT_EQ(Children("HideAreas").size(), Count(*map, 'H'));
    // S, A and B cells all become spawn points under one parent, while P cells are kept apart as
    // start points.
    EXPECT_EQ(Children("SpawnPoints").size(), Count(*map, 'S') + Count(*map, 'A') + Count(*map, 'B'));
    EXPECT_EQ(Children("StartPoints").size(), Count(*map, 'P'));
    // With no S cell at all the map would fail here.
    EXPECT_GT(Count(*map, 'S'), 0u);

    auto previews = rt.scenes().FindObjectsOfType<PreviewCharacter>();
    ASSERT_EQ(previews.size(), 1u);
    PreviewCharacter* preview = previews[0];
    MapSpawnPoint* first = Children("SpawnPoints").front()->GetComponent<MapSpawnPoint>();
    // Compared before the character is steered, while it still stands exactly where it was placed.
    EXPECT_EQ(preview->transform()->position(), first->position());

    // Walk back and forth along whichever axis is open next to the spawn point.
    Vec3 start = preview->transform()->position();
    // Only the horizontal axis is tried: right if that neighbour is neither wall nor brick,
    // otherwise left without looking. A map whose first spawn point is closed on both sides would
    // therefore fail the distance check below.
    const bool openRight = map->CellAt(int(start.x) + 1, int(start.z)) != MapCell::Wall &&
                           map->CellAt(int(start.x) + 1, int(start.z)) != MapCell::Brick;
    InputManager::SetAxis("Horizontal", openRight ? 1.0f : -1.0f);
    // 15 frames are 0.3 s of walking, in which the character has to cover more than half a cell.
    rt.Frames(15, 0.02f);
    InputManager::SetAxis("Horizontal", 0);
    rt.Frames(5, 0.02f);
    Vec3 end = preview->transform()->position();
    EXPECT_GT(std::abs(end.x - start.x), 0.5f);
    EXPECT_NEAR(end.y, 0, 0.1f) << "it stays on the floor";
  }
}

TEST_F(ShippedMapScenesTest, PreviewWearsThePlayersChoices) {
  ASSERT_GE(GameInstance::AvailableCharacters().size(), 2u);
  ASSERT_GE(GameInstance::AvailableHeads().size(), 2u);
  ASSERT_FALSE(GameInstance::AvailableCustomEquipments().empty());
  // Index 1 is chosen for both character and head, so a preview that ignores the save and takes
  // the first entry is noticed.
  PlayerSave::SetCharacter(1);
  PlayerSave::SetHead(1);
  // A piece worn at another position than the first unlocked piece, and a stored index that
  // no unlocked piece has (which must not dress that first piece instead).
  const auto& pieces = GameInstance::AvailableCustomEquipments();
  // Each piece names the position it is worn at by its containerIndex. The search below needs a
  // piece for a different position, so the catalogue must offer pieces for at least two.
  const int firstPosition = pieces.front()->containerIndex;
  auto other = std::find_if(pieces.begin(), pieces.end(),
                            [&](CustomEquipmentData* p) { return p->containerIndex != firstPosition; });
  ASSERT_NE(other, pieces.end());
  CustomEquipmentData* piece = *other;
  CustomEquipmentChoices choices;
  // A choice maps a worn position to an index in the list of available pieces. The distance from
  // the list's start is that index.
  choices.Set(piece->containerIndex, static_cast<std::int32_t>(other - pieces.begin()));
  choices.Set(firstPosition, 999);
  // Saved before the map is opened, because the character is dressed when it is spawned.
  PlayerSave::SetCustomEquipments(choices);

  RegisterMapScenes();
  ASSERT_TRUE(OpenMapPreview(maps.front()->name()));
  rt.Frame(0.02f);
  auto previews = rt.scenes().FindObjectsOfType<PreviewCharacter>();
  ASSERT_EQ(previews.size(), 1u);
  CharacterModel* model = previews[0]->characterModel();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->gameObject()->name(), GameInstance::AvailableCharacters()[1]->modelObject);
  EXPECT_EQ(model->transform()->parent(), previews[0]->transform());
  ASSERT_NE(model->headModel(), nullptr);
  EXPECT_EQ(model->headModel()->name(), GameInstance::AvailableHeads()[1]->modelObject);
  ASSERT_NE(model->customModel(piece->containerIndex), nullptr);
  EXPECT_EQ(model->customModel(piece->containerIndex)->name(), piece->modelObject);
  EXPECT_EQ(model->customModel(firstPosition), nullptr);
  EXPECT_EQ(previews[0]->animator(), model->TempAnimator());
  // With the full catalogue loaded, nothing may fall back, so there must be no warning from the
  // preview at all.
  EXPECT_FALSE(rt.log().Contains(LogLevel::Warning, "[PreviewCharacter]"));
}

}  // namespace
}  // namespace gb
