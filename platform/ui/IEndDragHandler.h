/*
 * Lets a component finish a drag, given the pointer's mutable event record.
 */
#pragma once

#include "platform/ui/PointerEventData.h"

namespace gb {

class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace gb
