/*
 * Draws the entry when its product changes, refreshes the buy button every frame, and passes
 * purchase results to the owning list's events.
 */
#include "ui/game/UIProductData.h"

#include "monetization/BaseProductData.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/game/UIProductList.h"

namespace gb {

void UIProductData::Update() {
  // The drawn flag forces a first draw even for a null product, which would otherwise equal the
  // initial null marker and leave the widgets' old contents in place.
  if (!_drawn || productData != _dirtyProductData) {
    UpdateData();
    _dirtyProductData = productData;
    _drawn = true;
  }
  UpdateBuyButtonInteractable();
}

void UIProductData::UpdateData() {
  const BaseProductData* p = productData;
  if (textTitle) textTitle->setText(p ? p->GetTitle() : "");
  if (textDescription) textDescription->setText(p ? p->GetDescription() : "");
  if (textPrice) textPrice->setText(p ? p->GetPriceText() : "");
  if (iconImage) iconImage->setTexture(p ? p->iconTexture : "");
  if (previewImage) previewImage->setTexture(p ? p->previewTexture : "");
}

void UIProductData::UpdateBuyButtonInteractable() {
  // With no product the button keeps its last state.
  if (buyButton && productData) buyButton->setInteractable(productData->CanBuy());
}

void UIProductData::OnClickBuy() {
  if (!productData) return;
  Ref<UIProductData> self(this);
  productData->Buy([self](bool success, const std::string& message) {
    if (self) self->BuyResult(success, message);
  });
}

// Without an owning list the result is dropped; the list sets itself on the entry when registering
// it.
void UIProductData::BuyResult(bool success, const std::string& errorMessage) {
  if (!list) return;
  if (success) {
    list->onPurchaseSuccess.Invoke();
  } else {
    list->onPurchaseFail.Invoke(errorMessage);
  }
}

}  // namespace gb
