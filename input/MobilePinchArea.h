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

// A screen area that turns two fingers moving together or apart (or the mouse dragged with the
// right button on a desktop, mirrored through the origin) into an axis value for the frame:
// the shrinking of their distance × sensitivity × frame time × 100.
class MobilePinchArea : public Component, public IMobileInputArea {
 public:
  std::string axisName = "Mouse ScrollWheel";
  float sensitivity = 1;

  bool IsZooming() const { return _isZooming; }

  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  void TouchUpdate();
  void MouseUpdate();
  void StartZoom(Vec2 position1, Vec2 position2);
  void StopZoom();
  void ZoomTouches(const Touch& touch1, const Touch& touch2);
  void ZoomMouse(Vec2 position1, Vec2 position2);
  void Write(float previousDistance, float currentDistance);

  bool _isZooming = false;
  Ref<Graphic> _graphic;
  Vec2 _previousTouchPosition1{0, 0};
  Vec2 _previousTouchPosition2{0, 0};
  std::vector<Touch> _touches;
  std::vector<RaycastResult> _raycastResults;
};

}  // namespace gb
