#pragma once

#include <string>
#include <vector>

#include "input/IMobileInputArea.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/input/Touch.h"
#include "platform/ui/RaycastResult.h"

namespace gb {

class Graphic;

// A screen area that turns one finger's movement (or the mouse dragged with the left button
// on a desktop) into axis values for the frame: the movement in pixels × sensitivity × frame
// time × 100. Touches held by a joystick are left alone.
class MobileSwipeArea : public Component, public IMobileInputArea {
 public:
  bool useAxisX = true;
  bool useAxisY = true;
  std::string axisXName = "Horizontal";
  std::string axisYName = "Vertical";
  float xSensitivity = 1;
  float ySensitivity = 1;

  bool IsDragging() const { return _isDragging; }

  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  void TouchUpdate();
  void MouseUpdate();
  void Press(Vec2 position);
  void Drag(Vec2 position);
  void Release();
  void Write(float x, float y);

  bool _isDragging = false;
  Ref<Graphic> _graphic;
  Vec2 _previousTouchPosition{0, 0};
  std::vector<Touch> _touches;
  std::vector<RaycastResult> _raycastResults;
};

}  // namespace gb
