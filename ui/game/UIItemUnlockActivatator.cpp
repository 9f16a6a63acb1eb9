/*
 * Each frame reads the item's unlock state and switches the two object sets to opposite states;
 * when the product is not an item, both sets keep the state they had.
 */
#include "ui/game/UIItemUnlockActivatator.h"

#include "catalogue/ItemData.h"
#include "platform/engine/GameObject.h"
#include "ui/game/UIInGameProductData.h"

namespace gb {

void UIItemUnlockActivatator::Update() {
  if (!uiProductData) return;
  auto* item = dynamic_cast<ItemData*>(uiProductData->productData);
  if (!item) return;
  bool unlocked = item->IsUnlock();
  for (const Ref<GameObject>& object : activatingWhileUnlockObjects) {
    if (object) object->SetActive(unlocked);
  }
  for (const Ref<GameObject>& object : activatingWhileNotUnlockObjects) {
    if (object) object->SetActive(!unlocked);
  }
}

}  // namespace gb
