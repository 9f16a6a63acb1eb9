/*
 * Collects the unlocked entries of the list, then moves their objects to the front.
 */
#include "ui/game/UIFilterUnlockItemList.h"

#include <vector>

#include "catalogue/ItemData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "ui/game/UIProductData.h"
#include "ui/game/UIProductList.h"

namespace gb {

void UIFilterUnlockItemList::Filter() {
  if (!uiProductList) return;
  std::vector<UIProductData*> unlocked;
  for (UIProductData* entry : uiProductList->GetUIs()) {
    auto* item = dynamic_cast<ItemData*>(entry->productData);
    if (item && item->IsUnlock()) unlocked.push_back(entry);
  }
  // Going backwards keeps the order: for unlocked A and B, B moves first and A then lands before
  // it.
  for (auto it = unlocked.rbegin(); it != unlocked.rend(); ++it) (*it)->gameObject()->transform()->SetAsFirstSibling();
}

}  // namespace gb
