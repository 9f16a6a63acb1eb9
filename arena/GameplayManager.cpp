/*
 * Holds one map's rules and answers what entities ask about them. A slot of the runtime keeps the
 * active instance; Configure copies a map's settings in and rebuilds the drop table that
 * SpawnPowerUp draws from. The respawn and attack decisions, and most damage decisions, depend on
 * the match state, which is asked for at the time of the call; a missing match manager counts as a
 * match still running.
 */
#include "arena/GameplayManager.h"

#include "arena/CharacterEntity.h"
#include "monetization/WeightedRandomizer.h"
#include "net/BaseNetworkGameManager.h"
#include "net/BaseNetworkGameRule.h"
#include "net/MapData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/net/NetworkClient.h"

namespace gb {
namespace {

struct GameplayManagerSlot {
  Ref<GameplayManager> singleton;
};

// Dead references are dropped before the draw, so the remaining points keep equal chances and the
// index stays within the live ones.
Vec3 RandomPoint(const std::vector<Ref<Transform>>& points) {
  std::vector<Transform*> live;
  for (const Ref<Transform>& p : points)
    if (Transform* t = p.get()) live.push_back(t);
  if (live.empty()) return Vec3(0, 0, 0);
  return live[Random::Range(0, static_cast<int>(live.size()))]->position();
}

// Needed beside RandomPoint, whose origin for an empty list cannot be told from a real point at
// the origin.
bool HasLivePoint(const std::vector<Ref<Transform>>& points) {
  for (const Ref<Transform>& p : points)
    if (p.get()) return true;
  return false;
}

bool MatchEnded() {
  BaseNetworkGameManager* manager = BaseNetworkGameManager::Singleton();
  return manager && manager->IsMatchEnded();
}

}  // namespace

GameplayManager* GameplayManager::Singleton() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->Slot<GameplayManagerSlot>().singleton.get() : nullptr;
}

void GameplayManager::Awake() {
  GameplayManagerSlot& slot = Runtime::Current().Slot<GameplayManagerSlot>();
  if (slot.singleton && slot.singleton.get() != this) {
    Destroy(gameObject());
    return;
  }
  slot.singleton.Reset(this);
  BuildDropWeights();
}

// Must run again after a change to powerUps, since draws use this map and not the list. emplace
// keeps an existing key: rows of weight 3 and then 5 for one template leave 3.
void GameplayManager::BuildDropWeights() {
  _powerUpDropWeights.clear();
  for (const PowerUpSpawnData& entry : powerUps)
    if (!entry.powerUpPrefab.empty()) _powerUpDropWeights.emplace(entry.powerUpPrefab, entry.randomWeight);
}

void GameplayManager::Configure(const MapGameplaySettings& s) {
  minMoveSpeed = s.minMoveSpeed;
  addMoveSpeedPerPowerUp = s.addMoveSpeedPerPowerUp;
  maxBombRangePowerUp = s.maxBombRangePowerUp;
  maxBombAmountPowerUp = s.maxBombAmountPowerUp;
  maxHeartPowerUp = s.maxHeartPowerUp;
  maxMoveSpeedPowerUp = s.maxMoveSpeedPowerUp;
  // Cleared first, as is powerUps below, so that a second call replaces the earlier map's rows and
  // does not add to them.
  rewardCurrencies.clear();
  for (const auto& r : s.rewardCurrencies)
    rewardCurrencies.push_back(RewardCurrency{r.currencyId, r.randomAmountMin, r.randomAmountMax});
  killScore = s.killScore;
  suicideScore = s.suicideScore;
  watchAdsRespawnAvailable = s.watchAdsRespawnAvailable;
  updateScoreDuration = s.updateScoreDuration;
  brickRespawnDuration = s.brickRespawnDuration;
  respawnDuration = s.respawnDuration;
  invincibleDuration = s.invincibleDuration;
  powerUps.clear();
  for (const auto& p : s.powerUps) powerUps.push_back(PowerUpSpawnData{p.powerUpPrefab, p.randomWeight});
  noDropPowerUpWeight = s.noDropPowerUpWeight;
  BuildDropWeights();
}

void GameplayManager::SpawnPowerUp(const Vec3& position) {
  NetworkClient* net = NetworkClient::InstanceOrNull();
  // Without the master test, each peer that calls this would create a drop of its own.
  if (!net || !net->inRoom() || !net->isMasterClient()) return;
  WeightedRandomizer<std::string> draw(_powerUpDropWeights);
  draw.noResultWeight = noDropPowerUpWeight;
  // An empty result is a normal outcome of the draw and drops nothing.
  if (std::optional<std::string> prefab = draw.TakeOne()) SpawnPowerUp(*prefab, position);
}

void GameplayManager::SpawnPowerUp(const std::string& powerUpPrefab, const Vec3& position) {
  if (powerUpPrefab.empty()) return;
  // This overload has no master test of its own; the weighted one makes it before calling here.
  if (!NetworkClient::Instance().InstantiateRoomObject(powerUpPrefab, position, IdentityQuat()))
    Log::Error("[GameplayManager] Power-up " + powerUpPrefab + " could not be dropped");
}

// Team 1 uses list A and team 2 list B. Testing for a live point first lets an empty team list
// fall through to the shared one.
Vec3 GameplayManager::GetCharacterSpawnPosition(const CharacterEntity& character) const {
  std::uint8_t team = character.playerTeam();
  if (team == 1 && HasLivePoint(characterSpawnPositionsForTeamA)) return RandomPoint(characterSpawnPositionsForTeamA);
  if (team == 2 && HasLivePoint(characterSpawnPositionsForTeamB)) return RandomPoint(characterSpawnPositionsForTeamB);
  return RandomPoint(characterSpawnPositions);
}

bool GameplayManager::CanRespawn(const CharacterEntity&) const { return !MatchEnded(); }

bool GameplayManager::CanAttack(const CharacterEntity&) const { return !MatchEnded(); }

// The self test comes first, so the team comparison cannot shield a character from its own blast.
// A null attacker skips that comparison and is decided by the match state. In team play, teams 1
// and 2 give true, 1 and 1 false.
bool GameplayManager::CanReceiveDamage(const CharacterEntity& damageReceiver, const CharacterEntity* attacker) const {
  if (attacker == &damageReceiver) return true;
  BaseNetworkGameManager* manager = BaseNetworkGameManager::Singleton();
  if (!manager) return true;
  BaseNetworkGameRule* rule = manager->gameRule();
  if (rule && rule->IsTeamGameplay() && attacker) return damageReceiver.playerTeam() != attacker->playerTeam();
  return !manager->IsMatchEnded();
}

}  // namespace gb
