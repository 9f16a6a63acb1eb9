/*
 * Drives the match screen from two directions. Update polls the local character, the map and the
 * match manager, while rankings and kills arrive through listeners that OnEnable registers and
 * OnDisable removes. Respawn requests go out as commands on the local character, directly or after
 * an ad has finished. Leaving the match runs through the black fade when there is one, with the
 * room left from its fade-in event. The character is looked up on each use and not stored, so its
 * absence just skips the work.
 */
#include "ui/game/UIGameplay.h"

#include <algorithm>

#include "arena/CharacterEntity.h"
#include "arena/GameNetworkManager.h"
#include "arena/GameplayManager.h"
#include "catalogue/BombData.h"
#include "catalogue/GameInstance.h"
#include "monetization/MonetizationManager.h"
#include "monetization/MonetizationUtils.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/facilities/NumberFormat.h"
#include "platform/input/PhysicalInput.h"
#include "platform/ui/Text.h"
#include "ui/game/UIBlackFade.h"
#include "ui/game/UIGameMatch.h"
#include "ui/game/UIKillNotifies.h"
#include "ui/game/UINetworkGameScores.h"

namespace gb {

namespace {

void SetLabel(const Ref<Text>& label, const std::string& text) {
  if (Text* t = label.get()) t->setText(text);
}

void SetActive(const Ref<GameObject>& object, bool value) {
  if (GameObject* o = object.get()) o->SetActive(value);
}

// "taken/allowed", the count grouped by thousands.
std::string Counted(std::int32_t count, std::int32_t allowed) {
  return NumberFormat::N0(static_cast<std::int64_t>(count)) + "/" + std::to_string(allowed);
}

}  // namespace

CharacterEntity* UIGameplay::LocalCharacter() {
  // Gives null both when there is no local character and when it is of another type, so callers
  // need only one check.
  return dynamic_cast<CharacterEntity*>(BaseNetworkGameCharacter::Local());
}

void UIGameplay::OnEnable() {
  GameNetworkManager* manager = GameNetworkManager::Singleton();
  if (!manager) return;
  _manager.Reset(manager);
  // The listeners hold a Ref and test it when called, so an announcement that comes after the
  // screen is gone does nothing.
  Ref<UIGameplay> self(this);
  _scoresListener = manager->onUpdateScores.AddListener([self](const std::vector<NetworkGameScore>& rankings) {
    if (UIGameplay* screen = self.get()) screen->UpdateRankings(rankings);
  });
  _killListener = manager->onKillNotify.AddListener(
      [self](const std::string& killer, const std::string& victim, const std::string& weapon) {
        if (UIGameplay* screen = self.get()) screen->KillNotify(killer, victim, weapon);
      });
}

void UIGameplay::OnDisable() {
  // The ids are valid only for the events of the manager they came from, so removal uses the
  // remembered manager and not whatever the singleton is by now.
  if (GameNetworkManager* manager = _manager.get()) {
    manager->onUpdateScores.RemoveListener(_scoresListener);
    manager->onKillNotify.RemoveListener(_killListener);
  }
  _manager.Reset(nullptr);
}

void UIGameplay::Update() {
  // Done before the character check, so the mobile widgets are right even while no local character
  // exists.
  const bool mobile = PhysicalInput::Current().isMobilePlatform();
  for (const Ref<GameObject>& object : mobileOnlyUis) SetActive(object, mobile);

  CharacterEntity* character = LocalCharacter();
  if (!character) return;
  const GameplayManager* map = GameplayManager::Singleton();
  constexpr std::int32_t kNoMap = GameplayManager::kDefaultMaxPowerUp;
  SetLabel(textPowerUpBombRange, Counted(character->PowerUpBombRange(), map ? map->maxBombRangePowerUp : kNoMap));
  SetLabel(textPowerUpBombAmount, Counted(character->PowerUpBombAmount(), map ? map->maxBombAmountPowerUp : kNoMap));
  SetLabel(textPowerUpHeart, Counted(character->PowerUpHeart(), map ? map->maxHeartPowerUp : kNoMap));
  SetLabel(textPowerUpMoveSpeed, Counted(character->PowerUpMoveSpeed(), map ? map->maxMoveSpeedPowerUp : kNoMap));

  UpdateRespawnPanel(*character);

  BaseNetworkGameManager* manager = character->NetworkManager();
  if (!manager) return;
  SetLabel(textMatchCountDown, UIGameMatch::FormatMatchTime(manager->RemainsMatchTime()));
  SetActive(matchEndUi, manager->IsMatchEnded());
}

void UIGameplay::UpdateRespawnPanel(const CharacterEntity& character) {
  if (!character.isDead()) {
    SetActive(respawnUiContainer, false);
    // Resetting the flag on a living character lets the next death open the panel again.
    _isRespawnShown = false;
    return;
  }
  // The container is activated only on the first frame of a death; if something else hides it
  // afterwards, it stays hidden until the next one.
  if (!_isRespawnShown) {
    SetActive(respawnUiContainer, true);
    _isRespawnShown = true;
  }
  const GameplayManager* map = GameplayManager::Singleton();
  const float respawnDuration = map ? map->respawnDuration : 0;
  const std::int32_t available = map ? map->watchAdsRespawnAvailable : 0;
  // With a delay of 5, a death at 100 and the clock at 103, 2 seconds remain. The clamp at zero
  // keeps the countdown from going negative and makes the exact comparison with 0 below reliable.
  const float remaining = std::max(0.0f, respawnDuration - (Time::unscaledTime() - character.deathTime()));
  SetLabel(textRespawnCountDown, NumberFormat::N0(static_cast<double>(remaining)));
  // Shows the ad respawns left, not those used: 1 watched of 3 reads 2/3.
  SetLabel(textWatchedAdsCount, std::to_string(available - character.watchAdsCount()) + "/" + std::to_string(available));
  SetActive(respawnButtonContainer, remaining == 0);
}

void UIGameplay::UpdateRankings(const std::vector<NetworkGameScore>& rankings) {
  for (const Ref<UINetworkGameScores>& board : uiGameScores)
    if (UINetworkGameScores* b = board.get()) b->UpdateRankings(rankings);
}

void UIGameplay::KillNotify(const std::string& killerName, const std::string& victimName, const std::string& weaponId) {
  UIKillNotifies* feed = uiKillNotifies.get();
  if (!feed) return;
  // The announcement carries the weapon's id as text, while the catalogue is searched by its hash.
  if (const BombData* bomb = GameInstance::GetBomb(MonetizationUtils::MakeHashId(weaponId)))
    feed->Notify(killerName, victimName, bomb->title, bomb->iconTexture);
  else
    feed->Notify(killerName, victimName, kUnknownWeapon, "");
}

void UIGameplay::Respawn() {
  if (CharacterEntity* character = LocalCharacter()) character->CmdRespawn(false);
}

void UIGameplay::WatchAdsRespawn() {
  CharacterEntity* character = LocalCharacter();
  if (!character) return;
  const GameplayManager* map = GameplayManager::Singleton();
  const std::int32_t available = map ? map->watchAdsRespawnAvailable : 0;
  // Without a map the allowance is 0, so this branch is taken and no ad is requested.
  if (character->watchAdsCount() >= available) {
    character->CmdRespawn(false);
    return;
  }
  const GameInstance* catalogue = GameInstance::Singleton();
  if (!catalogue) {
    Log::Error("[UIGameplay] No catalogue names the respawn ad's placement; no ad is shown.");
    return;
  }
  Ref<UIGameplay> self(this);
  MonetizationManager::ShowAd(catalogue->watchAdsRespawnPlacement, [self](RemakeShowResult result) {
    if (UIGameplay* screen = self.get()) screen->OnWatchAdsRespawnResult(result);
  });
}

void UIGameplay::OnWatchAdsRespawnResult(RemakeShowResult result) {
  if (result != RemakeShowResult::Finished) return;
  // The character is looked up again because it may have gone or been replaced while the ad was
  // showing.
  if (CharacterEntity* character = LocalCharacter()) character->CmdRespawn(true);
}

void UIGameplay::ExitGame() {
  UIBlackFade* fade = blackFade.get();
  if (!fade) {
    Destroy(gameObject());
    if (GameNetworkManager* manager = GameNetworkManager::Singleton()) manager->LeaveRoom();
    return;
  }
  // Registered once at most, so repeated exit requests do not stack up several leave calls. It
  // must be in place before the fade starts, and it captures nothing, so it does not depend on
  // this screen.
  if (!_leaveOnFadeIn) {
    _leaveOnFadeIn = fade->onFadeIn.AddListener([] {
      if (GameNetworkManager* manager = GameNetworkManager::Singleton()) manager->LeaveRoom();
    });
  }
  fade->FadeIn();
}

void UIGameplay::FadeIn() {
  if (UIBlackFade* fade = blackFade.get()) fade->FadeIn();
}

void UIGameplay::FadeOut() {
  if (UIBlackFade* fade = blackFade.get()) fade->FadeOut();
}

}  // namespace gb
