#pragma once

#include <utility>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace gb {

class BaseProductData;
class Transform;
class UIProductData;

// A shop list: an entry per product, built from a template, plus entries placed by hand; one
// entry per product id. Reports the purchases of its entries.
class UIProductList : public Component {
 public:
  // Clears the container, adds `products` in order, then registers `uiProducts`.
  void Awake() override;

  // Creates an entry from `prefab` under `container`; ignores a missing product or an id that
  // already has an entry.
  void AddProduct(BaseProductData* product);
  // False for an empty or unknown id; otherwise destroys the entry.
  bool RemoveProduct(const std::string& id);
  // Empties the map and destroys every child of `container` but the hand-placed entries.
  void ClearProducts();
  // The entries, in the order their product ids were first registered.
  std::vector<UIProductData*> GetUIs() const;

  // Configuration.
  std::vector<BaseProductData*> products;
  // Name of the entry template (its root carries a UIProductData).
  std::string prefab;
  Ref<Transform> container;
  std::vector<Ref<UIProductData>> uiProducts;
  Event<> onPurchaseSuccess;
  Event<const std::string&> onPurchaseFail;

 private:
  void Register(UIProductData* entry);

  // Product id -> entry, in the order ids were first registered.
  std::vector<std::pair<std::string, Ref<UIProductData>>> _uis;
  Ref<UIProductData>* Find(const std::string& id);
};

}  // namespace gb
