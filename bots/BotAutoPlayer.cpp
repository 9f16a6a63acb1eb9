/*
 * Connects a BotBrain to a character this peer owns. Start builds the brain and launches its
 * decision coroutine, which picks targets; FixedUpdate walks toward them, or requests a respawn at
 * intervals while the character is dead.
 */
#include "bots/BotAutoPlayer.h"

#include "arena/CharacterEntity.h"
#include "net/BaseNetworkGameManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace gb {

void BotAutoPlayer::Start() {
  CharacterEntity* c = GetComponent<CharacterEntity>();
  if (!c || c->IsBot() || !c->isMine()) {
    Log::Warning("[BotAutoPlayer] No character of this peer's own on \"" + gameObject()->name() + "\"; not steering");
    return;
  }
  _character.Reset(c);
  // Planting is only requested here, so null comes back and the brain must look for the bomb
  // itself.
  _brain.emplace(*c, [c](const Vec3& position) -> BombEntity* {
    c->CmdPlantBomb(CharacterEntity::RoundXZ(position));
    return nullptr;
  });
  _brain->plantConfirmFrames = kPlantConfirmFrames;
  // The target starts at the origin; without this, early physics steps would walk there.
  _brain->StandStill();
  StartCoroutine(_brain->DecisionRoutine());
}

void BotAutoPlayer::FixedUpdate() {
  CharacterEntity* c = _character.get();
  if (!c || !_brain) return;
  BaseNetworkGameManager* manager = BaseNetworkGameManager::Singleton();
  if (manager && manager->IsMatchEnded()) return;
  const float now = Time::unscaledTime();
  if (c->isDead()) {
    _wasDead = true;
    if (now - _lastRespawnRequest >= kRespawnRequestInterval) {
      _lastRespawnRequest = now;
      c->CmdRespawn(false);
    }
    return;
  }
  if (_wasDead) {
    // Back at a spawn point: the old path leads nowhere.
    _wasDead = false;
    _brain->StandStill();
  }
  _brain->MoveStep();
}

}  // namespace gb
