/*
 * Keeps an ordered list of product ids and their entries, searched linearly. Template-built and
 * hand-placed entries both pass through Register, which links them to this list so that their
 * purchase results reach its events. Awake clears first, then builds, then registers the
 * hand-placed entries.
 */
#include "ui/game/UIProductList.h"

#include <algorithm>

#include "monetization/BaseProductData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/engine/Transform.h"
#include "ui/game/UIProductData.h"

namespace gb {

void UIProductList::Awake() {
  ClearProducts();
  for (BaseProductData* product : products) AddProduct(product);
  // Coming last, a hand-placed entry takes over the slot of a template-built one with the same id,
  // keeping its position.
  for (const Ref<UIProductData>& entry : uiProducts) {
    if (entry) Register(entry.get());
  }
}

void UIProductList::AddProduct(BaseProductData* product) {
  if (!product || Find(product->GetId())) return;
  GameObject* object = Templates::Instantiate(prefab);
  if (!object) return;
  auto* entry = object->GetComponent<UIProductData>();
  if (!entry) {
    Log::Error("[UI Product List] Template \"" + prefab + "\" has no UIProductData.");
    // Removes the copy just made, which would otherwise stay behind unregistered.
    DestroyImmediate(object);
    return;
  }
  object->SetActive(true);
  if (container) object->transform()->SetParent(container.get(), false);
  // Must precede Register, which takes the id from the product and turns away entries without one.
  entry->productData = product;
  Register(entry);
}

void UIProductList::Register(UIProductData* entry) {
  if (!entry->productData) {
    Log::Warning("[UI Product List] Some ui's product data is empty");
    return;
  }
  entry->list.Reset(this);
  std::string id = entry->productData->GetId();
  if (Ref<UIProductData>* present = Find(id)) {
    present->Reset(entry);
  } else {
    _uis.emplace_back(id, Ref<UIProductData>(entry));
  }
}

// The returned pointer goes into the vector, so it must not be kept across an insertion or
// removal.
Ref<UIProductData>* UIProductList::Find(const std::string& id) {
  for (auto& [key, entry] : _uis) {
    if (key == id) return &entry;
  }
  return nullptr;
}

bool UIProductList::RemoveProduct(const std::string& id) {
  if (id.empty()) return false;
  auto it = std::find_if(_uis.begin(), _uis.end(), [&id](const auto& pair) { return pair.first == id; });
  if (it == _uis.end()) return false;
  // Copied out first, because erasing invalidates the iterator that the object is reached through.
  Ref<UIProductData> entry = it->second;
  _uis.erase(it);
  if (entry) Destroy(entry->gameObject());
  return true;
}

void UIProductList::ClearProducts() {
  _uis.clear();
  if (!container) return;
  // A copy, so destroying children does not disturb the loop.
  std::vector<Transform*> children = container->children();
  for (Transform* child : children) {
    GameObject* object = child->gameObject();
    bool handPlaced = std::any_of(uiProducts.begin(), uiProducts.end(), [object](const Ref<UIProductData>& e) {
      return e && e->gameObject() == object;
    });
    if (!handPlaced) DestroyImmediate(object);
  }
}

std::vector<UIProductData*> UIProductList::GetUIs() const {
  std::vector<UIProductData*> result;
  for (const auto& [id, entry] : _uis) {
    // Skips entries whose Ref has become null, so callers can use the pointers without a check.
    if (entry) result.push_back(entry.get());
  }
  return result;
}

}  // namespace gb
