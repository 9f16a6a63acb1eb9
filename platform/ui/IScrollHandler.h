#pragma once

#include "platform/ui/PointerEventData.h"

namespace gb {

// The mouse wheel over the object; eventData.scrollDelta has the turn (y away from the user).
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& eventData) = 0;
};

}  // namespace gb
