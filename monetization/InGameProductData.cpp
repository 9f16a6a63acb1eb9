/*
 * Prices, checks and completes purchases paid with in-game currency. Prices() merges the
 * configured price and prices into one cached list, CanBuy() compares that list with the balances
 * in the save backend, and Buy() checks, pays, records the product and then reports through the
 * callback. Products keep no balance or bought flag of their own: both are asked of
 * MonetizationManager::Save() at each call. The two buy hooks sit in a per-runtime slot shared by
 * the products.
 */
#include "monetization/InGameProductData.h"

#include <algorithm>

#include "monetization/BaseMonetizationSave.h"
#include "monetization/MonetizationManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/facilities/NumberFormat.h"

namespace gb {
namespace {

constexpr const char* kNotAvailable = "N/A";

// The active backend. Products need a live monetization manager; without one, balances read
// as 0, nothing reads as bought and writes are dropped, each with a logged error.
BaseMonetizationSave* Backend(const InGameProductData& product, const char* operation) {
  BaseMonetizationSave* save = MonetizationManager::Save();
  if (!save) {
    Log::Error(std::string("[InGameProductData] ") + operation + " of \"" + product.GetId() +
               "\": there is no monetization manager");
  }
  return save;
}

std::int32_t Balance(const InGameProductData& product, const std::string& currencyId) {
  BaseMonetizationSave* save = Backend(product, "Balance read");
  return save ? save->GetCurrency(currencyId) : 0;
}

void Pay(InGameProductData& product, const InGameCurrency& entry) {
  if (BaseMonetizationSave* save = Backend(product, "Payment")) save->AddCurrency(entry.id, -entry.amount);
}

// With a registered symbol "G", 1250 reads as "1,250G": the symbol follows the number without a
// space.
std::string PriceText(const std::string& currencyId, std::int32_t amount) {
  const auto& registry = MonetizationManager::Currencies();
  auto it = registry.find(currencyId);
  if (it == registry.end()) return kNotAvailable;
  return NumberFormat::N0(static_cast<std::int64_t>(amount)) + it->second.symbol;
}

void Report(const BuyCallback& callback, bool success, const std::string& message) {
  if (callback) callback(success, message);
}

// Refuses the purchase, with its message, while the record of bought products is damaged.
bool RefusedForDamagedRecord(const InGameProductData& product, const BuyCallback& callback) {
  // Asks the manager directly rather than through Backend(), so a missing manager is not logged
  // here; the balance reads in CanBuy() log it.
  BaseMonetizationSave* save = MonetizationManager::Save();
  if (!save || !save->IsPurchaseRecordDamaged()) return false;
  Log::Error("[InGameProductData] Purchase of \"" + product.GetId() + "\" refused: the purchase record is damaged.");
  Report(callback, false, BaseMonetizationSave::kPurchaseRecordDamagedMessage);
  return true;
}

}  // namespace

InGameProductData::Statics& InGameProductData::statics() { return Runtime::Current().Slot<Statics>(); }

InGameProductData::BuyFunction& InGameProductData::OverrideBuyFunction() { return statics().overrideBuy; }

InGameProductData::BuyWithCurrencyIdFunction& InGameProductData::OverrideBuyWithCurrencyIdFunction() {
  return statics().overrideBuyWithCurrencyId;
}

std::string InGameProductData::GetId() const { return name(); }
std::string InGameProductData::GetTitle() const { return title; }
std::string InGameProductData::GetDescription() const { return description; }

// With price {gold, 100} and prices {gem, 5}, {gold, 80} the list is gold 80, gem 5. The order
// matters: an Alternative purchase pays with the first entry the player can cover.
const std::vector<InGameCurrency>& InGameProductData::Prices() const {
  if (!cachePrices) {
    std::vector<InGameCurrency> built;
    auto put = [&built](const InGameCurrency& entry) {
      if (entry.id.empty()) return;
      auto it = std::find_if(built.begin(), built.end(), [&](const InGameCurrency& e) { return e.id == entry.id; });
      if (it == built.end()) {
        built.push_back(entry);
      } else {
        it->amount = entry.amount;
      }
    };
    put(price);
    for (const InGameCurrency& entry : prices) put(entry);
    cachePrices = std::move(built);
  }
  return *cachePrices;
}

std::optional<std::int32_t> InGameProductData::PriceOf(const std::string& currencyId) const {
  for (const InGameCurrency& entry : Prices()) {
    if (entry.id == currencyId) return entry.amount;
  }
  return std::nullopt;
}

std::string InGameProductData::GetPriceText() const { return PriceText(price.id, price.amount); }

std::string InGameProductData::GetPriceText(const std::string& currencyId) const {
  std::optional<std::int32_t> amount = PriceOf(currencyId);
  return amount ? PriceText(currencyId, *amount) : kNotAvailable;
}

// Prices of gold 100 and gem 5 against balances of 40 and 7 give true under Alternative and false
// under Requisite. With no entries, any_of is false and all_of is true, so an unpriced product can
// be bought only under Requisite.
bool InGameProductData::CanBuy() const {
  const auto& entries = Prices();
  auto covered = [this](const InGameCurrency& e) { return Balance(*this, e.id) >= e.amount; };
  bool result = false;
  switch (pricesOption) {
    case PricesOption::Alternative:
      result = std::any_of(entries.begin(), entries.end(), covered);
      break;
    case PricesOption::Requisite:
      result = std::all_of(entries.begin(), entries.end(), covered);
      break;
  }
  if (canBuyOnlyOnce && IsBought()) result = false;
  return result;
}

// Under Requisite a single currency cannot settle the price, so the id is ignored and the whole
// price is checked. Under Alternative a currency without a price gives false.
bool InGameProductData::CanBuy(const std::string& currencyId) const {
  if (pricesOption == PricesOption::Requisite) return CanBuy();
  if (canBuyOnlyOnce && IsBought()) return false;
  std::optional<std::int32_t> amount = PriceOf(currencyId);
  return amount && Balance(*this, currencyId) >= *amount;
}

void InGameProductData::Buy(BuyCallback callback) {
  // The hook replaces the whole purchase: the damaged-record check, CanBuy(), the payment and the
  // record below do not run, and calling the callback is left to the hook.
  if (const BuyFunction& hook = OverrideBuyFunction()) {
    BuyFunction call = hook;  // the hook may replace itself
    call(*this, std::move(callback));
    return;
  }
  if (RefusedForDamagedRecord(*this, callback)) return;
  if (!CanBuy()) {
    Report(callback, false, kCannotBuyMessage);
    return;
  }
  const std::vector<InGameCurrency> entries = Prices();
  if (pricesOption == PricesOption::Requisite) {
    for (const InGameCurrency& entry : entries) Pay(*this, entry);
  } else {
    for (const InGameCurrency& entry : entries) {
      // One entry settles an Alternative price. With gold 100 and gem 5 against balances of 40 and
      // 7, gold is passed over and 5 gems are taken.
      if (Balance(*this, entry.id) >= entry.amount) {
        Pay(*this, entry);
        break;
      }
    }
  }
  // Comes after the payment and before the report, so the callback runs with both steps behind it.
  AddPurchasedItem();
  Report(callback, true, "");
}

void InGameProductData::Buy(const std::string& currencyId, BuyCallback callback) {
  if (const BuyWithCurrencyIdFunction& hook = OverrideBuyWithCurrencyIdFunction()) {
    BuyWithCurrencyIdFunction call = hook;
    call(*this, currencyId, std::move(callback));
    return;
  }
  if (pricesOption == PricesOption::Requisite) {
    // The whole price is due, so currencyId no longer counts. Going through Buy(callback) also
    // gives the other hook its chance to take over.
    Buy(std::move(callback));
    return;
  }
  if (RefusedForDamagedRecord(*this, callback)) return;
  if (!CanBuy(currencyId)) {
    Report(callback, false, kCannotBuyMessage);
    return;
  }
  // PriceOf has a value here: outside Requisite, CanBuy(currencyId) is true only for a currency
  // that has a price.
  Pay(*this, InGameCurrency{currencyId, *PriceOf(currencyId)});
  AddPurchasedItem();
  Report(callback, true, "");
}

bool InGameProductData::IsBought() const {
  BaseMonetizationSave* save = Backend(*this, "Purchase check");
  return save && save->GetPurchasedItems().Contains(GetId());
}

void InGameProductData::AddPurchasedItem() {
  if (BaseMonetizationSave* save = Backend(*this, "Purchase record")) save->AddPurchasedItem(GetId());
}

void InGameProductData::RemovePurchasedItem() {
  if (BaseMonetizationSave* save = Backend(*this, "Purchase removal")) save->RemovePurchasedItem(GetId());
}

}  // namespace gb
