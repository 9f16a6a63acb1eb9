#pragma once

#include <vector>

#include "monetization/InGameCurrency.h"
#include "monetization/InGameProductData.h"

namespace gb {

// A bundle: buying it records the package as bought, grants its currencies and grants each of
// its products (a package inside a package grants its own contents too).
class InGamePackageData : public InGameProductData {
 public:
  void AddPurchasedItem() override;

  // Configuration. Products are assets of the runtime's library and outlive the package.
  std::vector<InGameCurrency> currencies;
  std::vector<InGameProductData*> items;
};

}  // namespace gb
