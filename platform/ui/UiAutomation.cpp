/*
 * Finds widgets by walking the canvas hierarchy and acts on them by feeding pointer and text
 * events to the EventSystem. An action works out a screen point, raycasts there to see that the
 * widget or a relative of it is hit, and only then sends press, moves, release and leave, in that
 * order. A refused action sends no events and returns the reason as text. Typing builds on a
 * click, since text goes to whatever holds the focus.
 */
#include "platform/ui/UiAutomation.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace gb {

namespace {

// The matching active object a person would see first: on the topmost canvas that has one,
// the last in draw order (drawn over the others).
GameObject* FindFirst(const std::function<bool(GameObject&)>& match) {
  std::vector<Canvas*> canvases = Canvas::RootCanvases();
  GameObject* found = nullptr;
  // Held in a std::function so that the lambda can call itself for the children.
  std::function<void(Transform*)> walk = [&](Transform* t) {
    GameObject* o = t->gameObject();
    // Returning here skips the whole subtree, not just this object.
    if (!o->activeInHierarchy() || o->destroyPending()) return;
    // The walk goes on after a match, and each later one overwrites it: if a parent and its child
    // both match, the child wins because it is drawn later.
    if (match(*o)) found = o;
    for (Transform* child : t->children()) walk(child);
  };
  // Root canvases come lowest sorting order first, so the reverse order meets the topmost one
  // first and stops at the first canvas with a match.
  for (auto it = canvases.rbegin(); it != canvases.rend() && !found; ++it) walk((*it)->transform());
  return found;
}

std::string Describe(Vec2 p) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "(%.0f, %.0f)", p.x, p.y);
  return buffer;
}

// Tested both ways, because the ray may hit a part inside the widget, such as a label, or an
// ancestor that contains it.
bool Related(const GameObject* a, const GameObject* b) {
  return a->transform()->IsChildOf(b->transform()) || b->transform()->IsChildOf(a->transform());
}

// Why a press at the widget's centre would not reach it; empty when it would.
std::string Reachable(GameObject* widget, Vec2 at) {
  if (!widget) return "no widget to act on";
  if (!widget->activeInHierarchy()) return "widget " + widget->name() + " is not active";
  RaycastResult hit = EventSystem::Current().Raycast(at);
  if (!hit.isValid()) return "widget " + widget->name() + " catches no pointer hits at " + Describe(at);
  if (!Related(hit.gameObject.get(), widget)) {
    return "widget " + widget->name() + " is covered by " + hit.gameObject->name() + " at " + Describe(at);
  }
  return {};
}

}  // namespace

GameObject* UiAutomation::FindByName(std::string_view name) {
  return FindFirst([&](GameObject& o) { return o.name() == name; });
}

GameObject* UiAutomation::FindByText(std::string_view text) {
  return FindFirst([&](GameObject& o) {
    // Only the object's own texts are compared, so the result is the label itself and not the
    // button around it. Clicking it still works, as pointer events climb from the hit object to
    // its parents.
    for (Text* t : o.GetComponents<Text>()) {
      if (t->isActiveAndEnabled() && t->visibleText() == text) return true;
    }
    return false;
  });
}

GameObject* UiAutomation::Find(std::string_view nameOrText) {
  // A name match wins even when a matching text is drawn above it.
  if (GameObject* o = FindByName(nameOrText)) return o;
  return FindByText(nameOrText);
}

std::string UiAutomation::TextOf(const GameObject* object) {
  if (!object) return {};
  // An input field answers with its own value, before any label below it is looked at.
  if (auto* field = object->GetComponent<InputField>()) return field->text();
  if (Text* t = object->GetComponentInChildren<Text>(false)) return t->visibleText();
  return {};
}

Vec2 UiAutomation::ScreenCenter(const GameObject* object) {
  // Click and Drag ask for the centre before Reachable rejects a null widget, so null has to be
  // tolerated here.
  if (!object) return {0, 0};
  Canvas::RootCanvases();  // brings layout up to date
  RectTransform* rect = object->GetComponent<RectTransform>();
  if (!rect) return Vec2(object->transform()->position());
  return rect->worldRect().center();
}

UiAutomation::Result UiAutomation::Click(GameObject* widget) {
  Vec2 at = ScreenCenter(widget);
  if (std::string why = Reachable(widget, at); !why.empty()) return {why};
  EventSystem& events = EventSystem::Current();
  events.PointerDown(EventSystem::kSimulatedPointerId, at);
  events.PointerUp(EventSystem::kSimulatedPointerId, at);
  // Leaving takes the simulated pointer off the screen, so it does not go on hovering over the
  // widget.
  events.PointerLeave(EventSystem::kSimulatedPointerId);
  return {};
}

