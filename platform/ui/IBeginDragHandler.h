/*
 * Lets a component take the start of a drag; the event record is passed mutable.
 */
#pragma once

#include "platform/ui/PointerEventData.h"

namespace gb {

class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

}  // namespace gb
