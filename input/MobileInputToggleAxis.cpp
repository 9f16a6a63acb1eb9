/*
 * Writes one virtual axis at each change of the switch, then again every frame while it is on.
 */
#include "input/MobileInputToggleAxis.h"

#include "input/InputManager.h"

namespace gb {

void MobileInputToggleAxis::OnToggle(bool isOn) {
  InputManager::SetAxis(axisName, isOn ? axisValueWhileOn : axisValueWhenOff);
}

void MobileInputToggleAxis::Update() {
  if (IsOn()) InputManager::SetAxis(axisName, axisValueWhileOn);
}

}  // namespace gb
