/*
 * Carries out respawns, bot creation and the match screen for the rules built on it. Work goes
 * through one manager, the rule's own when set and otherwise the singleton; with neither, no bot
 * is made and a respawn is neither delayed nor charged.
 */
#include "net/IONetworkGameRule.h"

#include "net/BaseNetworkGameCharacter.h"
#include "net/BaseNetworkGameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TemplateRegistry.h"

namespace gb {

namespace {

constexpr const char* kMatchScreenName = "UIGameplay";

BaseNetworkGameManager* ManagerOf(const Ref<BaseNetworkGameManager>& own) {
  return own ? own.get() : BaseNetworkGameManager::Singleton();
}

}  // namespace

BaseNetworkGameCharacter* IONetworkGameRule::NewBot() {
  BaseNetworkGameManager* manager = ManagerOf(networkManager);
  return manager ? manager->NewBot() : nullptr;
}

bool IONetworkGameRule::IsWatchedAds(const ValueArray& extraParams) {
  // An empty list counts as unpaid, and the test order keeps front() from being called on it.
  return !extraParams.empty() && extraParams.front().Or<bool>(false);
}

bool IONetworkGameRule::CanCharacterRespawn(BaseNetworkGameCharacter* character, const ValueArray&) {
  BaseNetworkGameManager* manager = ManagerOf(networkManager);
  return !manager || manager->RespawnDelayPassed(character);
}

bool IONetworkGameRule::RespawnCharacter(BaseNetworkGameCharacter* character, const ValueArray& extraParams) {
  BaseNetworkGameManager* manager = ManagerOf(networkManager);
  if (!character || !manager) return true;
  // UseWatchAdsRespawn is asked only when an ad is claimed; if it returns false, the respawn goes
  // ahead at the normal cost.
  if (IsWatchedAds(extraParams) && manager->UseWatchAdsRespawn(character)) return true;
  character->ResetScore();
  character->ResetKillCount();
  character->ResetAssistCount();
  manager->ResetCharacter(character, false);
  return true;
}

void IONetworkGameRule::InitialClientObjects() {
  GameObject* screen = GameObject::Find(kMatchScreenName);
  if (!screen && !uiGameplayPrefab.empty()) {
    screen = Templates::Instantiate(uiGameplayPrefab);
    // This is the name the search above looks for, so a later call can find this screen.
    if (screen) screen->setName(kMatchScreenName);
  }
  if (screen) screen->SetActive(true);
}

}  // namespace gb
