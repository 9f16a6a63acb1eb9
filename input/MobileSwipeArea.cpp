/*
 * Turns the movement of a single finger or the mouse over its area into values for up to two axes.
 * A press stores the position and writes 0, each later frame of the drag writes the step since the
 * stored position and replaces it, and a release writes 0 again. Any number of touches other than
 * one ends the swipe.
 */
#include "input/MobileSwipeArea.h"

#include "input/AreaTouches.h"
#include "input/InputManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/input/PhysicalInput.h"
#include "platform/ui/Graphic.h"

namespace gb {

void MobileSwipeArea::Awake() {
  _graphic = GetComponent<Graphic>();
  if (Graphic* graphic = _graphic.get()) graphic->setRaycastTarget(true);
}

void MobileSwipeArea::Update() {
  switch (AreaUpdateForPlatform()) {
    case AreaUpdate::Touch: TouchUpdate(); break;
    case AreaUpdate::Mouse: MouseUpdate(); break;
    case AreaUpdate::None: break;
  }
}

void MobileSwipeArea::TouchUpdate() {
  CollectAreaTouches(gameObject(), _raycastResults, _touches);
  if (_touches.size() != 1) {
    if (_isDragging) Release();
    return;
  }
  const Touch& touch = _touches.front();
  if (touch.phase == TouchPhase::Began && !_isDragging) Press(touch.position);
  if (touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary) Drag(touch.position);
}

void MobileSwipeArea::MouseUpdate() {
  const PhysicalInput& input = PhysicalInput::Current();
  if (MouseOverArea(gameObject(), _raycastResults)) {
    if (!_isDragging && input.GetMouseButton(0)) {
      Press(input.mousePosition());
    } else if (input.GetMouseButton(0)) {
      Drag(input.mousePosition());
    }
  } else if (_isDragging) {
    Release();
  }
}

void MobileSwipeArea::Press(Vec2 position) {
  _previousTouchPosition = position;
  _isDragging = true;
  Write(0, 0);
}

void MobileSwipeArea::Drag(Vec2 position) {
  // After a second finger has ended a swipe, the finger left on the screen moves nothing until a
  // new touch begins.
  if (!_isDragging) return;
  Vec2 delta = position - _previousTouchPosition;
  _previousTouchPosition = position;
  float scale = Time::deltaTime() * 100.0f;
  // At sensitivity 0.05 and a frame of 0.02 s the scale is 2, so a step of (8, -4) pixels writes
  // (0.8, -0.4).
  Write(delta.x * xSensitivity * scale, delta.y * ySensitivity * scale);
}

void MobileSwipeArea::Release() {
  _isDragging = false;
  Write(0, 0);
}

void MobileSwipeArea::OnDisable() { Write(0, 0); }

void MobileSwipeArea::Write(float x, float y) {
  // An unused axis is not even set to 0, which leaves it free for another control.
  if (useAxisX) InputManager::SetAxis(axisXName, x);
  if (useAxisY) InputManager::SetAxis(axisYName, y);
}

}  // namespace gb
