#pragma once

#include "monetization/BaseMonetizationSave.h"

namespace gb {

// Keeps balances as integer entries "SaveCurrency_<id>" and the bought products as the JSON
// string entry "SavePurchasedItems", in the clear.
class PlayerPrefsMonetizationSave : public BaseMonetizationSave {
 public:
  static constexpr const char* Tag = "PlayerPrefsMonetizationSave";
  static constexpr const char* KeyCurrencyName = "SaveCurrency";
  static constexpr const char* KeyPurchasedItemsName = "SavePurchasedItems";

  std::int32_t GetCurrency(const std::string& name) override;
  void SetCurrency(const std::string& name, std::int32_t amount) override;
  PurchasedItems GetPurchasedItems() override;
  void SetPurchasedItems(const PurchasedItems& purchasedItems) override;
};

}  // namespace gb
