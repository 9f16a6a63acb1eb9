/*
 * Stores currency balances and purchased items through PlayerPrefs. Currency calls are first
 * checked against the known currencies, while the items travel as one JSON text that is replaced
 * whole. Each setter ends with PlayerPrefs::Save().
 */
#include "monetization/PlayerPrefsMonetizationSave.h"

#include "monetization/InGameCurrencySetting.h"
#include "platform/engine/Log.h"
#include "platform/prefs/PlayerPrefs.h"

namespace gb {
namespace {

std::string CurrencyKey(const std::string& name) {
  return std::string(PlayerPrefsMonetizationSave::KeyCurrencyName) + "_" + name;
}

}  // namespace

std::int32_t PlayerPrefsMonetizationSave::GetCurrency(const std::string& name) {
  const InGameCurrencySetting* currency = FindCurrency(name);
  if (!currency) return 0;
  // The start amount is only a fallback and is not written here, so a balance that was never set
  // follows a changed setting.
  return PlayerPrefs::GetInt(CurrencyKey(name), currency->startAmount);
}

void PlayerPrefsMonetizationSave::SetCurrency(const std::string& name, std::int32_t amount) {
  // An unknown currency is ignored, matching the 0 that GetCurrency reports for it.
  if (!FindCurrency(name)) return;
  PlayerPrefs::SetInt(CurrencyKey(name), amount);
  PlayerPrefs::Save();
}

BaseMonetizationSave::PurchasedItems PlayerPrefsMonetizationSave::GetPurchasedItems() {
  std::string json = PlayerPrefs::GetString(KeyPurchasedItemsName, "{}");
  LogLoadingItems(Tag, json);
  return ParsePurchasedItems(Tag, json);
}

void PlayerPrefsMonetizationSave::SetPurchasedItems(const PurchasedItems& purchasedItems) {
  std::string json = purchasedItems.ToJson();
  Log::Info(std::string("[") + Tag + "] Saving Items To Json: " + json);
  PlayerPrefs::SetString(KeyPurchasedItemsName, json);
  PlayerPrefs::Save();
}

}  // namespace gb
