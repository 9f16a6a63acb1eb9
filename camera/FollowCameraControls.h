#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "camera/FollowCamera.h"

namespace gb {

class IAimAssistAvoidanceListener;

// A follow camera that the player turns and zooms with the virtual axes "Mouse X" (yaw),
// "Mouse Y" (pitch) and "Mouse ScrollWheel" (distance; positive moves away). Each frame's
// axis value is added to a velocity that is applied and then damped towards zero (at once
// without smoothing). Pitch and yaw wrap once past ±360 and are clamped to their limits when
// set; the distance is clamped when limited. With `isSaveCamera` the three values are read
// from the preference entries `savePrefsPrefix` + "_XRotation" / "_YRotation" /
// "_ZoomDistance" before the first frame (over the start values) and written at the start of
// every frame in which they differ from what was last written.
//
// The aim assist, when enabled, casts a sphere along the camera's view after all updates and
// turns the camera towards the first hit that the avoidance listener does not veto and that
// lies within `aimAssistAngleLessThan` degrees of the view, at a limited speed.
class FollowCameraControls : public FollowCamera {
 public:
  static constexpr const char* kXRotationKeySuffix = "_XRotation";
  static constexpr const char* kYRotationKeySuffix = "_YRotation";
  static constexpr const char* kZoomDistanceKeySuffix = "_ZoomDistance";

  bool updateRotation() const { return _updateRotation; }
  void setUpdateRotation(bool value) { _updateRotation = value; }
  bool updateRotationX() const { return _updateRotationX; }
  void setUpdateRotationX(bool value) { _updateRotationX = value; }
  bool updateRotationY() const { return _updateRotationY; }
  void setUpdateRotationY(bool value) { _updateRotationY = value; }
  bool updateZoom() const { return _updateZoom; }
  void setUpdateZoom(bool value) { _updateZoom = value; }
  bool limitXRotation() const { return _limitXRotation; }
  void setLimitXRotation(bool value) { _limitXRotation = value; }
  float minXRotation() const { return _minXRotation; }
  void setMinXRotation(float value) { _minXRotation = value; }
  float maxXRotation() const { return _maxXRotation; }
  void setMaxXRotation(float value) { _maxXRotation = value; }
  bool smoothRotateX() const { return _smoothRotateX; }
  void setSmoothRotateX(bool value) { _smoothRotateX = value; }
  float rotateXSmoothing() const { return _rotateXSmoothing; }
  void setRotateXSmoothing(float value) { _rotateXSmoothing = value; }
  bool limitYRotation() const { return _limitYRotation; }
  void setLimitYRotation(bool value) { _limitYRotation = value; }
  float minYRotation() const { return _minYRotation; }
  void setMinYRotation(float value) { _minYRotation = value; }
  float maxYRotation() const { return _maxYRotation; }
  void setMaxYRotation(float value) { _maxYRotation = value; }
  bool smoothRotateY() const { return _smoothRotateY; }
  void setSmoothRotateY(bool value) { _smoothRotateY = value; }
  float rotateYSmoothing() const { return _rotateYSmoothing; }
  void setRotateYSmoothing(float value) { _rotateYSmoothing = value; }
  float startXRotation() const { return _startXRotation; }
  void setStartXRotation(float value) { _startXRotation = value; }
  float startYRotation() const { return _startYRotation; }
  void setStartYRotation(float value) { _startYRotation = value; }
  float rotationSpeed() const { return _rotationSpeed; }
  void setRotationSpeed(float value) { _rotationSpeed = value; }
  float rotationSpeedScale() const { return _rotationSpeedScale; }
  void setRotationSpeedScale(float value) { _rotationSpeedScale = value; }
  bool limitZoomDistance() const { return _limitZoomDistance; }
  void setLimitZoomDistance(bool value) { _limitZoomDistance = value; }
  float minZoomDistance() const { return _minZoomDistance; }
  void setMinZoomDistance(float value) { _minZoomDistance = value; }
  float maxZoomDistance() const { return _maxZoomDistance; }
  void setMaxZoomDistance(float value) { _maxZoomDistance = value; }
  bool smoothZoom() const { return _smoothZoom; }
  void setSmoothZoom(bool value) { _smoothZoom = value; }
  float zoomSmoothing() const { return _zoomSmoothing; }
  void setZoomSmoothing(float value) { _zoomSmoothing = value; }
  float startZoomDistance() const { return _startZoomDistance; }
  void setStartZoomDistance(float value) { _startZoomDistance = value; }
  float zoomSpeed() const { return _zoomSpeed; }
  void setZoomSpeed(float value) { _zoomSpeed = value; }
  float zoomSpeedScale() const { return _zoomSpeedScale; }
  void setZoomSpeedScale(float value) { _zoomSpeedScale = value; }
  bool enableAimAssist() const { return _enableAimAssist; }
  void setEnableAimAssist(bool value) { _enableAimAssist = value; }
  bool enableAimAssistX() const { return _enableAimAssistX; }
  void setEnableAimAssistX(bool value) { _enableAimAssistX = value; }
  bool enableAimAssistY() const { return _enableAimAssistY; }
  void setEnableAimAssistY(bool value) { _enableAimAssistY = value; }
  float aimAssistRadius() const { return _aimAssistRadius; }
  void setAimAssistRadius(float value) { _aimAssistRadius = value; }
  float aimAssistDistance() const { return _aimAssistDistance; }
  void setAimAssistDistance(float value) { _aimAssistDistance = value; }
  int aimAssistLayerMask() const { return _aimAssistLayerMask; }
  void setAimAssistLayerMask(int value) { _aimAssistLayerMask = value; }
  float aimAssistXSpeed() const { return _aimAssistXSpeed; }
  void setAimAssistXSpeed(float value) { _aimAssistXSpeed = value; }
  float aimAssistYSpeed() const { return _aimAssistYSpeed; }
  void setAimAssistYSpeed(float value) { _aimAssistYSpeed = value; }
  float aimAssistAngleLessThan() const { return _aimAssistAngleLessThan; }
  void setAimAssistAngleLessThan(float value) { _aimAssistAngleLessThan = value; }
  bool isSaveCamera() const { return _isSaveCamera; }
  void setIsSaveCamera(bool value) { _isSaveCamera = value; }
  const std::string& savePrefsPrefix() const { return _savePrefsPrefix; }
  void setSavePrefsPrefix(std::string value) { _savePrefsPrefix = std::move(value); }

