#pragma once

#include "platform/engine/Math.h"

namespace gb {

class Camera;

// A component that can veto pointer hits on its object's UI elements and their children:
// a hit at `screenPoint` (screen pixels, y up) counts only when every filter on the hit
// element and its ancestors returns true. `eventCamera` is the camera the canvas is seen
// through, null for the screen-overlay canvases of this toolkit.
class ICanvasRaycastFilter {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vec2 screenPoint, const Camera* eventCamera) = 0;
};

}  // namespace gb
