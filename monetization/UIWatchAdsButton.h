#pragma once

#include <cstdint>
#include <string>

#include "monetization/RemakeShowResult.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace gb {

class Button;

enum class WatchAdsButtonType : std::int32_t { RewardCurrency = 0, Custom = 1 };

// A button that shows an ad: the rewarded video (paying a random reward) or a placement of its
// own. It is interactable exactly while its placement is ready.
class UIWatchAdsButton : public Component {
 public:
  // The manager's rewarded-video placement for RewardCurrency, adsPlacement for Custom.
  std::string AdsPlacement() const;

  void Awake() override;
  void Update() override;
  void OnClick();
  void OnShowAdResult(RemakeShowResult result);

  // Configuration.
  std::string adsPlacement;
  WatchAdsButtonType buttonType = WatchAdsButtonType::RewardCurrency;
  Event<RemakeShowResult> onShowAdResult;

 private:
  Ref<Button> _button;
};

}  // namespace gb
