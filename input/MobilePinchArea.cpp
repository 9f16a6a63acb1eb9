/*
 * Measures each frame how far two points over its area drew together and writes that to one axis.
 * With touches, a zoom starts when the second one begins and stops when fewer than two are left.
 * With the mouse, the pointer and its mirror image stand in for the two fingers. Both routes end
 * in the same write, which for a positive sensitivity is positive when the points close in and
 * negative when they part.
 */
#include "input/MobilePinchArea.h"

#include "input/AreaTouches.h"
#include "input/InputManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/input/PhysicalInput.h"
#include "platform/ui/Graphic.h"

namespace gb {

namespace {
bool Tracked(const Touch& touch) { return touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary; }
}  // namespace

void MobilePinchArea::Awake() {
  _graphic = GetComponent<Graphic>();
  if (Graphic* graphic = _graphic.get()) graphic->setRaycastTarget(true);
}

void MobilePinchArea::Update() {
  switch (AreaUpdateForPlatform()) {
    case AreaUpdate::Touch: TouchUpdate(); break;
    case AreaUpdate::Mouse: MouseUpdate(); break;
    case AreaUpdate::None: break;
  }
}

void MobilePinchArea::TouchUpdate() {
  CollectAreaTouches(gameObject(), _raycastResults, _touches);
  if (_touches.size() < 2) {
    if (_isZooming) StopZoom();
    return;
  }
  const Touch& first = _touches[0];
  const Touch& second = _touches[1];
  if (second.phase == TouchPhase::Began && !_isZooming) StartZoom(first.position, second.position);
  if (Tracked(first) || Tracked(second)) ZoomTouches(first, second);
}

void MobilePinchArea::MouseUpdate() {
  const PhysicalInput& input = PhysicalInput::Current();
  if (MouseOverArea(gameObject(), _raycastResults)) {
    Vec2 mouse = input.mousePosition();
    if (!_isZooming && input.GetMouseButton(1)) {
      // The distance between the pointer and its mirror image is twice the pointer's distance from
      // the origin: (300, 400) gives 1000.
      StartZoom(mouse, -mouse);
    } else if (input.GetMouseButton(1)) {
      ZoomMouse(mouse, -mouse);
    }
  } else if (_isZooming) {
    StopZoom();
  }
}

void MobilePinchArea::StartZoom(Vec2 position1, Vec2 position2) {
  _previousTouchPosition1 = position1;
  _previousTouchPosition2 = position2;
  _isZooming = true;
  InputManager::SetAxis(axisName, 0);
}

void MobilePinchArea::StopZoom() {
  _isZooming = false;
  InputManager::SetAxis(axisName, 0);
}

void MobilePinchArea::OnDisable() { InputManager::SetAxis(axisName, 0); }

void MobilePinchArea::ZoomTouches(const Touch& touch1, const Touch& touch2) {
  if (!_isZooming) return;
  // The earlier distance is rebuilt from each touch's own delta. The stored previous positions are
  // read only on the mouse route.
  float previous = glm::length((touch1.position - touch1.deltaPosition) - (touch2.position - touch2.deltaPosition));
  float current = glm::length(touch1.position - touch2.position);
  Write(previous, current);
}

void MobilePinchArea::ZoomMouse(Vec2 position1, Vec2 position2) {
  if (!_isZooming) return;
  float previous = glm::length(_previousTouchPosition1 - _previousTouchPosition2);
  float current = glm::length(position1 - position2);
  // Replaced after the old distance is taken, so the next frame measures only its own step.
  _previousTouchPosition1 = position1;
  _previousTouchPosition2 = position2;
  Write(previous, current);
}

void MobilePinchArea::Write(float previousDistance, float currentDistance) {
  // Fingers closing from 200 to 190 pixels in a frame of 0.02 s give 10 × 0.02 × 100 = 20 at
  // sensitivity 1; spreading back gives -20.
  InputManager::SetAxis(axisName, (previousDistance - currentDistance) * sensitivity * Time::deltaTime() * 100.0f);
}

}  // namespace gb
