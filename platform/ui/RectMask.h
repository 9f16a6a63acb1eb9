#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/ICanvasRaycastFilter.h"

namespace gb {

// Clips the drawing of its object's children to its rectangle and lets pointer hits through
// to them only inside it (for scrolling lists and panels).
class RectMask : public Component, public ICanvasRaycastFilter {
 public:
  bool IsRaycastLocationValid(Vec2 screenPoint, const Camera* eventCamera) override;
  void Awake() override;
};

}  // namespace gb
