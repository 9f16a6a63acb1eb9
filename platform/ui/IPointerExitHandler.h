/*
 * Lets a component react when the pointer leaves, given its mutable event record.
 */
#pragma once

#include "platform/ui/PointerEventData.h"

namespace gb {

class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

}  // namespace gb
