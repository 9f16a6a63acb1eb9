/*
 * Runs onClick for left clicks while the button is interactable.
 */
#include "platform/ui/Button.h"

namespace gb {

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace gb
