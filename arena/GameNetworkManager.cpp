/*
 * Creates the characters of a match, human and bot, and answers the questions about respawning and
 * ranking that depend on the map. A player's character is instantiated first and then given the
 * saved item choices through CmdInit, while a bot is a room object whose choices are written
 * straight through the replicated setters. In both cases items travel as hash ids, not pointers.
 * The character methods accept the general base type and fall back to a neutral result when it is
 * not a CharacterEntity. Score tables end up in the local character's rank and in an event.
 */
#include "arena/GameNetworkManager.h"

#include <algorithm>

#include "arena/CharacterEntity.h"
#include "arena/GameplayManager.h"
#include "catalogue/BombData.h"
#include "catalogue/BotData.h"
#include "catalogue/CharacterData.h"
#include "catalogue/CustomEquipmentData.h"
#include "catalogue/GameInstance.h"
#include "catalogue/HeadData.h"
#include "catalogue/PlayerSave.h"
#include "catalogue/ReplicationTypes.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/net/NetworkClient.h"

namespace gb {

namespace {

constexpr const char* kTag = "[GameNetworkManager] ";

// A null item becomes 0, so a choice that cannot be resolved still fills its place in the call.
template <class Item>
std::int32_t HashOf(const Item* item) {
  return item ? item->GetHashId() : 0;
}

}  // namespace

GameNetworkManager* GameNetworkManager::Singleton() {
  return dynamic_cast<GameNetworkManager*>(SimplePhotonNetworkManager::Singleton());
}

void GameNetworkManager::Awake() {
  BaseNetworkGameManager::Awake();
  // Only the instance that holds the singleton goes on; a duplicate stops before touching the
  // shared client.
  if (SimplePhotonNetworkManager::Singleton() != this) return;
  // Kept when the client already has the type.
  ReplicationTypes::Register(NetworkClient::Instance());
}

void GameNetworkManager::RpcAddPlayer() {
  GameInstance* game = GameInstance::Singleton();
  if (!game || game->characterPrefab.empty()) {
    Log::Error(std::string(kTag) + "Cannot create the player's character: no catalogue with a character template");
    return;
  }
  Vec3 position;
  Quat rotation;
  RandomStartPoint(position, rotation);
  GameObject* object = NetworkClient::Instance().Instantiate(game->characterPrefab, position, rotation, Value(), 0);
  CharacterEntity* character = object ? object->GetComponent<CharacterEntity>() : nullptr;
  if (!character) {
    Log::Error(std::string(kTag) + "Cannot create the player's character from template \"" + game->characterPrefab +
               "\"");
    return;
  }
  std::vector<std::int32_t> equipments;
  // Only the hash id is sent, not the saved position, and an item the lookup does not return is
  // skipped, so the list can be shorter than the save.
  for (const auto& [position, index] : PlayerSave::GetCustomEquipments())
    if (CustomEquipmentData* item = GameInstance::GetAvailableCustomEquipment(index))
      equipments.push_back(item->GetHashId());
  character->CmdInit(HashOf(GameInstance::GetAvailableHead(PlayerSave::GetHead())),
                     HashOf(GameInstance::GetAvailableCharacter(PlayerSave::GetCharacter())),
                     HashOf(GameInstance::GetAvailableBomb(PlayerSave::GetBomb())), equipments, "");
}

// Prefers a preset whose name nobody bears; once all are taken it draws any preset and numbers the
// name. With the single preset "Rex" and both "Rex" and "Rex 2" taken, the result is "Rex 3".
GameNetworkManager::BotChoice GameNetworkManager::ChooseBot(const std::vector<BotData>& presets,
                                                            const std::vector<std::string>& takenNames) {
  if (presets.empty()) return {};
  auto taken = [&](const std::string& name) {
    return std::find(takenNames.begin(), takenNames.end(), name) != takenNames.end();
  };
  std::vector<std::size_t> free;
  for (std::size_t i = 0; i < presets.size(); ++i)
    if (!taken(presets[i].name)) free.push_back(i);
  if (!free.empty()) {
    // The draw picks a place in the free list, which must be mapped back to a preset: with presets
    // 0 and 2 free, drawing 1 gives preset 2.
    const std::size_t i = free[static_cast<std::size_t>(Random::Range(0, static_cast<int>(free.size())))];
    return {i, presets[i].name};
  }
  const auto i = static_cast<std::size_t>(Random::Range(0, static_cast<int>(presets.size())));
  // Ends because the taken names are finite, while the numbers keep rising.
  for (int number = 2;; ++number) {
    std::string name = presets[i].name + " " + std::to_string(number);
    if (!taken(name)) return {i, std::move(name)};
  }
}

BaseNetworkGameCharacter* GameNetworkManager::NewBot() {
  GameInstance* game = GameInstance::Singleton();
  if (!game || game->bots.empty() || game->botPrefab.empty()) {
    Log::Error(std::string(kTag) + "Cannot create a bot: the catalogue has no bot presets or no bot template");
    return nullptr;
  }
  std::vector<std::string> names;  // of every character in the match, hidden ones too
  for (const BaseNetworkGameCharacter* c : Runtime::Current().scenes().FindObjectsOfType<BaseNetworkGameCharacter>(true))
    names.push_back(c->playerName());
  const BotChoice choice = ChooseBot(game->bots, names);
  // The index is valid because an empty preset list was turned away above.
  const BotData& preset = game->bots[choice.preset];
  GameObject* object =
      NetworkClient::Instance().InstantiateRoomObject(game->botPrefab, Vec3(0, 0, 0), IdentityQuat(), Value(ValueArray{}), 0);
  BaseNetworkGameCharacter* bot = object ? object->GetComponent<BaseNetworkGameCharacter>() : nullptr;
  if (!bot) {
    Log::Error(std::string(kTag) + "Cannot create a bot from template \"" + game->botPrefab + "\": it has no character");
    return nullptr;
  }
  bot->setPlayerName(choice.name);
  if (auto* entity = dynamic_cast<CharacterEntity*>(bot)) {
    entity->setSelectHead(preset.GetSelectHead());
    entity->setSelectCharacter(preset.GetSelectCharacter());
    entity->setSelectBomb(preset.GetSelectBomb());
  }
  return bot;
}

// With a death at 100 and a duration of 5, this turns true at 105. Unscaled time keeps the wait
// independent of the time scale.
bool GameNetworkManager::RespawnDelayPassed(BaseNetworkGameCharacter* character) const {
  auto* entity = dynamic_cast<CharacterEntity*>(character);
  GameplayManager* map = GameplayManager::Singleton();
  if (!entity || !map) return true;
  return Time::unscaledTime() - entity->deathTime() >= map->respawnDuration;
}

// A true result also spends one use, so call it once per respawn and on the master client, where
// the setter acts. With a limit of 2, counts 0 and 1 pass and 2 is refused.
bool GameNetworkManager::UseWatchAdsRespawn(BaseNetworkGameCharacter* character) {
  auto* entity = dynamic_cast<CharacterEntity*>(character);
  GameplayManager* map = GameplayManager::Singleton();
  if (!entity || !map || entity->watchAdsCount() >= map->watchAdsRespawnAvailable) return false;
  entity->setWatchAdsCount(entity->watchAdsCount() + 1);
  return true;
}

// Passing false keeps the ad respawns already used counting against the map's limit.
void GameNetworkManager::ResetCharacter(BaseNetworkGameCharacter* character, bool resetWatchAds) {
  auto* entity = dynamic_cast<CharacterEntity*>(character);
  if (!entity) return;
  entity->Reset();
  if (resetWatchAds) entity->setWatchAdsCount(0);
}

void GameNetworkManager::SetMapKillScores(std::int32_t killScore, std::int32_t suicideScore) {
  if (GameplayManager* map = GameplayManager::Singleton()) {
    map->killScore = killScore;
    map->suicideScore = suicideScore;
  }
}

// 0 means no rank, since places start at 1.
std::int32_t GameNetworkManager::LocalRank() const {
  auto* local = dynamic_cast<CharacterEntity*>(BaseNetworkGameCharacter::Local());
  return local ? local->rank : 0;
}

void GameNetworkManager::UpdateScores(const std::vector<NetworkGameScore>& scores) {
  if (auto* local = dynamic_cast<CharacterEntity*>(BaseNetworkGameCharacter::Local())) {
    for (std::size_t i = 0; i < scores.size(); ++i) {
      if (scores[i].viewId == local->viewId()) {
        // The place is the index plus one, so the table must arrive in ranking order. A character
        // not listed keeps its earlier rank.
        local->rank = static_cast<std::int32_t>(i) + 1;
        break;
      }
    }
  }
  _rankings = scores;
  // Raised last, so handlers that ask for LocalRank see the new place.
  onUpdateScores.Invoke(_rankings);
}

void GameNetworkManager::KillNotify(const std::string& killerName, const std::string& victimName,
                                    const std::string& weaponId) {
  onKillNotify.Invoke(killerName, victimName, weaponId);
}

}  // namespace gb
