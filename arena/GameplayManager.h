#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace gb {

class CharacterEntity;
struct MapGameplaySettings;

// The arena settings of one map scene: move speed, power-up caps, scores and currency rewards
// per kill, respawn, invincibility and brick regrowth times, spawn points and the power-up
// drop table; and the rule decisions the entities share (where a character spawns, whether
// one character may damage another, what drops where a brick broke). The first manager of a
// runtime becomes the Singleton; a later one destroys its object while the first is alive.
class GameplayManager : public Component {
 public:
  // Integer speed units to world units per second.
  static constexpr float REAL_MOVE_SPEED_RATE = 0.1f;

  struct RewardCurrency {
    std::string currencyId;
    std::int32_t randomAmountMin = 0;
    std::int32_t randomAmountMax = 0;
  };
  struct PowerUpSpawnData {
    std::string powerUpPrefab;  // PowerUpEntity template name
    std::int32_t randomWeight = 0;
  };

  static GameplayManager* Singleton();

  // Takes the authored numbers of a map (everything but the spawn points).
  void Configure(const MapGameplaySettings& settings);

  // Master client: draws once from the drop table and drops the result at `position`.
  void SpawnPowerUp(const Vec3& position);
  // Creates the power-up as a room object at `position`; nothing for an empty template.
  void SpawnPowerUp(const std::string& powerUpPrefab, const Vec3& position);
  // A random point of the character's team list, else of the shared list, else the origin.
  Vec3 GetCharacterSpawnPosition(const CharacterEntity& character) const;

  virtual bool CanRespawn(const CharacterEntity& character) const;
  // A character's own blast always hurts it; in team play only the other team's does; in
  // free-for-all nothing hurts once the match has ended.
  virtual bool CanReceiveDamage(const CharacterEntity& damageReceiver, const CharacterEntity* attacker) const;
  virtual bool CanAttack(const CharacterEntity& character) const;

  // World units per second for an integer speed.
  static float ToWorldSpeed(std::int32_t speedUnits) { return speedUnits * REAL_MOVE_SPEED_RATE; }

  const std::map<std::string, std::int32_t>& powerUpDropWeights() const { return _powerUpDropWeights; }

  void Awake() override;

  // Defaults of the numbers the characters read, also used while no manager exists.
  static constexpr std::int32_t kDefaultMinMoveSpeed = 30;
  static constexpr std::int32_t kDefaultAddMoveSpeedPerPowerUp = 5;
  static constexpr std::int32_t kDefaultMaxPowerUp = 9;
  static constexpr float kDefaultInvincibleDuration = 1.5f;

  // Configuration.
  std::int32_t minMoveSpeed = kDefaultMinMoveSpeed;
  std::int32_t addMoveSpeedPerPowerUp = kDefaultAddMoveSpeedPerPowerUp;
  std::int32_t maxBombRangePowerUp = kDefaultMaxPowerUp;
  std::int32_t maxBombAmountPowerUp = kDefaultMaxPowerUp;
  std::int32_t maxHeartPowerUp = kDefaultMaxPowerUp;
  std::int32_t maxMoveSpeedPowerUp = kDefaultMaxPowerUp;
  std::vector<RewardCurrency> rewardCurrencies;
  std::int32_t killScore = 15;
  std::int32_t suicideScore = -20;
  std::int32_t watchAdsRespawnAvailable = 2;
  float updateScoreDuration = 1;
  float brickRespawnDuration = 30;
  float respawnDuration = 5;
  float invincibleDuration = kDefaultInvincibleDuration;
  std::vector<Ref<Transform>> characterSpawnPositions;
  std::vector<Ref<Transform>> characterSpawnPositionsForTeamA;
  std::vector<Ref<Transform>> characterSpawnPositionsForTeamB;
  std::vector<PowerUpSpawnData> powerUps;
  std::int32_t noDropPowerUpWeight = 1;

 private:
  // The drop weights per template, first entry of a template wins.
  void BuildDropWeights();

  std::map<std::string, std::int32_t> _powerUpDropWeights;
};

}  // namespace gb
