#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "monetization/BaseProductData.h"
#include "monetization/InGameCurrency.h"
#include "monetization/PricesOption.h"

namespace gb {

// A product paid with in-game currencies; its id is its asset name. Balances and the list of
// bought products live in the monetization manager's save backend.
//
// A subclass that overrides CanBuy() (or GetPriceText() / Buy(callback)) hides the currency-id
// overload of the same name; add `using InGameProductData::CanBuy;` to keep it callable.
class InGameProductData : public BaseProductData {
 public:
  using BuyFunction = std::function<void(InGameProductData& product, BuyCallback callback)>;
  using BuyWithCurrencyIdFunction =
      std::function<void(InGameProductData& product, const std::string& currencyId, BuyCallback callback)>;

  // Class-wide hooks (per runtime): when set, Buy(callback) / Buy(currencyId, callback) hand
  // over to them. Empty by default.
  static BuyFunction& OverrideBuyFunction();
  static BuyWithCurrencyIdFunction& OverrideBuyWithCurrencyIdFunction();

  static constexpr const char* kCannotBuyMessage = "Cannot buy item.";

  std::string GetId() const override;
  std::string GetTitle() const override;
  std::string GetDescription() const override;
  // price.amount with thousands grouped by "," and the currency's symbol, or "N/A" when
  // price.id is not a registered currency.
  std::string GetPriceText() const override;
  bool CanBuy() const override;
  void Buy(BuyCallback callback) override;

  virtual bool IsBought() const;
  virtual void AddPurchasedItem();
  virtual void RemovePurchasedItem();

  std::string GetPriceText(const std::string& currencyId) const;
  bool CanBuy(const std::string& currencyId) const;
  void Buy(const std::string& currencyId, BuyCallback callback);

  // Currency id -> amount from `price` then `prices` (empty ids skipped, a repeated id replaces
  // the amount and keeps its place), in the order ids were first added. Built on the first read
  // and kept: later edits of price or prices are not seen.
  const std::vector<InGameCurrency>& Prices() const;
  // The amount of `currencyId` in Prices(), if it has one.
  std::optional<std::int32_t> PriceOf(const std::string& currencyId) const;

  // Configuration.
  std::string title;
  std::string description;
  PricesOption pricesOption = PricesOption::Alternative;
  InGameCurrency price;
  std::vector<InGameCurrency> prices;
  bool canBuyOnlyOnce = false;

 private:
  struct Statics {
    BuyFunction overrideBuy;
    BuyWithCurrencyIdFunction overrideBuyWithCurrencyId;
  };
  static Statics& statics();

  mutable std::optional<std::vector<InGameCurrency>> cachePrices;
};

}  // namespace gb
