#pragma once

#include <optional>

#include "bots/BotBrain.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace gb {

class CharacterEntity;

// Steers the local player's own character with the bots' decision logic, for unattended play:
// on the owner's peer it moves the character each physics step, asks the master client to plant
// (CmdPlantBomb) and to respawn (CmdRespawn), as a person at the controls would. Put it on the
// character's object; elsewhere, or on a character this peer does not own, it does nothing.
class BotAutoPlayer : public Component {
 public:
  // Seconds between respawn requests while dead.
  static constexpr float kRespawnRequestInterval = 1.0f;
  // Frames to wait for a requested bomb to appear at the cell.
  static constexpr int kPlantConfirmFrames = 30;

  CharacterEntity* character() const { return _character.get(); }
  // The decision logic; none before Start or when there is no owned character.
  BotBrain* brain() { return _brain ? &*_brain : nullptr; }

  void Start() override;
  void FixedUpdate() override;

 private:
  Ref<CharacterEntity> _character;
  std::optional<BotBrain> _brain;
  float _lastRespawnRequest = -kRespawnRequestInterval;
  bool _wasDead = false;
};

}  // namespace gb
