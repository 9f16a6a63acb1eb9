#pragma once

#include "platform/ui/PointerEventData.h"

namespace gb {

// Interfaces of components that take UI events. The EventSystem calls a pointer event on the
// nearest object, from the hit object up through its parents, that has an active and enabled
// component implementing the interface, and on every such component of that object. Enter and
// exit go to every object of the hovered chain.
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

}  // namespace gb
