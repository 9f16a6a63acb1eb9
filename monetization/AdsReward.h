#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include "monetization/InGameCurrency.h"

namespace gb {

class InGameProductData;

// A reward that can be drawn: currencies to add and products to record as bought, with its
// weight in the draw. Rewards compare by value (products by identity), so two identical
// entries are one key of a reward table.
struct AdsReward {
  std::vector<InGameCurrency> currencies;
  std::vector<InGameProductData*> items;
  std::int32_t randomWeight = 0;

  bool operator==(const AdsReward& other) const {
    return currencies == other.currencies && items == other.items && randomWeight == other.randomWeight;
  }
  bool operator<(const AdsReward& other) const {
    if (currencies != other.currencies) return currencies < other.currencies;
    if (items != other.items) return ItemsBefore(items, other.items);
    return randomWeight < other.randomWeight;
  }

 private:
  static bool ItemsBefore(const std::vector<InGameProductData*>& a, const std::vector<InGameProductData*>& b);
};

}  // namespace gb
