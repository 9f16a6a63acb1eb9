#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace gb {

class BaseProductData;
class Button;
class Image;
class Text;
class UIProductList;

// One shop entry: shows a product's title, description, price and pictures, and buys it.
// Redraws when its product changes and follows the product's CanBuy() every frame.
class UIProductData : public Component {
 public:
  void Update() override;

  virtual void UpdateData();
  virtual void UpdateBuyButtonInteractable();
  // Bound to the buy button.
  virtual void OnClickBuy();
  // Raises the owning list's success or failure event.
  void BuyResult(bool success, const std::string& errorMessage);

  // Configuration; every widget is optional.
  Ref<Text> textTitle;
  Ref<Text> textDescription;
  Ref<Text> textPrice;
  Ref<Image> iconImage;
  Ref<Image> previewImage;
  Ref<Button> buyButton;
  BaseProductData* productData = nullptr;
  // Set by the list that registers the entry.
  Ref<UIProductList> list;

 private:
  const BaseProductData* _dirtyProductData = nullptr;
  bool _drawn = false;
};

}  // namespace gb
