/*
 * Copies the saved balance into the sibling label every frame, and the label formats it in its own
 * Update; without a label or save nothing changes.
 */
#include "ui/game/UISavedInGameCurrency.h"

#include "monetization/BaseMonetizationSave.h"
#include "monetization/MonetizationManager.h"
#include "ui/game/UIInGameCurrency.h"

namespace gb {

void UISavedInGameCurrency::Awake() { _label.Reset(GetComponent<UIInGameCurrency>()); }

void UISavedInGameCurrency::Update() {
  BaseMonetizationSave* save = MonetizationManager::Save();
  if (!_label || !save) return;
  _label->currency.id = currencyId;
  _label->currency.amount = save->GetCurrency(currencyId);
}

}  // namespace gb
