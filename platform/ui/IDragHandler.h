/*
 * Lets a component follow a drag through the pointer's mutable event record.
 */
#pragma once

#include "platform/ui/PointerEventData.h"

namespace gb {

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};

}  // namespace gb
