#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "monetization/AdsReward.h"
#include "monetization/BuyCallback.h"
#include "monetization/InGameCurrencySetting.h"
#include "monetization/RemakeShowResult.h"
#include "monetization/ShowAdOverrideAction.h"
#include "platform/ads/AdsListener.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace gb {

class AdsClient;
class BaseMonetizationSave;
class IapProductData;

// The one process-wide owner of the monetization state: the currency registry, the active
// save backend, the pending store callbacks and the ads set-up. The first instance becomes the
// Singleton and survives scene loads; a later one destroys its own object before touching the
// registries. Class-wide members live in the current runtime.
//
// Real-money purchasing is not enabled: store operations log a warning and do nothing else;
// only the result entry points are live.
class MonetizationManager : public Component, public AdsListener {
 public:
  using ShowResultCallback = std::function<void(RemakeShowResult result)>;
  using AdsRewardCallback = std::function<void(const AdsReward& reward)>;

  static constexpr const char* TAG_INIT = "IAP_INIT";
  static constexpr const char* TAG_PURCHASE = "IAP_PURCHASE";
  static constexpr const char* TAG_RESTORE = "IAP_RESTORE";

  static MonetizationManager* Singleton();
  // The active backend: the manager's `save`, else a backend on the manager's object, else a
  // new PlayerPrefsMonetizationSave added there; chosen on first use and kept. Null without a
  // live manager.
  static BaseMonetizationSave* Save();
  static std::map<std::string, InGameCurrencySetting>& Currencies();
  // Real-money products by store id; stays empty while purchasing is not enabled.
  static std::map<std::string, IapProductData*>& Products();
  static std::map<AdsReward, std::int32_t>& AdsRewards();
  static std::map<std::string, ShowResultCallback>& ShowResultCallbacks();
  static BuyCallback& PurchaseCallback();
  static BuyCallback& RestoreCallback();
  static AdsRewardCallback& OverrideSaveAdsReward();

  static bool IsPurchasingInitialized() { return false; }
  static void Purchase(const std::string& productId);
  static void RestorePurchases();
  // Result entry points of a store client: a failure logs `errorLog` (or `errorMessage`) as an
  // error; the pending callback, if any, is called once and cleared.
  static void PurchaseResult(bool success, const std::string& errorMessage, const std::string& errorLog);
  static void RestoreResult(bool success, const std::string& errorMessage);
  static void OnTransactionsRestored(bool success);

  static RemakeShowResult ConvertToRemakeShowResult(AdsShowResult result);
  static AdsShowResult ConvertToAdsShowResult(RemakeShowResult result);

  // Registers `handler` for the placement (replacing an earlier one), then either raises one
  // of the placement's override actions, drawn by weight, or shows the ad. An override action
  // answers nothing through the handler. Needs a live manager; without one it logs an error
  // and answers NotReady.
  static void ShowAd(const std::string& placement, ShowResultCallback handler);
  // Shows `rewardVideoPlacement`; a Finished video pays a reward drawn from AdsRewards() (to
  // OverrideSaveAdsReward when set) before `handler` gets the result.
  static void ShowRewardedAd(ShowResultCallback handler);
  static bool IsAdsReady(const std::string& placement);
  // Shows the placement when the ads client has it ready, else answers NotReady through the
  // placement's handler.
  static void DefaultShowAdFunction(const std::string& placement);
  // Adds the reward's currencies and records its products as bought, in order.
  static void DefaultSaveAdsReward(const AdsReward& reward);

  void Awake() override;
  void OnDestroy() override;
  // Calls the handler registered for the placement, which stays registered.
  void OnAdFinished(const std::string& placementId, AdsShowResult result) override;

  // Configuration.
  std::string androidGameId;
  std::string iosGameId;  // not read
  bool testMode = false;
  std::vector<ShowAdOverrideAction> adsOverrideActions;
  std::vector<IapProductData*> products;  // not read while purchasing is not enabled
  std::vector<InGameCurrencySetting> currencies;
  std::string rewardVideoPlacement = "rewardedVideo";
  std::vector<AdsReward> adsRewards;
  Ref<BaseMonetizationSave> save;

 private:
  struct Statics {
    std::map<std::string, InGameCurrencySetting> currencies;
    std::map<std::string, IapProductData*> products;
    std::map<AdsReward, std::int32_t> adsRewards;
    std::map<std::string, ShowResultCallback> showResultCallbacks;
    BuyCallback purchaseCallback;
    BuyCallback restoreCallback;
    AdsRewardCallback overrideSaveAdsReward;
  };
  static Statics& statics();

  AdsClient* _adsClient = nullptr;  // the client this manager listens to
};

}  // namespace gb
