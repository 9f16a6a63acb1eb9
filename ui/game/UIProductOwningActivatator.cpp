/*
 * Each frame asks the product whether it is bought and switches the two object sets to opposite
 * states; without an in-game product, neither set is touched.
 */
#include "ui/game/UIProductOwningActivatator.h"

#include "monetization/InGameProductData.h"
#include "platform/engine/GameObject.h"
#include "ui/game/UIInGameProductData.h"

namespace gb {

void UIProductOwningActivatator::Update() {
  if (!uiProductData) return;
  InGameProductData* product = uiProductData->InGameProduct();
  if (!product) return;
  bool owned = product->IsBought();
  for (const Ref<GameObject>& object : activatingWhileOwningObjects) {
    if (object) object->SetActive(owned);
  }
  for (const Ref<GameObject>& object : activatingWhileNotOwningObjects) {
    if (object) object->SetActive(!owned);
  }
}

}  // namespace gb
