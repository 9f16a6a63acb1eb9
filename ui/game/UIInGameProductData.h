#pragma once

#include <string>
#include <vector>

#include "ui/game/UIProductData.h"

namespace gb {

class InGameProductData;

// A shop entry for an in-game product with one price label and buy button per currency.
class UIInGameProductData : public UIProductData {
 public:
  struct PriceUI {
    std::string currencyId;
    Ref<Text> textPrice;
    Ref<Button> buyButton;
  };

  void UpdateData() override;
  void UpdateBuyButtonInteractable() override;
  using UIProductData::OnClickBuy;
  // Bound to the buy button of one currency.
  void OnClickBuy(const std::string& currencyId);

  // The entry's product when it is an in-game product.
  InGameProductData* InGameProduct() const;

  // Configuration.
  std::vector<PriceUI> priceUIs;
};

}  // namespace gb
