/*
 * Runs a practice match from Update. Once the client is in a room, it opens the match screen and
 * makes one attempt to create the character, dressed from the stored choices. Later frames use
 * that character to hook up the map camera and, when no match screen is present, to respawn it
 * after a delay.
 */
#include "arena/scene/PracticeSession.h"

#include <vector>

#include "arena/CharacterEntity.h"
#include "arena/GameplayManager.h"
#include "arena/MatchScreen.h"
#include "arena/scene/MapCameraFocus.h"
#include "arena/scene/MapSpawnPoint.h"
#include "catalogue/BombData.h"
#include "catalogue/CatalogueContent.h"
#include "catalogue/CharacterData.h"
#include "catalogue/CustomEquipmentData.h"
#include "catalogue/GameInstance.h"
#include "catalogue/HeadData.h"
#include "catalogue/PlayerSave.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkClient.h"

namespace gb {

namespace {

// A null item gives 0, so a head, character or bomb choice that finds nothing reaches CmdInit as
// 0.
template <class Item>
std::int32_t HashOf(const Item* item) {
  return item ? item->GetHashId() : 0;
}

}  // namespace

CharacterEntity* PracticeSession::character() const { return _character.get(); }

void PracticeSession::Update() {
  if (!_spawned && NetworkClient::Instance().inRoom()) {
    OpenMatchScreen();
    SpawnCharacter();
  }
  if (!_character) return;
  // Tried again each frame until a focus is found, so one that appears after the character is
  // still used.
  if (!_followed) _followed = MapCameraFocus::Follow(_character->transform()) != nullptr;
  RespawnWhenDue();
}

void PracticeSession::OpenMatchScreen() {
  // An existing screen is kept. With no template registered, play goes on without a screen and
  // RespawnWhenDue handles respawns.
  if (MatchScreen::Find() || !Templates::Has(MatchScreen::kName)) return;
  if (GameObject* screen = Templates::Instantiate(MatchScreen::kName)) screen->setName(MatchScreen::kName);
}

void PracticeSession::SpawnCharacter() {
  // Set before anything can fail, so a template that makes no character logs one error instead of
  // trying again every frame.
  _spawned = true;
  GameInstance* catalogue = GameInstance::Singleton();
  const std::string& prefab = catalogue ? catalogue->characterPrefab : CatalogueContent::Current().characterPrefab;
  Vec3 position{0, 0, 0};
  const auto points = Runtime::Current().scenes().FindObjectsOfType<MapSpawnPoint>();
  // The first marker found is used whatever its team; with none, the character starts at the
  // origin.
  if (!points.empty()) position = points.front()->position();
  GameObject* object = NetworkClient::Instance().Instantiate(prefab, position, IdentityQuat());
  CharacterEntity* character = object ? object->GetComponent<CharacterEntity>() : nullptr;
  if (!character) {
    Log::Error("[PracticeSession] The character template '" + prefab + "' made no character; practice has none.");
    return;
  }
  _character.Reset(character);
  // The stored choices are indices into the unlocked items; one that no unlocked item has
  // chooses nothing.
  std::vector<std::int32_t> pieces;
  const auto& unlocked = GameInstance::AvailableCustomEquipments();
  for (const auto& [containerIndex, index] : PlayerSave::GetCustomEquipments()) {
    // With 3 unlocked items, indices 0 to 2 are accepted, while -1 and 3 are skipped.
    if (index >= 0 && static_cast<std::size_t>(index) < unlocked.size())
      pieces.push_back(unlocked[static_cast<std::size_t>(index)]->GetHashId());
  }
  character->CmdInit(HashOf(GameInstance::GetAvailableHead(PlayerSave::GetHead())),
                     HashOf(GameInstance::GetAvailableCharacter(PlayerSave::GetCharacter())),
                     HashOf(GameInstance::GetAvailableBomb(PlayerSave::GetBomb())), pieces, "");
}

void PracticeSession::RespawnWhenDue() {
  CharacterEntity* character = _character.get();
  // On a match screen the player respawns through its respawn panel.
  if (!character->isDead() || MatchScreen::Find()) return;
  const GameplayManager* gameplay = GameplayManager::Singleton();
  const float wait = gameplay ? gameplay->respawnDuration : 0;
  // With a respawnDuration of 5, a death at 12 is answered from 17 on; without a manager the wait
  // is 0. The call repeats each frame while isDead stays true.
  if (Time::unscaledTime() - character->deathTime() >= wait) character->CmdRespawn(false);
}

}  // namespace gb
