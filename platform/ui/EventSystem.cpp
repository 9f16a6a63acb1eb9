/*
 * Turns device state or direct calls into handler calls on UI objects. Each pointer id has an
 * entry in _pointers with its last position, the chain of hovered objects and one press record per
 * held button. A move raycasts, updates the hover chain and then drives the drags; a press stores
 * who was pressed and who may be dragged; a release uses that record to decide on click and end of
 * drag. Keys and text go to _selected instead. Handlers run synchronously and may change objects,
 * presses or focus, so state is often looked up again after a dispatch.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <memory>

#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/input/PhysicalInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ICanvasRaycastFilter.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventHandlers.h"

namespace gb {

namespace {

using Button = PointerEventData::InputButton;

// The nearest object from `start` upwards with an active, enabled handler of type H.
template <class H>
GameObject* HandlerObject(GameObject* start) {
  for (GameObject* o = start; o; o = o->parentObject()) {
    for (const auto& c : o->components()) {
      if (!c->destroyed() && dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return o;
    }
  }
  return nullptr;
}

// Calls `f` on every active, enabled H of `target`.
template <class H, class F>
bool Execute(GameObject* target, F&& f) {
  if (!target) return false;
  // The copied shared pointers keep the components alive and the loop valid while handlers add or
  // remove components. The destroyed and enabled tests run just before each call, so a component
  // that an earlier handler switched off is skipped.
  std::vector<std::shared_ptr<Component>> components = target->components();
  bool any = false;
  for (const auto& c : components) {
    if (c->destroyed() || !c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<H*>(c.get())) {
      f(*h);
      any = true;
    }
  }
  return any;
}

// Only the nearest object with such a handler gets the event; it does not travel on to further
// ancestors. Returns that object, or null when there is none.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* start, F&& f) {
  GameObject* target = HandlerObject<H>(start);
  if (target) Execute<H>(target, f);
  return target;
}

// Asks the filters on the graphic's object and on its ancestors; one refusal rejects the hit. Once
// a CanvasGroup ignores its parent groups, groups higher up are skipped, but other kinds of filter
// there still count.
bool PassesFilters(const Graphic& graphic, Vec2 point) {
  bool groupsIgnored = false;
  for (GameObject* o = graphic.gameObject(); o; o = o->parentObject()) {
    bool ignoreAbove = false;
    for (const auto& c : o->components()) {
      if (c->destroyed() || !c->isActiveAndEnabled()) continue;
      auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c.get());
      if (!filter) continue;
      auto* group = dynamic_cast<CanvasGroup*>(c.get());
      if (group && groupsIgnored) continue;
      if (!filter->IsRaycastLocationValid(point, nullptr)) return false;
      if (group && group->ignoreParentGroups()) ignoreAbove = true;
    }
    // Applied only after the whole object is done, so another group on the same object is still
    // asked.
    if (ignoreAbove) groupsIgnored = true;
  }
  return true;
}

// Ordered from the target up to its root, and empty for a null target. Hover events therefore run
// innermost first.
std::vector<GameObject*> Chain(GameObject* target) {
  std::vector<GameObject*> chain;
  for (GameObject* o = target; o; o = o->parentObject()) chain.push_back(o);
  return chain;
}

}  // namespace

EventSystem& EventSystem::Current() {
  Runtime& runtime = Runtime::Current();
  EventSystem& system = runtime.Slot<EventSystem>();
  // Without this flag each call would add another hook and the same frame's input would be
  // processed repeatedly.
  if (!system._hooked) {
    system._hooked = true;
    // The devices' own input stage is hooked first, so this one sees the frame's state.
    PhysicalInput::Current();
    runtime.AddFrameHook(FrameStage::Input, [&system] {
      // Tested every frame, so switching physical input off or on needs no change to the hook.
      if (system._readsPhysicalInput) system.ProcessPhysicalInput();
    });
  }
  return system;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPoint) const {
  std::vector<RaycastResult> all;
  std::vector<Canvas*> canvases = Canvas::RootCanvases();
  // Walked backwards so that hits on the last root canvas come first; depth only orders hits
  // within one canvas.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* canvas = *it;
    std::vector<RaycastResult> hits;
    int depth = 0;
    canvas->Visit({.graphic = [&](Graphic& g) {
      // Counted before any test, so depth is the position in the visit even when some graphics are
      // skipped. If the middle one of three overlapping graphics is no raycast target, the hits
      // are depths 2 and 0.
      int myDepth = depth++;
      if (!g.raycastTarget()) return;
      RectTransform* rect = g.rectTransform();
      if (!rect || !rect->ContainsScreenPoint(screenPoint)) return;
      if (!PassesFilters(g, screenPoint)) return;
      RaycastResult hit;
      hit.gameObject.Reset(g.gameObject());
      hit.graphic = &g;
      hit.sortingOrder = canvas->sortingOrder();
      hit.depth = myDepth;
      hit.screenPosition = screenPoint;
      hits.push_back(hit);
    }});
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) { return a.depth > b.depth; });
    all.insert(all.end(), hits.begin(), hits.end());
  }
  return all;
}

RaycastResult EventSystem::Raycast(Vec2 screenPoint) const {
  std::vector<RaycastResult> hits = RaycastAll(screenPoint);
  return hits.empty() ? RaycastResult{} : hits.front();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto it = _pointers.find(pointerId);
  if (it == _pointers.end() || !it->second.known) return false;
  // Raycasts anew at the last position instead of using the stored hover chain, so UI changes
  // since the last move are seen.
  return Raycast(it->second.position).isValid();
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
  if (_selected.get() == object) return;
  GameObject* previous = _selected.get();
  // Stored before the handlers run, so a deselect handler already sees the new selection. It may
  // also select something else, which is why the select step checks that this object is still
  // current.
  _selected.Reset(object);
  if (previous) Execute<IDeselectHandler>(previous, [](IDeselectHandler& h) { h.OnDeselect(); });
  if (object && _selected.get() == object) Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

EventSystem::Pointer& EventSystem::PointerFor(int pointerId, Vec2 position) {
  Pointer& pointer = _pointers[pointerId];
  if (!pointer.known) {
    pointer.known = true;
    // A new pointer starts where it is first seen, so its first move has a zero delta and not a
    // jump from (0, 0).
    pointer.position = position;
  }
  return pointer;
}

// Compares the old and new ancestor chains and notifies only the difference. Moving from one child
// of a panel to another sends an exit and an enter to the children, and nothing to the panel.
void EventSystem::UpdateHover(int pointerId, Pointer& pointer, GameObject* target) {
  std::vector<GameObject*> next = Chain(target);
  std::vector<GameObject*> previous;
  for (const Ref<GameObject>& r : pointer.hovered) {
    // Objects that have gone since the last update drop out here and get no exit event.
    if (r) previous.push_back(r.get());
  }
  PointerEventData data;
  data.pointerId = pointerId;
  data.position = pointer.position;
  data.pointerEnter.Reset(target);
  for (GameObject* o : previous) {
    if (std::find(next.begin(), next.end(), o) == next.end()) {
      Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    }
  }
  // The new chain is stored after the exits but before the enters, so enter handlers run with the
  // hover state up to date.
  pointer.hovered.clear();
  for (GameObject* o : next) pointer.hovered.emplace_back(o);
  for (GameObject* o : next) {
    if (std::find(previous.begin(), previous.end(), o) == previous.end()) {
      Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    }
  }
  for (auto& [button, press] : pointer.presses) press.pointerEnter.Reset(target);
}

void EventSystem::ProcessDrag(PointerEventData& data) {
  GameObject* drag = data.pointerDrag.get();
  if (!drag) return;
  if (!data.dragging) {
    // Measured from the press position, not from the last move: with a threshold of 10, three 4
    // pixel moves in a line start the drag at 12. A distance of exactly 10 also starts it.
    float distance = glm::length(data.position - data.pressPosition);
    if (data.useDragThreshold && distance < _dragThreshold) return;
    data.dragging = true;
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
  }
  // Happens for instance when a button inside a draggable area was pressed. Clearing pointerPress
  // makes this a one-time step and keeps PointerUp from sending a second up event.
  if (GameObject* press = data.pointerPress.get(); press && press != drag) {
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    data.eligibleForClick = false;
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
  }
  // Read again because the handlers above may have removed the object or cleared the drag. The
  // call that begins a drag also sends its first OnDrag.
  if (GameObject* still = data.pointerDrag.get()) {
    Execute<IDragHandler>(still, [&](IDragHandler& h) { h.OnDrag(data); });
  }
}

void EventSystem::PointerMove(int pointerId, Vec2 position) {
  Pointer& pointer = PointerFor(pointerId, position);
  Vec2 delta = position - pointer.position;
  pointer.position = position;
  RaycastResult hit = Raycast(position);
  // Done even when the pointer has not moved, because the UI under it may have changed. Drags
  // below need a real movement.
  UpdateHover(pointerId, pointer, hit.gameObject.get());
  if (delta == Vec2(0)) return;
  for (auto& [button, press] : pointer.presses) {
    press.position = position;
    press.delta = delta;
    press.pointerCurrentRaycast = hit;
    ProcessDrag(press);
  }
}

void EventSystem::PointerDown(int pointerId, Vec2 position, Button button) {
  // Brings hover, and drags held by other buttons, up to this position before the press is
  // recorded.
  PointerMove(pointerId, position);
  Pointer& pointer = _pointers[pointerId];
  int key = static_cast<int>(button);
  // A button that is already down is released first, so there is one press record per button at a
  // time.
  if (pointer.presses.count(key)) PointerUp(pointerId, position, button);
  PointerEventData& data = pointer.presses[key];
  data = PointerEventData{};
  data.pointerId = pointerId;
  data.button = button;
  data.position = position;
  data.pressPosition = position;
  RaycastResult hit = Raycast(position);
  data.pointerCurrentRaycast = hit;
  data.pointerPressRaycast = hit;
  data.pointerEnter = hit.gameObject;
  data.eligibleForClick = true;
  GameObject* target = hit.gameObject.get();

  // A press outside the focused element clears the focus, unless the press selects again.
  GameObject* selectable = HandlerObject<ISelectHandler>(target);
  // The comparison uses the nearest select handler, so pressing a child of the focused object
  // keeps the focus.
  if (selectable != _selected.get()) SetSelectedGameObject(nullptr);

  GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
  // With no down handler the click handler is recorded as pressed, since PointerUp compares
  // against it to decide on the click.
  if (!pressed) pressed = HandlerObject<IPointerClickHandler>(target);
  // The handler may have ended the press (for example by deactivating its object), or the
  // pointer itself: look both up again.
  auto still = _pointers.find(pointerId);
  if (still == _pointers.end() || !still->second.presses.count(key)) return;
  PointerEventData& current = still->second.presses[key];
  current.pointerPress.Reset(pressed);
  current.rawPointerPress.Reset(target);
  current.clickCount = 1;
  current.pointerDrag.Reset(HandlerObject<IDragHandler>(target));
  // A down handler can clear useDragThreshold to have its drag begin right here, without any
  // movement.
  if (!current.useDragThreshold) ProcessDrag(current);
}

void EventSystem::PointerUp(int pointerId, Vec2 position, Button button) {
  auto pit = _pointers.find(pointerId);
  if (pit == _pointers.end()) return;
  int key = static_cast<int>(button);
  auto it = pit->second.presses.find(key);
  if (it == pit->second.presses.end()) return;
  // Lets hover and a running drag reach the release point before the press ends.
  if (pit->second.position != position) PointerMove(pointerId, position);
  pit = _pointers.find(pointerId);
  it = pit->second.presses.find(key);
  if (it == pit->second.presses.end()) return;
  // Copied and erased before the handlers run, so a handler that releases the same button again
  // finds no press and nothing is sent twice.
  PointerEventData data = it->second;
  pit->second.presses.erase(it);
  data.position = position;
  RaycastResult hit = Raycast(position);
  data.pointerCurrentRaycast = hit;
  GameObject* target = hit.gameObject.get();
  if (GameObject* press = data.pointerPress.get()) {
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  }
  GameObject* clickHandler = HandlerObject<IPointerClickHandler>(target);
  // The click needs the same object at press and release. If a child took the press with a down
  // handler of its own, a clickable parent gets no click. An up handler that destroys the pressed
  // object also prevents it.
  if (data.eligibleForClick && clickHandler && clickHandler == data.pointerPress.get()) {
    Execute<IPointerClickHandler>(clickHandler, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  }
  if (data.dragging) {
    if (GameObject* drag = data.pointerDrag.get()) {
      Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
  }
}

void EventSystem::PointerLeave(int pointerId) {
  auto it = _pointers.find(pointerId);
  if (it == _pointers.end()) return;
  // The buttons are collected first because PointerUp erases entries from the map being read.
  std::vector<int> buttons;
  for (const auto& [button, press] : it->second.presses) buttons.push_back(button);
  Vec2 position = it->second.position;
  for (int button : buttons) PointerUp(pointerId, position, static_cast<Button>(button));
  // Release handlers may have removed the pointer, so it is looked up again before the hover exits
  // are sent.
  it = _pointers.find(pointerId);
  if (it == _pointers.end()) return;
  UpdateHover(pointerId, it->second, nullptr);
  _pointers.erase(pointerId);
}

void EventSystem::Scroll(int pointerId, Vec2 delta) {
  auto it = _pointers.find(pointerId);
  if (it == _pointers.end() || delta == Vec2(0)) return;
  PointerEventData data;
  data.pointerId = pointerId;
  data.position = it->second.position;
  data.scrollDelta = delta;
  // The wheel goes to what is under the pointer now, found by a fresh raycast; a pointer id not
  // yet seen is ignored.
  RaycastResult hit = Raycast(data.position);
  data.pointerCurrentRaycast = hit;
  ExecuteHierarchy<IScrollHandler>(hit.gameObject.get(), [&](IScrollHandler& h) { h.OnScroll(data); });
}

void EventSystem::KeyDown(KeyCode key) {
  // With nothing selected, Execute gets null and the key is dropped.
  Execute<IKeyboardHandler>(_selected.get(), [&](IKeyboardHandler& h) { h.OnKeyDown(key); });
}

void EventSystem::InjectText(std::string_view utf8) {
  if (utf8.empty()) return;
  Execute<IKeyboardHandler>(_selected.get(), [&](IKeyboardHandler& h) { h.OnTextInput(utf8); });
}

void EventSystem::ProcessPhysicalInput() {
  PhysicalInput& input = PhysicalInput::Current();
  if (input.touchCount() > 0) {
    // Touch replaces the mouse: its held buttons are released and its hover ended before the
    // fingers are handled.
    if (_pointers.count(kMousePointerId)) PointerLeave(kMousePointerId);
    for (const Touch& touch : input.touches()) {
      switch (touch.phase) {
        case TouchPhase::Began:
          PointerDown(touch.fingerId, touch.position);
          break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
          PointerMove(touch.fingerId, touch.position);
          break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
          PointerUp(touch.fingerId, touch.position);
          // A lifted finger hovers over nothing, so the pointer is removed after its release has
          // been dispatched.
          PointerLeave(touch.fingerId);
          break;
      }
    }
  } else {
    // The mouse counts once it has moved or pressed: a headless run never hovers from (0, 0).
    if (!_mouseSeen) {
      bool pressed = input.GetMouseButtonDown(0) || input.GetMouseButtonDown(1) || input.GetMouseButtonDown(2);
      // Once set, this stays set, so the mouse keeps counting even if it later rests at (0, 0).
      _mouseSeen = pressed || input.mouseDelta() != Vec2(0) || input.mousePosition() != Vec2(0);
    }
    Vec2 position = input.mousePosition();
    if (_mouseSeen) PointerMove(kMousePointerId, position);
    for (int b = 0; b < 3 && _mouseSeen; ++b) {
      // Down is handled before up, so a press and release within one frame still makes a click.
      if (input.GetMouseButtonDown(b)) PointerDown(kMousePointerId, position, static_cast<Button>(b));
      if (input.GetMouseButtonUp(b)) PointerUp(kMousePointerId, position, static_cast<Button>(b));
    }
    if (_mouseSeen) Scroll(kMousePointerId, input.mouseScrollDelta());
  }
  if (_selected) {
    static constexpr KeyCode kEditKeys[] = {KeyCode::Backspace, KeyCode::Delete,     KeyCode::LeftArrow,
                                           KeyCode::RightArrow, KeyCode::Home,       KeyCode::End,
                                           KeyCode::Return,     KeyCode::Escape,     KeyCode::Tab};
    for (KeyCode key : kEditKeys) {
      if (input.GetKeyDown(key)) {
        KeyDown(key);
        bool repeats = key == KeyCode::Backspace || key == KeyCode::Delete || key == KeyCode::LeftArrow ||
                       key == KeyCode::RightArrow;
        // The latest edit key takes over: pressing Home while Left is held stops the repeat of
        // Left.
        _repeatKey = repeats ? key : KeyCode::None;
        _repeatHeld = 0;
        _repeatNext = kRepeatDelay;
      }
    }
    // A held editing key repeats after a delay, as text fields do everywhere.
    if (_repeatKey != KeyCode::None && !input.GetKeyDown(_repeatKey)) {
      if (!input.GetKey(_repeatKey)) {
        _repeatKey = KeyCode::None;
      } else {
        _repeatHeld += Time::unscaledDeltaTime();
        // A slow frame catches up: if the held time goes from 0.48 to 0.62 seconds, repeats are
        // sent for 0.5, 0.55 and 0.6.
        while (_repeatKey != KeyCode::None && _repeatHeld >= _repeatNext) {
          KeyDown(_repeatKey);
          _repeatNext += kRepeatInterval;
        }
      }
    }
    // Sent after the edit keys, so text goes to the new object if one of those keys moved the
    // focus.
    InjectText(input.inputString());
  }
}

}  // namespace gb
