#pragma once

#include <vector>

#include "camera/ZoomByAspectRatioSetting.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace gb {

// Keeps a camera at a pitch (`xRotation`), a yaw (`yRotation`, or the target's own yaw) and
// a distance (`zoomDistance`) behind a look-at point on the target, after all of the frame's
// updates. The look-at point is the target's position moved by `targetOffset` (x along the
// camera's right, y along the target's up, z along the camera's forward). An orthographic
// camera also takes `zoomDistance` as its size. With `zoomByAspectRatio` the distance comes
// from the table row whose aspect lies within 2.5 % of the camera's; with
// `enableWallHitSpring` the camera moves in front of the nearest obstacle between the
// look-at point and the wanted place. While the target is missing, the last known target
// position, up and yaw are used.
class FollowCamera : public Component {
 public:
  // Rows within this fraction of the window aspect match.
  static constexpr float kAspectTolerance = 0.025f;
  // The smallest distance; a zero distance would leave the camera without a direction.
  static constexpr float kMinimumZoomDistance = 0.0001f;

  Camera* targetCamera() const { return _targetCamera.get(); }
  void setTargetCamera(Camera* value);
  Transform* target() const { return _target.get(); }
  void setTarget(Transform* value) { _target.Reset(value); }
  Vec3 targetOffset() const { return _targetOffset; }
  void setTargetOffset(Vec3 value) { _targetOffset = value; }
  float xRotation() const { return _xRotation; }
  void setXRotation(float value) { _xRotation = value; }
  float yRotation() const { return _yRotation; }
  void setYRotation(float value) { _yRotation = value; }
  bool useTargetYRotation() const { return _useTargetYRotation; }
  void setUseTargetYRotation(bool value) { _useTargetYRotation = value; }
  float zoomDistance() const { return _zoomDistance; }
  void setZoomDistance(float value) { _zoomDistance = value; }
  bool zoomByAspectRatio() const { return _zoomByAspectRatio; }
  void setZoomByAspectRatio(bool value) { _zoomByAspectRatio = value; }
  const std::vector<ZoomByAspectRatioSetting>& zoomByAspectRatioSettings() const { return _zoomByAspectRatioSettings; }
  void setZoomByAspectRatioSettings(std::vector<ZoomByAspectRatioSetting> value);
  bool enableWallHitSpring() const { return _enableWallHitSpring; }
  void setEnableWallHitSpring(bool value) { _enableWallHitSpring = value; }
  int wallHitLayerMask() const { return _wallHitLayerMask; }
  void setWallHitLayerMask(int value) { _wallHitLayerMask = value; }
  QueryTriggerInteraction wallHitQueryTriggerInteraction() const { return _wallHitQueryTriggerInteraction; }
  void setWallHitQueryTriggerInteraction(QueryTriggerInteraction value) { _wallHitQueryTriggerInteraction = value; }

  // The transform that is moved: the camera's, or this object's when there is no camera.
  Transform* CacheCameraTransform() const;
  bool targetIsNull() const { return _targetIsNull; }
  // The look-at point of the last frame.
  Vec3 targetPosition() const { return _targetPosition; }

  void Awake() override;
  void LateUpdate() override;

 protected:
  // The last known target values, used while the target is missing.
  Vec3 prevTargetPosition() const { return _prevTargetPosition; }

 private:
  float WindowAspect() const;

  Ref<Camera> _targetCamera;
  Ref<Transform> _target;
  Vec3 _targetOffset{0, 0, 0};
  float _xRotation = 0;
  float _yRotation = 0;
  bool _useTargetYRotation = false;
  float _zoomDistance = 10;
  bool _zoomByAspectRatio = false;
  std::vector<ZoomByAspectRatioSetting> _zoomByAspectRatioSettings = ZoomByAspectRatioSetting::DefaultTable();
  bool _enableWallHitSpring = false;
  int _wallHitLayerMask = Physics::kAllLayers;
  QueryTriggerInteraction _wallHitQueryTriggerInteraction = QueryTriggerInteraction::Ignore;

  Ref<Transform> _cacheCameraTransform;
  bool _targetIsNull = true;
  Vec3 _targetPosition{0, 0, 0};
  Vec3 _targetUp{0, 0, 0};
  float _targetYRotation = 0;
  Vec3 _prevTargetPosition{0, 0, 0};
  Vec3 _prevTargetUp{0, 0, 0};
  float _prevTargetYRotation = 0;
};

}  // namespace gb
