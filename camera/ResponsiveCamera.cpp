/*
 * Fits the camera's viewport to the design aspect each frame by shrinking one side of a normalized
 * rectangle and centring it.
 */
#include "camera/ResponsiveCamera.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiScreen.h"

namespace gb {

Camera* ResponsiveCamera::TargetCamera() {
  if (!_camera) _camera.Reset(GetComponent<Camera>());
  return _camera.get();
}

void ResponsiveCamera::LateUpdate() {
  Camera* camera = TargetCamera();
  if (!camera) return;
  // Written as a negated test so that NaN sizes are caught too. The flag limits the error to one
  // report per component.
  if (!(_targetWidth > 0 && _targetHeight > 0)) {
    if (!_reportedBadDesign) {
      _reportedBadDesign = true;
      Log::Error("[ResponsiveCamera] \"" + gameObject()->name() + "\" has a design size of " +
                 std::to_string(_targetWidth) + " x " + std::to_string(_targetHeight) +
                 "; both must be above 0, the viewport is left as it is.");
    }
    return;
  }
  Vec2 screen = UiScreen::size();
  // A 1280 x 720 design on a 1024 x 768 screen gives 1.333 / 1.778 = 0.75: height 0.75, with bars
  // of 0.125 above and below.
  float scale = (screen.x / screen.y) / (_targetWidth / _targetHeight);
  if (scale < 1) {
    camera->setRect({0, (1 - scale) / 2, 1, scale});
  } else {
    float width = 1 / scale;
    camera->setRect({(1 - width) / 2, 0, width, 1});
  }
}

}  // namespace gb
