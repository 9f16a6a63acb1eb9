/*
 * Holds the storage-independent half of a save: the JSON form of the bought-product list, currency
 * lookup, and changes built as read, modify, write. Those changes go through the virtual getters
 * and setters, so a backend's own rules, such as refusing a write, apply to them too.
 */
#include "monetization/BaseMonetizationSave.h"

#include <algorithm>
#include <limits>

#include "monetization/MonetizationManager.h"
#include "platform/engine/Log.h"
#include "platform/facilities/CompactJson.h"

namespace gb {

bool BaseMonetizationSave::PurchasedItems::Remove(const std::string& itemName) {
  auto it = std::find(itemNames.begin(), itemNames.end(), itemName);
  if (it == itemNames.end()) return false;
  // Later entries move up, keeping purchase order; further copies of the same id stay.
  itemNames.erase(it);
  return true;
}

bool BaseMonetizationSave::PurchasedItems::Contains(const std::string& itemName) const {
  return std::find(itemNames.begin(), itemNames.end(), itemName) != itemNames.end();
}

std::string BaseMonetizationSave::PurchasedItems::ToJson() const {
  // The doubled braces make nlohmann::json build an object with one key, not an array.
  return CompactJson::Write(nlohmann::json{{"itemNames", itemNames}});
}

std::optional<BaseMonetizationSave::PurchasedItems> BaseMonetizationSave::PurchasedItems::FromJson(std::string_view json) {
  std::optional<nlohmann::json> parsed = CompactJson::Parse(json);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  PurchasedItems items;
  auto it = parsed->find("itemNames");
  if (it != parsed->end() && it->is_array()) {
    for (const auto& name : *it) {
      // A record holding "a", 5 and "b" therefore loads as "a" and "b".
      if (name.is_string()) items.itemNames.push_back(name.get<std::string>());
    }
  }
  return items;
}

const InGameCurrencySetting* BaseMonetizationSave::FindCurrency(const std::string& name) {
  const auto& registry = MonetizationManager::Currencies();
  auto it = registry.find(name);
  // Points into the manager's registry, so use it only while that entry exists.
  return it == registry.end() ? nullptr : &it->second;
}

void BaseMonetizationSave::LogLoadingItems(std::string_view tag, const std::string& json) {
  // The flag is needed because _lastLoggedItems starts empty: without it, a first record that is
  // empty text would look already logged.
  if (_loggedItems && json == _lastLoggedItems) return;
  _loggedItems = true;
  _lastLoggedItems = json;
  Log::Info("[" + std::string(tag) + "] Loading Items From Json: " + json);
}

BaseMonetizationSave::PurchasedItems BaseMonetizationSave::ParsePurchasedItems(std::string_view tag,
                                                                               std::string_view json) {
  if (std::optional<PurchasedItems> items = PurchasedItems::FromJson(json)) return *items;
  std::string line = "[";
  line.append(tag).append("] Purchased items are not a JSON record; reading them as none");
  Log::Warning(line);
  return PurchasedItems{};
}

bool BaseMonetizationSave::AddCurrency(const std::string& name, std::int32_t amount) {
  // Checked first because an unregistered currency reads as 0 and ignores writes, so the addition
  // would otherwise report success.
  if (!FindCurrency(name)) return false;
  // Exact arithmetic: a result below 0 or beyond the int32 range is refused.
  std::int64_t result = static_cast<std::int64_t>(GetCurrency(name)) + amount;
  // A balance of 50 with amount -80 gives -30 and is refused; 2147483647 plus 1 is refused as
  // well, as the int64 sum does not wrap.
  if (result < 0 || result > std::numeric_limits<std::int32_t>::max()) return false;
  SetCurrency(name, static_cast<std::int32_t>(result));
  return true;
}

void BaseMonetizationSave::AddPurchasedItem(const std::string& itemName) {
  PurchasedItems items = GetPurchasedItems();
  if (!items.Contains(itemName)) items.Add(itemName);
  // While the record is damaged the list read above is empty, so the backend must refuse this
  // write to keep the stored record.
  SetPurchasedItems(items);
}

void BaseMonetizationSave::RemovePurchasedItem(const std::string& itemName) {
  PurchasedItems items = GetPurchasedItems();
  items.Remove(itemName);
  SetPurchasedItems(items);
}

}  // namespace gb
