#include "monetization/AdsReward.h"

#include <algorithm>
#include <functional>

namespace gb {

bool AdsReward::ItemsBefore(const std::vector<InGameProductData*>& a, const std::vector<InGameProductData*>& b) {
  // std::less gives a total order over pointers, which the built-in < does not promise.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), std::less<InGameProductData*>{});
}

}  // namespace gb
