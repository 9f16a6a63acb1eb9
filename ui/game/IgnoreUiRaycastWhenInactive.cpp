/*
 * Ignores the pointer's position and the camera: only the object's active state decides the
 * answer.
 */
#include "ui/game/IgnoreUiRaycastWhenInactive.h"

#include "platform/engine/GameObject.h"

namespace gb {

bool IgnoreUiRaycastWhenInactive::IsRaycastLocationValid(Vec2 /*screenPoint*/, const Camera* /*eventCamera*/) {
  return gameObject() && gameObject()->activeInHierarchy();
}

}  // namespace gb
