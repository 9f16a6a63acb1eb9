/*
 * Connects a UI button to the ads calls of MonetizationManager. Awake hooks the click, Update
 * keeps the button's state in step with the ad, and the result comes back through a handler to
 * onShowAdResult.
 */
#include "monetization/UIWatchAdsButton.h"

#include "monetization/MonetizationManager.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"

namespace gb {

std::string UIWatchAdsButton::AdsPlacement() const {
  if (buttonType == WatchAdsButtonType::Custom) return adsPlacement;
  MonetizationManager* manager = MonetizationManager::Singleton();
  return manager ? manager->rewardVideoPlacement : std::string();
}

void UIWatchAdsButton::Awake() {
  _button.Reset(GetComponent<Button>());
  if (!_button) {
    Log::Warning("[UIWatchAdsButton] \"" + name() + "\" has no button on its object.");
    return;
  }
  // The listener checks the Ref on each click, so a click after this component is gone does
  // nothing.
  Ref<UIWatchAdsButton> self(this);
  _button->onClick.AddListener([self] {
    if (self) self->OnClick();
  });
}

void UIWatchAdsButton::Update() {
  if (_button) _button->setInteractable(MonetizationManager::IsAdsReady(AdsPlacement()));
}

void UIWatchAdsButton::OnClick() {
  // The result can arrive after this component is destroyed, hence the Ref instead of a plain
  // this.
  Ref<UIWatchAdsButton> self(this);
  auto handler = [self](RemakeShowResult result) {
    if (self) self->OnShowAdResult(result);
  };
  if (buttonType == WatchAdsButtonType::RewardCurrency) {
    MonetizationManager::ShowRewardedAd(handler);
  } else {
    MonetizationManager::ShowAd(adsPlacement, handler);
  }
}

void UIWatchAdsButton::OnShowAdResult(RemakeShowResult result) { onShowAdResult.Invoke(result); }

}  // namespace gb
