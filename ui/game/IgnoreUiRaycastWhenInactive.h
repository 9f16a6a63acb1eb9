#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/ICanvasRaycastFilter.h"

namespace gb {

// A pointer-hit filter that lets hits through only while its object is active in the
// hierarchy.
class IgnoreUiRaycastWhenInactive : public Component, public ICanvasRaycastFilter {
 public:
  bool IsRaycastLocationValid(Vec2 screenPoint, const Camera* eventCamera) override;
};

}  // namespace gb
