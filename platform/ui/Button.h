#pragma once

#include "platform/engine/Event.h"
#include "platform/ui/Selectable.h"

namespace gb {

// A push button: `onClick` runs when an interactable button is clicked (pressed and released
// on it with the left button).
class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;

  void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace gb
