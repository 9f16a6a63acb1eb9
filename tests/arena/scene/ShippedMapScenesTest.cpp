/*
 * Loads the game's own content folder and checks that its maps, characters, bombs and drops work
 * together in play. Setup runs the loaders and creates the services object; the tests then
 * register the map scenes, open practice on a map and run frames until the session's character is
 * ready. From there they read the scene or inject key presses and let simulated time pass in steps
 * of 0.02 seconds. The last test opens no map and only creates objects from the templates that the
 * content names.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "arena/BombEntity.h"
#include "arena/CharacterEntity.h"
#include "arena/CharacterModel.h"
#include "arena/CharacterTemplateLoader.h"
#include "arena/GameplayManager.h"
#include "arena/PowerUpEntity.h"
#include "catalogue/BombData.h"
#include "arena/EntityTemplateLoader.h"
#include "arena/ModelLoader.h"
#include "arena/scene/MapScenes.h"
#include "arena/scene/MapSpawnPoint.h"
#include "camera/FollowCamera.h"
#include "catalogue/CustomEquipmentData.h"
#include "arena/scene/MapCameraFocus.h"
#include "arena/scene/PracticeSession.h"
#include "catalogue/CatalogueContent.h"
#include "catalogue/CatalogueLoader.h"
#include "catalogue/GameInstance.h"
#include "catalogue/PlayerSave.h"
#include "platform/input/PhysicalInput.h"
#include "monetization/MonetizationLoader.h"
#include "net/MapLoader.h"
#include "net/RuleLoader.h"
#include "platform/engine/TemplateRegistry.h"
#include "tests/arena/scene/MapSceneFixture.h"

namespace gb {
namespace {

// Counts one grid letter over all rows, giving the number of objects a group of the built scene
// should have.
std::size_t Count(const MapData& map, char c) {
  std::size_t n = 0;
  for (const std::string& row : map.grid) n += static_cast<std::size_t>(std::count(row.begin(), row.end(), c));
  return n;
}

// The game's own content folder loaded in the program's order, with the catalogue object up.
class ShippedMapScenesTest : public test::MapSceneFixture {
 protected:
  // The currencies come first because the later loaders for entities, catalogue, rules and maps
  // take them as an argument. One frame runs before the singleton is checked. A failed ASSERT here
  // keeps the test body from running, so the tests may use maps.front() without checking for an
  // empty list.
  void SetUp() override {
    const std::filesystem::path content = std::filesystem::path(GB_SOURCE_DIR) / "content";
    MonetizationSettings monetization = LoadCurrencies(content);
    LoadModels(content);
    LoadCharacterTemplates(content);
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

  // The practice session's character once the master client has spawned it; null when it
  // never comes.
  CharacterEntity* ReadyCharacter() {
    // Gives up after 100 frames, two simulated seconds. No session, a session without a character
    // and a character that isn't ready are all treated alike: run another frame and look again.
    for (int i = 0; i < 100; ++i) {
      rt.Frame(0.02f);
      auto sessions = rt.scenes().FindObjectsOfType<PracticeSession>();
      CharacterEntity* c = sessions.empty() ? nullptr : sessions.front()->character();
      if (c && c->isReady()) {
        // Two extra frames pass between the character becoming ready and the test reading it.
        rt.Frames(2, 0.02f);
        return c;
      }
    }
    return nullptr;
  }

  std::vector<MapData*> maps;
};

// Runs through the maps one after another in the same runtime, so each round also shows that a map
// can be opened after the one before it. Scene objects are looked up afresh in every round, since
// pointers from the previous map mustn't be carried over.
TEST_F(ShippedMapScenesTest, EveryMapOpensForPracticeWithThePlayersCharacterWalkingOnIt) {
  // Equal numbers mean that no loaded map was refused by the scene builder.
  ASSERT_EQ(RegisterMapScenes(), static_cast<int>(maps.size()));
  for (MapData* map : maps) {
    SCOPED_TRACE(map->name());
    ASSERT_TRUE(OpenPractice(map->name()));
    CharacterEntity* character = ReadyCharacter();
    ASSERT_NE(character, nullptr);
    ASSERT_EQ(rt.scenes().activeScene().name(), map->scene.SceneName());
    // Each letter in the grid should yield exactly one child in its group, whatever the size of
    // the map. The three kinds of spawn letter share one group.
    EXPECT_EQ(Children("Walls").size(), Count(*map, '#'));
    EXPECT_EQ(Children("Bricks").size(), Count(*map, '*'));
    EXPECT_EQ(Children("HideAreas").size(), Count(*map, 'H'));
    EXPECT_EQ(Children("SpawnPoints").size(), Count(*map, 'S') + Count(*map, 'A') + Count(*map, 'B'));
    EXPECT_EQ(Children("StartPoints").size(), Count(*map, 'P'));
    // Without an S cell the check further down, that the character starts on a spawn cell, could
    // not hold.
    EXPECT_GT(Count(*map, 'S'), 0u);

    // The map's own numbers, and the character standing on one of its spawn points.
    GameplayManager* gameplay = GameplayManager::Singleton();
    ASSERT_NE(gameplay, nullptr);
    EXPECT_EQ(gameplay->minMoveSpeed, map->gameplay.minMoveSpeed);
    EXPECT_FLOAT_EQ(gameplay->brickRespawnDuration, map->gameplay.brickRespawnDuration);
    EXPECT_EQ(gameplay->characterSpawnPositions.size(), Count(*map, 'S'));
    EXPECT_EQ(BaseNetworkGameCharacter::Local(), character);
    EXPECT_EQ(character->gameObject()->layer(), CatalogueContent::Current().characterLayer);
    Vec3 start = character->transform()->position();
    // Cells are centred on whole coordinates, so a character still standing on its spawn point
    // gives its own cell when the fraction is cut off.
    EXPECT_EQ(map->CellAt(int(start.x), int(start.z)), MapCell::Spawn);

    // The camera looks at the map's focus, which follows the character.
    auto focuses = rt.scenes().FindObjectsOfType<MapCameraFocus>();
    ASSERT_EQ(focuses.size(), 1u);
    EXPECT_EQ(focuses[0]->target.get(), character->transform());
    EXPECT_EQ(focuses[0]->camera->target(), focuses[0]->transform());

    // Walk towards whichever neighbour cell of the spawn point is open.
    struct Way {
      int dx, dz;
      KeyCode key;
    };
    // The up arrow goes with growing z and the right arrow with growing x, the same axes the grid
    // is read with.
    const Way ways[] = {{1, 0, KeyCode::RightArrow}, {-1, 0, KeyCode::LeftArrow}, {0, 1, KeyCode::UpArrow},
                        {0, -1, KeyCode::DownArrow}};
    const Way* open = nullptr;
    for (const Way& w : ways) {
      MapCell cell = map->CellAt(int(start.x) + w.dx, int(start.z) + w.dz);
      // The first way that fits wins, as later ones are skipped once open is set. Only walls and
      // bricks count as closed; a hide area can be walked into.
      if (!open && cell != MapCell::Wall && cell != MapCell::Brick) open = &w;
    }
    ASSERT_NE(open, nullptr);
    // The key is held for 15 frames, 0.3 seconds, and released before the next map is opened, so
    // that the input of one round doesn't run on into the next.
    PhysicalInput::Current().InjectKey(open->key, true);
    rt.Frames(15, 0.02f);
    PhysicalInput::Current().InjectKey(open->key, false);
    rt.Frames(5, 0.02f);
    Vec3 end = character->transform()->position();
    // Projects the movement onto the chosen direction, so one check serves all four ways. Walking
    // left from x = 3 to x = 2.2 gives -0.8 times -1, which is 0.8 and passes; moving the wrong
    // way gives a negative number.
    EXPECT_GT((end.x - start.x) * open->dx + (end.z - start.z) * open->dz, 0.5f);
    EXPECT_NEAR(end.y, 0, 0.1f) << "it stays on the floor";
  }
}

// Stores choices in the player's save, opens practice and compares the models on the character
// with the catalogue entries that were chosen.
TEST_F(ShippedMapScenesTest, PracticeCharacterWearsThePlayersChoices) {
  ASSERT_GE(GameInstance::AvailableCharacters().size(), 2u);
  ASSERT_GE(GameInstance::AvailableHeads().size(), 2u);
  ASSERT_FALSE(GameInstance::AvailableCustomEquipments().empty());
  // The second entry is chosen, not the first, so a character that simply fell back to index 0
  // would fail. The size checks above make sure that index 1 exists.
  PlayerSave::SetCharacter(1);
  PlayerSave::SetHead(1);
  // A piece worn at another position than the first unlocked piece, and a stored index that
  // no unlocked piece has (which must not dress that first piece instead).
  const auto& pieces = GameInstance::AvailableCustomEquipments();
  const int firstPosition = pieces.front()->containerIndex;
  // Searches for a piece worn at a different position, so that one position can hold a good choice
  // and the other a bad one.
  auto other = std::find_if(pieces.begin(), pieces.end(),
                            [&](CustomEquipmentData* p) { return p->containerIndex != firstPosition; });
  // Must come before the iterator is read, as the end of the list can't be dereferenced.
  ASSERT_NE(other, pieces.end());
  CustomEquipmentData* piece = *other;
  CustomEquipmentChoices choices;
  // The stored value is the piece's index in the list of available pieces, worked out as its
  // distance from the beginning.
  choices.Set(piece->containerIndex, static_cast<std::int32_t>(other - pieces.begin()));
  choices.Set(firstPosition, 999);
  PlayerSave::SetCustomEquipments(choices);

  // Practice is opened only after the choices are saved, so that they are there when the character
  // is spawned.
  RegisterMapScenes();
  ASSERT_TRUE(OpenPractice(maps.front()->name()));
  CharacterEntity* character = ReadyCharacter();
  ASSERT_NE(character, nullptr);
  CharacterModel* model = character->characterModel();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->gameObject()->name(), GameInstance::AvailableCharacters()[1]->modelObject);
  ASSERT_NE(model->headModel(), nullptr);
  EXPECT_EQ(model->headModel()->name(), GameInstance::AvailableHeads()[1]->modelObject);
  ASSERT_NE(model->customModel(piece->containerIndex), nullptr);
  EXPECT_EQ(model->customModel(piece->containerIndex)->name(), piece->modelObject);
  // The stored index 999 matches no piece, so this position has to stay bare.
  EXPECT_EQ(model->customModel(firstPosition), nullptr);
  EXPECT_EQ(character->bombData(), GameInstance::GetAvailableBomb(PlayerSave::GetBomb()));
}

// Follows one life from start to finish: wait out the protection after spawning, plant a bomb,
// stay on it, die and come back.
TEST_F(ShippedMapScenesTest, InPracticeABombOnTheCharacterKillsItAndItRespawns) {
  RegisterMapScenes();
  MapData* map = maps.front();
  ASSERT_TRUE(OpenPractice(map->name()));
  CharacterEntity* character = ReadyCharacter();
  ASSERT_NE(character, nullptr);
  // Converts seconds to frames. The cast cuts off any fraction, and the five extra frames make
  // sure the time has really run out; a duration of 3 seconds comes to about 155 frames.
  rt.Frames(static_cast<int>(GameplayManager::Singleton()->invincibleDuration / 0.02f) + 5, 0.02f);
  ASSERT_FALSE(character->isInvincible());

  // Held for one frame and then released for one, which should plant exactly one bomb.
  PhysicalInput::Current().InjectKey(KeyCode::Space, true);  // the fire button
  rt.Frame(0.02f);
  PhysicalInput::Current().InjectKey(KeyCode::Space, false);
  rt.Frame(0.02f);
  auto bombs = rt.scenes().FindObjectsOfType<BombEntity>();
  ASSERT_EQ(bombs.size(), 1u);
  // The bomb lies on the rounded cell, not at the exact spot where the character stands.
  EXPECT_EQ(bombs[0]->transform()->position(), CharacterEntity::RoundXZ(character->transform()->position()));

  // The fuse ends with the character still on the bomb: no hearts, so it dies.
  rt.Frames(static_cast<int>(bombs[0]->lifeTime / 0.02f) + 2, 0.02f);
  ASSERT_TRUE(character->isDead());
  // Dying is counted once, even though two more frames than the fuse needs have been run.
  EXPECT_EQ(character->dieCount(), 1);
  // The waiting time comes from the map's own settings, again with a few frames to spare.
  rt.Frames(static_cast<int>(map->gameplay.respawnDuration / 0.02f) + 3, 0.02f);
  EXPECT_FALSE(character->isDead());
}

// Content names its templates by string, so a misspelt name or one of the wrong kind would
// otherwise show only when a brick breaks or a bomb is planted.
TEST_F(ShippedMapScenesTest, EveryDropAndEveryBombItemNamesItsKindOfTemplate) {
  for (MapData* map : maps) {
    for (const auto& drop : map->gameplay.powerUps) {
      SCOPED_TRACE(map->name() + " drops " + drop.powerUpPrefab);
      GameObject* object = Templates::Instantiate(drop.powerUpPrefab);
      ASSERT_NE(object, nullptr);
      EXPECT_NE(object->GetComponent<PowerUpEntity>(), nullptr);
      // Removed at once, and no frame runs in between, so the object never gets to act.
      DestroyImmediate(object);
    }
  }
  for (BombData* bomb : GameInstance::Singleton()->bombs) {
    SCOPED_TRACE(bomb->name());
    GameObject* object = Templates::Instantiate(bomb->bombPrefab);
    ASSERT_NE(object, nullptr);
    auto* entity = object->GetComponent<BombEntity>();
    ASSERT_NE(entity, nullptr);
    // The effect is only looked up by name, not created; an empty name is reported separately from
    // an unknown one.
    EXPECT_FALSE(entity->explosionEffect.empty());
    EXPECT_TRUE(Templates::Has(entity->explosionEffect));
    DestroyImmediate(object);
  }
}

}  // namespace
}  // namespace gb
