#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/IPointerClickHandler.h"

namespace gb {

class Dropdown;

// The screen-wide catcher behind an open dropdown list: a click on it closes the list.
class DropdownBlocker : public Component, public IPointerClickHandler {
 public:
  Ref<Dropdown> owner;
  void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace gb
