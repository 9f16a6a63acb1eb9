/*
 * Lets a component take a completed click, given the pointer's mutable event record.
 */
#pragma once

#include "platform/ui/PointerEventData.h"

namespace gb {

class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

}  // namespace gb
