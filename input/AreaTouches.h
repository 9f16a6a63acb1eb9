#pragma once

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/input/Touch.h"
#include "platform/ui/RaycastResult.h"

namespace gb {

// Fills `touches` with the current touches whose only UI hit is `area` and that no joystick
// holds; `hits` is scratch space for the hit tests.
void CollectAreaTouches(const GameObject* area, std::vector<RaycastResult>& hits, std::vector<Touch>& touches);

// Whether the mouse is over `area` (the topmost UI hit) and not held by a joystick.
bool MouseOverArea(const GameObject* area, std::vector<RaycastResult>& hits);

// Which of the per-frame updates an area runs on this platform.
enum class AreaUpdate { Touch, Mouse, None };
AreaUpdate AreaUpdateForPlatform();

}  // namespace gb
