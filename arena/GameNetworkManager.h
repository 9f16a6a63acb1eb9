#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/BaseNetworkGameManager.h"
#include "platform/engine/Event.h"

namespace gb {

class CharacterEntity;
struct BotData;

// The game's match manager: registers the CharacterStats network type at creation, creates
// the local player's character from the stored choices when the master client says so, makes
// bots from the catalogue's presets, knows the map's respawn costs, keeps the local rank and
// hands rankings and kill announcements to the match screen through its events.
class GameNetworkManager : public BaseNetworkGameManager {
 public:
  // The room manager singleton when it is a GameNetworkManager; null otherwise.
  static GameNetworkManager* Singleton();

  // Raised with every ranking received and every kill announcement.
  Event<const std::vector<NetworkGameScore>&> onUpdateScores;
  Event<const std::string&, const std::string&, const std::string&> onKillNotify;
  // The last ranking received.
  const std::vector<NetworkGameScore>& Rankings() const { return _rankings; }

  void Awake() override;

  // The preset a new bot is dressed from and the name it plays under, unique among `takenNames`:
  // presets whose names are free are drawn uniformly; once every preset's name is taken, a
  // random preset's name gets the lowest free number ("Rook 2", "Rook 3", ...).
  struct BotChoice {
    std::size_t preset = 0;
    std::string name;
  };
  static BotChoice ChooseBot(const std::vector<BotData>& presets, const std::vector<std::string>& takenNames);

  BaseNetworkGameCharacter* NewBot() override;
  bool RespawnDelayPassed(BaseNetworkGameCharacter* character) const override;
  bool UseWatchAdsRespawn(BaseNetworkGameCharacter* character) override;
  void ResetCharacter(BaseNetworkGameCharacter* character, bool resetWatchAds) override;
  void SetMapKillScores(std::int32_t killScore, std::int32_t suicideScore) override;
  std::int32_t LocalRank() const override;

 protected:
  // Creates the local player's character at a random start point and sends its choices.
  void RpcAddPlayer() override;
  void UpdateScores(const std::vector<NetworkGameScore>& scores) override;
  void KillNotify(const std::string& killerName, const std::string& victimName,
                  const std::string& weaponId) override;

 private:
  std::vector<NetworkGameScore> _rankings;
};

}  // namespace gb
