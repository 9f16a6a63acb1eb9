/*
 * Lets a component take a press; it may edit the record, such as useDragThreshold.
 */
#pragma once

#include "platform/ui/PointerEventData.h"

namespace gb {

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

}  // namespace gb