// Only the starting point is checked for reachability; the end may lie over anything.
UiAutomation::Result UiAutomation::Drag(GameObject* widget, Vec2 delta, int steps) {
  Vec2 at = ScreenCenter(widget);
  if (std::string why = Reachable(widget, at); !why.empty()) return {why};
  // Zero or negative counts become one move, which also keeps the division below valid.
  steps = std::max(1, steps);
  EventSystem& events = EventSystem::Current();
  events.PointerDown(EventSystem::kSimulatedPointerId, at);
  for (int i = 1; i <= steps; ++i) {
    // With a delta of (40, 0) and 4 steps the moves land at +10, +20, +30 and +40, so the last one
    // is already at the release point.
    events.PointerMove(EventSystem::kSimulatedPointerId, at + delta * (static_cast<float>(i) / static_cast<float>(steps)));
  }
  events.PointerUp(EventSystem::kSimulatedPointerId, at + delta);
  events.PointerLeave(EventSystem::kSimulatedPointerId);
  return {};
}

UiAutomation::Result UiAutomation::SlideTo(GameObject* widget, float normalizedValue) {
  // The search goes up through the parents, so a part inside the slider, such as its handle, will
  // do as the widget.
  Slider* slider = widget ? widget->GetComponentInParent<Slider>() : nullptr;
  if (!slider) return {widget ? "widget " + widget->name() + " is not a slider" : "no widget to act on"};
  Canvas::RootCanvases();  // brings layout up to date
  // The handle or the fill moves within its parent, so that parent is the track; the slider's own
  // rectangle serves when neither has one.
  RectTransform* track = slider->handleRect() && slider->handleRect()->parentRect() ? slider->handleRect()->parentRect()
                         : slider->fillRect() && slider->fillRect()->parentRect() ? slider->fillRect()->parentRect()
                                                                                   : slider->GetComponent<RectTransform>();
  if (!track) return {"slider " + slider->gameObject()->name() + " has no track"};
  float n = std::clamp(normalizedValue, 0.0f, 1.0f);
  Slider::Direction d = slider->direction();
  // Positions are measured from the left or the bottom, so reversed directions are mirrored: 0.25
  // on a right-to-left slider is 0.75 of the width from the left.
  if (d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom) n = 1 - n;
  bool vertical = d == Slider::Direction::BottomToTop || d == Slider::Direction::TopToBottom;
  UiRect r = track->rect();
  // In the track's local units: with r.x -100, width 200 and n 0.25 the point is at x = -50.
  Vec2 local = vertical ? Vec2(r.center().x, r.y + r.height * n) : Vec2(r.x + r.width * n, r.center().y);
  Vec3 world = track->transform()->TransformPoint({local.x, local.y, 0});
  Vec2 at(world);
  // The check is made at the target point and not at the slider's centre, because that is where
  // the pointer ends up.
  RaycastResult hit = EventSystem::Current().Raycast(at);
  if (!hit.isValid() || !Related(hit.gameObject.get(), slider->gameObject())) {
    return {"slider " + slider->gameObject()->name() + " is " +
            (hit.isValid() ? "covered by " + hit.gameObject->name() : std::string("not hit")) + " at " + Describe(at)};
  }
  EventSystem& events = EventSystem::Current();
  // A press on the handle keeps its grab offset, so the handle is grabbed at its centre and
  // dragged onto the point.
  RectTransform* handle = slider->handleRect();
  Vec2 press = handle && handle->ContainsScreenPoint(at) ? handle->worldRect().center() : at;
  events.PointerDown(EventSystem::kSimulatedPointerId, press);
  if (press != at) events.PointerMove(EventSystem::kSimulatedPointerId, at);
  events.PointerUp(EventSystem::kSimulatedPointerId, at);
  events.PointerLeave(EventSystem::kSimulatedPointerId);
  return {};
}

UiAutomation::Result UiAutomation::Type(GameObject* field, std::string_view text) {
  if (Result clicked = Click(field); !clicked.ok()) return clicked;
  // A successful click implies a non-null field, but a field that cannot be edited may still not
  // have taken the focus.
  auto* input = field->GetComponentInParent<InputField>();
  if (!input || !input->isFocused()) {
    return {"widget " + field->name() + " did not take keyboard focus"};
  }
  EventSystem::Current().InjectText(text);
  return {};
}

void UiAutomation::PressKey(KeyCode key) { EventSystem::Current().KeyDown(key); }

}  // namespace gb
