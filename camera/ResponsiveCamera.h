#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace gb {

class Camera;

// Letterboxes (screen narrower than the design) or pillarboxes (wider) the camera on its
// object so its viewport keeps the design aspect `targetWidth` ÷ `targetHeight`, after all
// of the frame's updates.
class ResponsiveCamera : public Component {
 public:
  float targetWidth() const { return _targetWidth; }
  void setTargetWidth(float value) { _targetWidth = value; }
  float targetHeight() const { return _targetHeight; }
  void setTargetHeight(float value) { _targetHeight = value; }

  // The camera on this object, found on first use.
  Camera* TargetCamera();

  void LateUpdate() override;

 private:
  float _targetWidth = 1280;
  float _targetHeight = 720;
  Ref<Camera> _camera;
  bool _reportedBadDesign = false;
};

}  // namespace gb
