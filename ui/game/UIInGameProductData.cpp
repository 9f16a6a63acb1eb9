/*
 * Extends the base shop entry with one price label and buy button per currency. The base versions
 * run first, so the shared widgets are filled even when the product is of another type.
 */
#include "ui/game/UIInGameProductData.h"

#include "monetization/InGameProductData.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace gb {

InGameProductData* UIInGameProductData::InGameProduct() const { return dynamic_cast<InGameProductData*>(productData); }

void UIInGameProductData::UpdateData() {
  UIProductData::UpdateData();
  InGameProductData* product = InGameProduct();
  if (!product) {
    Log::Warning("[UIInGameProductData] productData is not InGameProductData");
    return;
  }
  for (const PriceUI& price : priceUIs) {
    if (price.textPrice) price.textPrice->setText(product->GetPriceText(price.currencyId));
  }
}

void UIInGameProductData::UpdateBuyButtonInteractable() {
  UIProductData::UpdateBuyButtonInteractable();
  InGameProductData* product = InGameProduct();
  if (!product) return;
  for (const PriceUI& price : priceUIs) {
    // Each button follows its own currency, so one may be enabled while another is not.
    if (price.buyButton) price.buyButton->setInteractable(product->CanBuy(price.currencyId));
  }
}

void UIInGameProductData::OnClickBuy(const std::string& currencyId) {
  InGameProductData* product = InGameProduct();
  if (!product) return;
  // The callback tests this Ref before use instead of relying on a raw pointer to the entry.
  Ref<UIInGameProductData> self(this);
  product->Buy(currencyId, [self](bool success, const std::string& message) {
    if (self) self->BuyResult(success, message);
  });
}

}  // namespace gb