  IAimAssistAvoidanceListener* AimAssistAvoidanceListener() const;
  // A listener that is an engine object counts as none once that object is destroyed.
  void SetAimAssistAvoidanceListener(IAimAssistAvoidanceListener* listener);

  float XRotationVelocity() const { return _xRotationVelocity; }
  float YRotationVelocity() const { return _yRotationVelocity; }
  float ZoomVelocity() const { return _zoomVelocity; }
  // The hit the aim assist turned towards last, if any.
  const std::optional<RaycastHit>& aimAssistCastHit() const { return _aimAssistCastHit; }

  // Clamp-angle: wraps once into -360..360, then clamps to [min, max].
  static float ClampAngle(float angle, float min, float max);

  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  std::string Key(const char* suffix) const { return _savePrefsPrefix + suffix; }
  void UpdateAimAssist();
  void SaveCamera();

  bool _updateRotation = true;
  bool _updateRotationX = false;
  bool _updateRotationY = false;
  bool _updateZoom = true;
  bool _limitXRotation = false;
  float _minXRotation = 0;
  float _maxXRotation = 0;
  bool _smoothRotateX = false;
  float _rotateXSmoothing = 10;
  bool _limitYRotation = false;
  float _minYRotation = 0;
  float _maxYRotation = 0;
  bool _smoothRotateY = false;
  float _rotateYSmoothing = 10;
  float _startXRotation = 0;
  float _startYRotation = 0;
  float _rotationSpeed = 5;
  float _rotationSpeedScale = 1;
  bool _limitZoomDistance = false;
  float _minZoomDistance = 0;
  float _maxZoomDistance = 0;
  bool _smoothZoom = false;
  float _zoomSmoothing = 10;
  float _startZoomDistance = 0;
  float _zoomSpeed = 5;
  float _zoomSpeedScale = 1;
  bool _enableAimAssist = false;
  bool _enableAimAssistX = true;
  bool _enableAimAssistY = true;
  float _aimAssistRadius = 0.5f;
  float _aimAssistDistance = 10;
  int _aimAssistLayerMask = 0;
  float _aimAssistXSpeed = 10;
  float _aimAssistYSpeed = 10;
  float _aimAssistAngleLessThan = 360;
  bool _isSaveCamera = false;
  std::string _savePrefsPrefix = "GAMEPLAY";

  IAimAssistAvoidanceListener* _aimAssistAvoidanceListener = nullptr;
  std::weak_ptr<const Object> _listenerObject;
  bool _listenerIsObject = false;
  float _xRotationVelocity = 0;
  float _yRotationVelocity = 0;
  float _zoomVelocity = 0;
  float _deltaTime = 0;
  std::optional<RaycastHit> _aimAssistCastHit;
  std::optional<std::array<float, 3>> _savedValues;  // as last written to the store
};

}  // namespace gb
