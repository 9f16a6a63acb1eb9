#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace gb {

class Graphic;

// One hit of a UI hit test, topmost first in EventSystem::RaycastAll.
struct RaycastResult {
  Ref<GameObject> gameObject;
  Graphic* graphic = nullptr;
  int sortingOrder = 0;  // of the root canvas
  int depth = 0;         // draw order inside the canvas; larger is drawn later (on top)
  Vec2 screenPosition{0, 0};

  bool isValid() const { return static_cast<bool>(gameObject); }
};

}  // namespace gb
