/*
 * Lets a component take a pointer release, given the pointer's mutable event record.
 */
#pragma once

#include "platform/ui/PointerEventData.h"

namespace gb {

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

}  // namespace gb
