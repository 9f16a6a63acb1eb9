/*
 * Connects the save backend, the currency and reward registries and the ads client behind static
 * functions. Awake() claims the singleton, copies the configured lists into per-runtime registries
 * and listens to the ads client. ShowAd() stores a handler under its placement and then raises an
 * override action or shows the ad; the client's answer comes back through OnAdFinished(), which
 * finds the handler by placement. ShowRewardedAd() wraps the caller's handler so that a finished
 * video pays a drawn reward first. OnDestroy() stops listening but leaves the registries filled.
 */
#include "monetization/MonetizationManager.h"

#include "monetization/BaseMonetizationSave.h"
#include "monetization/PlayerPrefsMonetizationSave.h"
#include "platform/ads/AdsClient.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PersistentSingleton.h"
#include "platform/engine/Runtime.h"
#include "monetization/InGameProductData.h"
#include "monetization/WeightedRandomizer.h"

namespace gb {

MonetizationManager::Statics& MonetizationManager::statics() { return Runtime::Current().Slot<Statics>(); }

MonetizationManager* MonetizationManager::Singleton() { return PersistentSingleton<MonetizationManager>::Get(); }

// Uses the assigned backend, else one found on the manager's object, else a newly added
// PlayerPrefs one, and remembers the choice. The result is therefore null only when there is no
// manager.
BaseMonetizationSave* MonetizationManager::Save() {
  MonetizationManager* manager = Singleton();
  if (!manager) return nullptr;
  if (!manager->save) manager->save = manager->GetComponent<BaseMonetizationSave>();
  if (!manager->save) manager->save = manager->gameObject()->AddComponent<PlayerPrefsMonetizationSave>();
  return manager->save.get();
}

std::map<std::string, InGameCurrencySetting>& MonetizationManager::Currencies() { return statics().currencies; }
std::map<std::string, IapProductData*>& MonetizationManager::Products() { return statics().products; }
std::map<AdsReward, std::int32_t>& MonetizationManager::AdsRewards() { return statics().adsRewards; }
std::map<std::string, MonetizationManager::ShowResultCallback>& MonetizationManager::ShowResultCallbacks() {
  return statics().showResultCallbacks;
}
BuyCallback& MonetizationManager::PurchaseCallback() { return statics().purchaseCallback; }
BuyCallback& MonetizationManager::RestoreCallback() { return statics().restoreCallback; }
MonetizationManager::AdsRewardCallback& MonetizationManager::OverrideSaveAdsReward() {
  return statics().overrideSaveAdsReward;
}

void MonetizationManager::Awake() {
  // A manager that fails to claim the singleton leaves here, before it can overwrite the
  // registries or register as a second ads listener.
  if (!PersistentSingleton<MonetizationManager>::Claim(this)) return;
  Statics& s = statics();

  for (const InGameCurrencySetting& currency : currencies) s.currencies[currency.id] = currency;

  AdsClient& client = AdsClient::Current();
  client.Initialize(androidGameId, testMode);
  client.AddListener(this);
  _adsClient = &client;

  Log::Warning("[MonetizationManager] Purchasing cannot be initialized: real-money purchasing is not enabled "
               "or not supported on this platform.");

  // Equal rewards share one key, so the last one's weight counts and the weights are not summed.
  for (const AdsReward& reward : adsRewards) s.adsRewards[reward] = reward.randomWeight;
}

void MonetizationManager::OnDestroy() {
  // The client may have been replaced since; only the one listened to knows this listener.
  if (_adsClient && &AdsClient::Current() == _adsClient) _adsClient->RemoveListener(this);
  _adsClient = nullptr;
}

void MonetizationManager::Purchase(const std::string& productId) {
  Log::Warning("[MonetizationManager] Product \"" + productId +
               "\" cannot be purchased: real-money purchasing is not enabled.");
}

void MonetizationManager::RestorePurchases() {
  Log::Warning("[MonetizationManager] Products cannot be restored: real-money purchasing is not enabled.");
}

void MonetizationManager::PurchaseResult(bool success, const std::string& errorMessage, const std::string& errorLog) {
  if (!success) Log::Error("[MonetizationManager] Purchase failed: " + errorLog);
  // Taken out first: the callback may start another purchase.
  BuyCallback callback = std::move(PurchaseCallback());
  // A moved-from std::function is in an unspecified state, so the slot is emptied explicitly.
  // Doing it before the call keeps a callback set by the next purchase from being wiped.
  PurchaseCallback() = nullptr;
  if (callback) callback(success, errorMessage);
}

void MonetizationManager::RestoreResult(bool success, const std::string& errorMessage) {
  if (!success) Log::Error("[MonetizationManager] Restore failed: " + errorMessage);
  BuyCallback callback = std::move(RestoreCallback());
  RestoreCallback() = nullptr;
  if (callback) callback(success, errorMessage);
}

void MonetizationManager::OnTransactionsRestored(bool success) { RestoreResult(success, ""); }

RemakeShowResult MonetizationManager::ConvertToRemakeShowResult(AdsShowResult result) {
  switch (result) {
    case AdsShowResult::Finished:
      return RemakeShowResult::Finished;
    case AdsShowResult::Skipped:
      return RemakeShowResult::Skipped;
    case AdsShowResult::Failed:
      break;
  }
  return RemakeShowResult::Failed;
}

// NotReady has no counterpart and becomes Failed, so converting it there and back gives Failed,
// not NotReady.
AdsShowResult MonetizationManager::ConvertToAdsShowResult(RemakeShowResult result) {
  switch (result) {
    case RemakeShowResult::Finished:
      return AdsShowResult::Finished;
    case RemakeShowResult::Skipped:
      return AdsShowResult::Skipped;
    case RemakeShowResult::Failed:
    case RemakeShowResult::NotReady:
      break;
  }
  return AdsShowResult::Failed;
}

void MonetizationManager::ShowAd(const std::string& placement, ShowResultCallback handler) {
  MonetizationManager* manager = Singleton();
  if (!manager) {
    Log::Error("[MonetizationManager] Cannot show ad \"" + placement + "\": there is no monetization manager.");
    if (handler) handler(RemakeShowResult::NotReady);
    return;
  }
  // Stored before the ad is shown, since the result finds its handler by placement. A second call
  // for the same placement replaces the first handler.
  ShowResultCallbacks()[placement] = std::move(handler);
  // Keyed by address, so two actions with the same placement and weight remain two separate
  // chances.
  std::map<const ShowAdOverrideAction*, std::int32_t> actions;
  for (const ShowAdOverrideAction& action : manager->adsOverrideActions) {
    if (action.placement == placement) actions[&action] = action.weight;
  }
  // One matching action is enough to rule out the default ad, even if its weight is 0. The handler
  // stays registered, and whether it runs then depends on what the action sets off.
  if (!actions.empty()) {
    if (std::optional<const ShowAdOverrideAction*> drawn = WeightedRandomizer<const ShowAdOverrideAction*>::From(actions).TakeOne()) {
      (*drawn)->action.Invoke(placement);
    } else {
      Log::Warning("[MonetizationManager] No override action of placement \"" + placement +
                   "\" has a positive weight; nothing was raised.");
    }
    return;
  }
  DefaultShowAdFunction(placement);
}

void MonetizationManager::ShowRewardedAd(ShowResultCallback handler) {
  MonetizationManager* manager = Singleton();
  // The fallback placement only serves the error text: without a manager, ShowAd() reports
  // NotReady.
  std::string placement = manager ? manager->rewardVideoPlacement : std::string("rewardedVideo");
  // The reward is drawn when the video ends, not when it starts, and is paid before the caller's
  // handler runs. Skipped, failed and unready ads pay nothing but still reach the handler.
  ShowAd(placement, [handler = std::move(handler)](RemakeShowResult result) {
    if (result == RemakeShowResult::Finished) {
      if (std::optional<AdsReward> reward = WeightedRandomizer<AdsReward>::From(AdsRewards()).TakeOne()) {
        if (const AdsRewardCallback& hook = OverrideSaveAdsReward()) {
          // Copied because the hook may replace itself while it runs.
          AdsRewardCallback call = hook;
          call(*reward);
        } else {
          DefaultSaveAdsReward(*reward);
        }
      } else {
        Log::Warning("[MonetizationManager] A rewarded video finished but no ads reward has a positive weight.");
      }
    }
    if (handler) handler(result);
  });
}

bool MonetizationManager::IsAdsReady(const std::string& placement) { return AdsClient::Current().IsReady(placement); }

void MonetizationManager::DefaultShowAdFunction(const std::string& placement) {
  AdsClient& client = AdsClient::Current();
  if (client.IsReady(placement)) {
    client.Show(placement);
    return;
  }
  auto& callbacks = ShowResultCallbacks();
  auto it = callbacks.find(placement);
  if (it == callbacks.end() || !it->second) return;
  // Copied because the handler may call ShowAd() for the same placement, which would overwrite the
  // stored one during its own call.
  ShowResultCallback handler = it->second;
  handler(RemakeShowResult::NotReady);
}

void MonetizationManager::DefaultSaveAdsReward(const AdsReward& reward) {
  BaseMonetizationSave* save = Save();
  if (!save) {
    Log::Error("[MonetizationManager] Cannot pay a reward: there is no monetization manager.");
    return;
  }
  for (const InGameCurrency& currency : reward.currencies) {
    // A refused currency is logged and the rest of the reward is still paid.
    if (!save->AddCurrency(currency.id, currency.amount)) {
      Log::Error("[MonetizationManager] Reward of " + std::to_string(currency.amount) + " \"" + currency.id +
                 "\" was refused by the save backend.");
    }
  }
  for (const InGameProductData* item : reward.items) {
    // Recorded by name straight in the save, so an override of the item's own AddPurchasedItem()
    // does not run.
    if (item) save->AddPurchasedItem(item->name());
  }
}

void MonetizationManager::OnAdFinished(const std::string& placementId, AdsShowResult result) {
  auto& callbacks = ShowResultCallbacks();
  auto it = callbacks.find(placementId);
  // Placements without a handler are ignored, and find() adds no entry for them. A handler that is
  // found stays registered after the call.
  if (it == callbacks.end() || !it->second) return;
  ShowResultCallback handler = it->second;  // may be replaced while it runs
  handler(ConvertToRemakeShowResult(result));
}

}  // namespace gb
