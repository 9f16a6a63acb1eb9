/*
 * Turns each change of the switch into a press or release of one virtual button.
 */
#include "input/MobileInputToggle.h"

#include "input/InputManager.h"

namespace gb {

void MobileInputToggle::OnToggle(bool isOn) {
  if (isOn) {
    InputManager::SetButtonDown(keyName);
  } else {
    InputManager::SetButtonUp(keyName);
  }
}

}  // namespace gb
