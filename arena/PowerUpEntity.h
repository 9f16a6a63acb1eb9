#pragma once

#include <string>
#include <vector>

#include "catalogue/CharacterStats.h"
#include "monetization/InGameCurrency.h"
#include "platform/engine/Component.h"

namespace gb {

class Collider;

// A pick-up dropped by a broken brick: the first living character that touches it gains its
// stats (added once, by the master client) and, when the character is the local player's own
// and no bot, the player gains its currencies. It is a networked room object created by
// GameplayManager::SpawnPowerUp; a blast or a regrowing brick removes it at once.
//
// Needs a trigger collider; lives on layer kLayer and ignores everything else there.
class PowerUpEntity : public Component {
 public:
  // Layer of power-ups and hide areas: they never react to each other.
  static constexpr int kLayer = 4;
  static constexpr float DestroyDelay = 1.0f;

  CharacterStats stats;
  std::vector<InGameCurrency> currencies;
  // Template of the EffectEntity played at the picker's effect node; empty for none.
  std::string powerUpEffect;
  // Clip played once at the pick-up on the effects channel; empty for none.
  std::string pickUpSound;

  bool isDead() const { return _isDead; }

  void Awake() override;
  void OnTriggerEnter(Collider* other) override;

 private:
  Routine DestroyRoutine();

  bool _isDead = false;
};

}  // namespace gb
