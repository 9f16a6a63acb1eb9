#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/net/NetworkView.h"

namespace gb {

class BaseNetworkGameCharacter;
class BaseNetworkGameRule;

// What the networked characters need of the match manager: the rule of the room, the score
// and respawn questions it passes to that rule, kill announcements and leaving the room. The
// match manager derives from it and registers itself as the Singleton while it exists;
// without one, characters skip every call (their respawn questions then answer yes).
class BaseNetworkGameManager : public Component {
 public:
  // The manager of this runtime; null while none exists.
  static BaseNetworkGameManager* Singleton();

  // The rule of the current room; null when there is none.
  virtual BaseNetworkGameRule* gameRule() const = 0;
  // The match has ended, as last received.
  virtual bool IsMatchEnded() const = 0;

  // Master client: adds a character to the match (sets its NetworkManager).
  virtual void RegisterCharacter(BaseNetworkGameCharacter* character) = 0;
  virtual bool CanCharacterRespawn(BaseNetworkGameCharacter* character, const ValueArray& extraParams) = 0;
  virtual bool RespawnCharacter(BaseNetworkGameCharacter* character, const ValueArray& extraParams) = 0;
  virtual void OnScoreIncrease(BaseNetworkGameCharacter* character, int increaseAmount) = 0;
  virtual void OnKillIncrease(BaseNetworkGameCharacter* character, int increaseAmount) = 0;
  virtual void OnUpdateCharacter(BaseNetworkGameCharacter* character) = 0;
  // Master client: tells every client who killed whom with what.
  virtual void SendKillNotify(const std::string& killerName, const std::string& victimName,
                              const std::string& weaponId) = 0;
  virtual void LeaveRoom() = 0;

  // Registration as the Singleton; derived classes that override these call them.
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace gb
