/*
 * Computes the camera's pose once per frame in LateUpdate. Target values, or the remembered ones,
 * give the look-at point; the zoom table may then replace the distance; rotation and distance give
 * the wanted place, which a wall hit can pull closer. The transform is written once, at the end,
 * so the steps before it still see the previous frame's orientation.
 */
#include "camera/FollowCamera.h"

#include <algorithm>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiScreen.h"

namespace gb {

void FollowCamera::setTargetCamera(Camera* value) {
  _targetCamera.Reset(value);
  if (value) _cacheCameraTransform.Reset(value->transform());
}

void FollowCamera::setZoomByAspectRatioSettings(std::vector<ZoomByAspectRatioSetting> value) {
  _zoomByAspectRatioSettings = std::move(value);
}

Transform* FollowCamera::CacheCameraTransform() const {
  if (Transform* cached = _cacheCameraTransform.get()) return cached;
  return transform();
}

void FollowCamera::Awake() {
  if (!_targetCamera) _targetCamera.Reset(GetComponent<Camera>());
  _cacheCameraTransform.Reset(_targetCamera ? _targetCamera->transform() : transform());
}

float FollowCamera::WindowAspect() const {
  if (Camera* camera = _targetCamera.get()) return camera->aspect();
  Vec2 screen = UiScreen::size();
  return screen.x / screen.y;
}

void FollowCamera::LateUpdate() {
  Transform* cameraTransform = CacheCameraTransform();
  Transform* target = _target.get();

  _targetIsNull = target == nullptr;
  _targetPosition = target ? target->position() : _prevTargetPosition;
  // Remembered before the offset is added; otherwise the offset would pile up frame after frame
  // while the target is missing.
  _prevTargetPosition = _targetPosition;
  _targetUp = target ? target->up() : _prevTargetUp;
  _prevTargetUp = _targetUp;

  _targetPosition += _targetOffset.x * cameraTransform->right() + _targetOffset.y * _targetUp +
                     _targetOffset.z * cameraTransform->forward();

  _targetYRotation = target ? target->eulerAngles().y : _prevTargetYRotation;
  _prevTargetYRotation = _targetYRotation;

  if (_zoomByAspectRatio) {
    float windowAspect = WindowAspect();
    // The loop below stops at the first match, so the sort order decides which row wins when
    // tolerances overlap.
    std::stable_sort(_zoomByAspectRatioSettings.begin(), _zoomByAspectRatioSettings.end());
    // For a 16:9 window (1.778) the range is about 1.733 to 1.822, so a 16:10 row (1.6) does not
    // match. Without a match the distance stays as it was.
    float low = windowAspect * (1 - kAspectTolerance);
    float high = windowAspect * (1 + kAspectTolerance);
    for (const ZoomByAspectRatioSetting& setting : _zoomByAspectRatioSettings) {
      float aspect = setting.Aspect();
      if (aspect > low && aspect < high) {
        // Overwrites the stored distance, so while a row matches, a value given to setZoomDistance
        // lasts only until the next LateUpdate.
        _zoomDistance = setting.zoomDistance;
        break;
      }
    }
  }

  if (_zoomDistance == 0) _zoomDistance = kMinimumZoomDistance;

  if (Camera* camera = _targetCamera.get(); camera && camera->orthographic()) camera->setOrthographicSize(_zoomDistance);

  float wantedYRotation = _useTargetYRotation ? _targetYRotation : _yRotation;
  Quat wantedRotation = EulerQuat(_xRotation, wantedYRotation, 0);
  Vec3 wantedPosition = _targetPosition - (wantedRotation * kVecForward) * _zoomDistance;

  if (_enableWallHitSpring) {
    Vec3 back = wantedRotation * -kVecForward;
    // The ray ends at the wanted place, so obstacles behind the camera are not considered.
    float distance = glm::length(wantedPosition - _targetPosition);
    auto hits = Physics::RaycastAll(_targetPosition, back, distance, _wallHitLayerMask, _wallHitQueryTriggerInteraction);
    // Hits are not assumed to be sorted. Starting at infinity lets the first finite hit win; with
    // no hits the wanted position is kept.
    float nearest = std::numeric_limits<float>::infinity();
    for (const RaycastHit& hit : hits) {
      if (hit.distance < nearest) {
        nearest = hit.distance;
        wantedPosition = hit.point;
      }
    }
  }

  cameraTransform->SetPositionAndRotation(wantedPosition, wantedRotation);
}

}  // namespace gb
