#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/ui/RaycastResult.h"

namespace gb {

// What a pointer is doing, handed to the pointer event handlers. One record lives per
// pointer and button for the length of a press.
struct PointerEventData {
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };

  int pointerId = 0;  // -1 mouse, finger id for touches, EventSystem::kSimulatedPointerId for automation
  InputButton button = InputButton::Left;
  Vec2 position{0, 0};       // screen pixels, y up
  Vec2 delta{0, 0};          // since the previous event of this pointer
  Vec2 pressPosition{0, 0};  // where the press began
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  Ref<GameObject> pointerEnter;     // the object the pointer is over
  Ref<GameObject> pointerPress;     // the object that took the press (down handler, else click handler)
  Ref<GameObject> rawPointerPress;  // the object hit by the press
  Ref<GameObject> pointerDrag;      // the object that takes drags of this press
  bool eligibleForClick = false;
  bool dragging = false;
  // A handler of the press may clear this so dragging starts at the first move.
  bool useDragThreshold = true;
  int clickCount = 0;
  Vec2 scrollDelta{0, 0};  // scroll events only
};

}  // namespace gb
