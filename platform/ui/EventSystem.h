#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/PointerEventData.h"

namespace gb {

// The current runtime's UI input: hit tests over the root canvases, pointer events to the
// topmost hit element, and keyboard focus (the selected object).
//
// Every frame's input stage it reads the physical devices of platform/input (the mouse when
// no finger touches the screen, from its first move or press on; else every touch; plus keys
// and typed text for the focused object; Backspace, Delete, Left and Right repeat while held,
// after half a second, twenty times a second). Tests and automation can also call the pointer and key entry points directly;
// those dispatch at once.
//
// A press goes to the nearest object (from the hit upwards) with a pointer-down handler, or
// else a click handler; the click is sent on release when the release hits the same click
// handler. Moving a pressed pointer by `pixelDragThreshold` (unless the press cleared
// useDragThreshold) begins a drag of the nearest drag handler; when that is not the pressed
// object, the press is released and its click cancelled. Pressing elsewhere than on the
// selected object clears the selection (the selection's deselect handler runs) unless the
// pressed element selects itself.
class EventSystem {
 public:
  static constexpr int kMousePointerId = -1;
  static constexpr int kSimulatedPointerId = -100;

  // The current runtime's event system; the first use hooks the runtime's input stage.
  static EventSystem& Current();

  float pixelDragThreshold() const { return _dragThreshold; }
  void setPixelDragThreshold(float value) { _dragThreshold = value; }
  // Whether the input stage reads platform/input (on by default).
  bool readsPhysicalInput() const { return _readsPhysicalInput; }
  void setReadsPhysicalInput(bool value) { _readsPhysicalInput = value; }

  // Every element that catches a hit at `screenPoint` (screen pixels, y up), topmost first.
  std::vector<RaycastResult> RaycastAll(Vec2 screenPoint) const;
  // The topmost hit, invalid when nothing is hit.
  RaycastResult Raycast(Vec2 screenPoint) const;
  // Whether the pointer is over a UI element now.
  bool IsPointerOverGameObject(int pointerId = kMousePointerId) const;

  GameObject* currentSelectedGameObject() const { return _selected.get(); }
  // Moves keyboard focus: the old object's deselect handlers, then the new one's select handlers.
  void SetSelectedGameObject(GameObject* object);

  // Immediate pointer input; positions in screen pixels, y up.
  void PointerMove(int pointerId, Vec2 position);
  void PointerDown(int pointerId, Vec2 position,
                   PointerEventData::InputButton button = PointerEventData::InputButton::Left);
  void PointerUp(int pointerId, Vec2 position,
                 PointerEventData::InputButton button = PointerEventData::InputButton::Left);
  // The wheel turned with the pointer at its last position: to the nearest scroll handler.
  void Scroll(int pointerId, Vec2 delta);
  // The pointer is gone (a finger lifted, the mouse left the window): exits for what it hovered.
  void PointerLeave(int pointerId);
  // Immediate keyboard input to the selected object.
  void KeyDown(KeyCode key);
  void InjectText(std::string_view utf8);

  // One input stage: reads platform/input into the entry points above.
  void ProcessPhysicalInput();

 private:
  struct Pointer {
    Vec2 position{0, 0};
    bool known = false;
    std::vector<Ref<GameObject>> hovered;  // the hovered object and its ancestors
    std::map<int, PointerEventData> presses;  // by button
  };

  Pointer& PointerFor(int pointerId, Vec2 position);
  void UpdateHover(int pointerId, Pointer& pointer, GameObject* target);
  void ProcessDrag(PointerEventData& data);

  float _dragThreshold = 10;
  bool _readsPhysicalInput = true;
  bool _hooked = false;
  bool _mouseSeen = false;
  static constexpr float kRepeatDelay = 0.5f;
  static constexpr float kRepeatInterval = 0.05f;
  KeyCode _repeatKey = KeyCode::None;
  float _repeatHeld = 0;
  float _repeatNext = 0;
  std::map<int, Pointer> _pointers;
  Ref<GameObject> _selected;
};

}  // namespace gb
