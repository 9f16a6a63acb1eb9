/*
 * Decides whether touches or the mouse belong to a screen area by hit testing the UI through the
 * current EventSystem. Both tests skip pointers claimed by a joystick, so one finger does not
 * drive a joystick and an area at once.
 */
#include "input/AreaTouches.h"

#include "input/MobileMovementJoystick.h"
#include "platform/input/PhysicalInput.h"
#include "platform/ui/EventSystem.h"

namespace gb {

void CollectAreaTouches(const GameObject* area, std::vector<RaycastResult>& hits, std::vector<Touch>& touches) {
  touches.clear();
  const auto& held = MobileMovementJoystick::JoystickTouches();
  for (const Touch& touch : PhysicalInput::Current().touches()) {
    hits = EventSystem::Current().RaycastAll(touch.position);
    // A second hit, in front of the area or behind it, is enough to reject the touch.
    if (hits.size() != 1 || hits.front().gameObject.get() != area) continue;
    if (held.count(touch.fingerId) != 0) continue;
    touches.push_back(touch);
  }
}

bool MouseOverArea(const GameObject* area, std::vector<RaycastResult>& hits) {
  // With the mouse standing in for a finger, a drag that began on a joystick stays there.
  if (MobileMovementJoystick::JoystickTouches().count(EventSystem::kMousePointerId) != 0) return false;
  hits = EventSystem::Current().RaycastAll(PhysicalInput::Current().mousePosition());
  // Unlike a touch, the mouse may have further hits behind the area.
  return !hits.empty() && hits.front().gameObject.get() == area;
}

AreaUpdate AreaUpdateForPlatform() {
  const PhysicalInput& input = PhysicalInput::Current();
  if (input.isMobilePlatform()) return AreaUpdate::Touch;
  if (input.isConsolePlatform()) return AreaUpdate::None;
  return AreaUpdate::Mouse;
}

}  // namespace gb
