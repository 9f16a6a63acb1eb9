#pragma once

#include <optional>
#include <string>
#include <vector>

#include "arena/MatchScreen.h"
#include "monetization/RemakeShowResult.h"
#include "net/NetworkGameScore.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace gb {

class CharacterEntity;
class GameNetworkManager;
class GameObject;
class Text;
class UIBlackFade;
class UIKillNotifies;
class UINetworkGameScores;

// The match screen. Every frame it shows the local character's power-up counts against the
// map's caps, the respawn panel while the character is dead (its countdown, the ad respawns
// left, and the buttons once the respawn delay has passed), the match clock and the match-end
// panel. It fills its score boards with every ranking and its kill feed with every kill the
// match manager announces, fades the match in and out and leaves the match. Unset widgets
// are skipped.
class UIGameplay : public MatchScreen {
 public:
  // The kill feed's weapon name when the weapon id names no bomb of the catalogue.
  static constexpr const char* kUnknownWeapon = "Unknow Weapon";

  Ref<Text> textPowerUpBombRange;
  Ref<Text> textPowerUpBombAmount;
  Ref<Text> textPowerUpHeart;
  Ref<Text> textPowerUpMoveSpeed;
  Ref<Text> textRespawnCountDown;
  Ref<Text> textWatchedAdsCount;
  Ref<Text> textMatchCountDown;
  Ref<UIBlackFade> blackFade;
  Ref<GameObject> respawnUiContainer;
  Ref<GameObject> respawnButtonContainer;
  std::vector<Ref<UINetworkGameScores>> uiGameScores;
  Ref<UIKillNotifies> uiKillNotifies;
  Ref<GameObject> matchEndUi;
  std::vector<Ref<GameObject>> mobileOnlyUis;

  // The respawn panel has been opened for the current death.
  bool isRespawnShown() const { return _isRespawnShown; }

  void UpdateRankings(const std::vector<NetworkGameScore>& rankings);
  void KillNotify(const std::string& killerName, const std::string& victimName, const std::string& weaponId);
  void Respawn();
  // Shows the respawn ad while ad respawns are left; once they are used up, respawns plainly.
  void WatchAdsRespawn();
  // Only a finished ad respawns.
  void OnWatchAdsRespawnResult(RemakeShowResult result);
  // Leaves the room once the screen is covered, or at once without a fade.
  void ExitGame();
  void FadeIn();
  void FadeOut() override;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  // The local character when it is a CharacterEntity.
  static CharacterEntity* LocalCharacter();
  void UpdateRespawnPanel(const CharacterEntity& character);

  bool _isRespawnShown = false;
  Ref<GameNetworkManager> _manager;
  Event<const std::vector<NetworkGameScore>&>::ListenerId _scoresListener = 0;
  Event<const std::string&, const std::string&, const std::string&>::ListenerId _killListener = 0;
  std::optional<Event<>::ListenerId> _leaveOnFadeIn;
};

}  // namespace gb
