#pragma once

#include <string>
#include <vector>

#include "monetization/BaseProductData.h"
#include "monetization/InGameCurrency.h"

namespace gb {

class InGameProductData;

// A real-money product. Store purchasing is not enabled: the texts log a warning and give
// neutral values, and Buy leaves its callback pending with the manager.
class IapProductData : public BaseProductData {
 public:
  static constexpr const char* kUnknownTitle = "Unknow";

  std::string GetId() const override { return productId; }
  std::string GetTitle() const override;
  std::string GetDescription() const override;
  std::string GetPriceText() const override;
  bool CanBuy() const override { return true; }
  // Makes `callback` the manager's pending purchase callback (replacing an earlier one) and
  // asks the manager to purchase productId.
  void Buy(BuyCallback callback) override;

  // Configuration: the store product id and the contents the product stands for.
  std::string productId;
  std::vector<InGameCurrency> currencies;
  std::vector<InGameProductData*> items;
};

}  // namespace gb
