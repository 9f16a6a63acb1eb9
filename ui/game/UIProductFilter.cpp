/*
 * Stores the chosen category, tells listeners, then shows or hides each entry of the list by its
 * product's category.
 */
#include "ui/game/UIProductFilter.h"

#include "monetization/BaseProductData.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"
#include "ui/game/UIProductData.h"
#include "ui/game/UIProductList.h"

namespace gb {

void UIProductFilter::Start() {
  if (textFilterCategory) textFilterCategory->setText(defaultCategoryText);
}

void UIProductFilter::Filter(const std::string& category) {
  _currentCategory = category;
  // Raised before the entries are switched: listeners see the new CurrentCategory but the old
  // visibility.
  onFilter.Invoke();
  if (textFilterCategory) textFilterCategory->setText(category.empty() ? defaultCategoryText : category);
  if (!uiProductList) return;
  for (UIProductData* entry : uiProductList->GetUIs()) {
    // An entry without a product appears only when the category is empty.
    bool shown = category.empty() || (entry->productData && entry->productData->category == category);
    entry->gameObject()->SetActive(shown);
  }
}

}  // namespace gb
