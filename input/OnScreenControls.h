#pragma once

#include <string>

#include "platform/engine/Math.h"

namespace gb {

class Button;
class GameObject;
class MobileInputButton;
class MobileInputConfigManager;
class MobileMovementJoystick;
class MobilePinchArea;
class MobileSwipeArea;
class RectTransform;
class Slider;

// The touch controls of a map scene on a canvas of their own: a movement joystick writing
// "Horizontal" / "Vertical", a bomb button holding "Fire1", a camera area on the right of the
// screen (one finger or the left mouse button writes "Mouse X" / "Mouse Y", a pinch or the
// right mouse button writes "Mouse ScrollWheel"), and a layout editor opened by its
// "Layout" button: drag the controls, size and fade the one touched last, save or reset.
struct OnScreenControls {
  static constexpr int kSortingOrder = 40;

  RectTransform* canvas = nullptr;
  MobileInputConfigManager* manager = nullptr;
  MobileMovementJoystick* joystick = nullptr;
  MobileInputButton* bombButton = nullptr;
  MobileSwipeArea* cameraSwipe = nullptr;
  MobilePinchArea* cameraPinch = nullptr;
  Button* layoutButton = nullptr;  // opens the editor; closes it without saving
  GameObject* editBar = nullptr;   // Save, Reset and Done while editing
  Button* saveButton = nullptr;
  Button* resetButton = nullptr;
  Button* doneButton = nullptr;
  Slider* scaleSlider = nullptr;
  Slider* alphaSlider = nullptr;

  // Builds the controls in the scene being created, and turns on the simulated input mode.
  static OnScreenControls Build();
  // From now on, builds the controls into every scene the current runtime loads except the
  // one called `sceneName`.
  static void BuildInScenesOtherThan(std::string sceneName);
};

}  // namespace gb
