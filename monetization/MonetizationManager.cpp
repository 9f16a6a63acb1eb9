#include "monetization/MonetizationManager.h"

#include "monetization/BaseMonetizationSave.h"
#include "monetization/PlayerPrefsMonetizationSave.h"
#include "platform/ads/AdsClient.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PersistentSingleton.h"
#include "platform/engine/Runtime.h"

namespace gb {

MonetizationManager::Statics& MonetizationManager::statics() { return Runtime::Current().Slot<Statics>(); }

MonetizationManager* MonetizationManager::Singleton() { return PersistentSingleton<MonetizationManager>::Get(); }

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
  if (!PersistentSingleton<MonetizationManager>::Claim(this)) return;
  Statics& s = statics();

  for (const InGameCurrencySetting& currency : currencies) s.currencies[currency.id] = currency;

  AdsClient& client = AdsClient::Current();
  client.Initialize(androidGameId, testMode);
  client.AddListener(this);
  _adsClient = &client;

  Log::Warning("[MonetizationManager] Purchasing cannot be initialized: real-money purchasing is not enabled "
               "or not supported on this platform.");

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

void MonetizationManager::OnAdFinished(const std::string& placementId, AdsShowResult result) {
  auto& callbacks = ShowResultCallbacks();
  auto it = callbacks.find(placementId);
  if (it == callbacks.end() || !it->second) return;
  ShowResultCallback handler = it->second;  // may be replaced while it runs
  handler(ConvertToRemakeShowResult(result));
}

}  // namespace gb
