/*
 * Feeds player input and aim assist into the pitch, yaw and distance that the base camera turns
 * into a pose. Start loads the values, Update adds axis input through velocities, and LateUpdate
 * lets the aim assist adjust the angles before the base class places the camera. The frame time
 * stored in Update is reused by the aim assist, so Update has to run first.
 */
#include "camera/FollowCameraControls.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "camera/IAimAssistAvoidanceListener.h"
#include "input/InputManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PlayerPrefs.h"

namespace gb {
namespace {

// Wraps `t` into 0..length, negatives included: Repeat(-20, 360) is -20 + 360 = 340. The clamp
// catches rounding at the ends.
float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }

// The shortest signed difference from `current` to `target`, in -180..180.
float DeltaAngle(float current, float target) {
  // From 350 to 10 the raw difference -340 wraps to 20; from 10 to 350 it wraps to 340 and becomes
  // -20 below.
  float delta = Repeat(target - current, 360);
  if (delta > 180) delta -= 360;
  return delta;
}

// Interpolates from `a` towards `b` the shorter way round, by `t` clamped to 0..1.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * std::clamp(t, 0.0f, 1.0f); }

// Moves `current` towards `target` the shorter way round by at most `maxDelta` degrees.
float MoveTowardsAngle(float current, float target, float maxDelta) {
  // The result is not wrapped: 350 towards 10 with 30 allowed gives 370, which ClampAngle brings
  // back to 10 in the next Update.
  float delta = DeltaAngle(current, target);
  if (std::abs(delta) <= maxDelta) return current + delta;
  return current + std::copysign(maxDelta, delta);
}

float AngleBetween(const Vec3& a, const Vec3& b) {
  float lengths = glm::length(a) * glm::length(b);
  // A zero-length vector has no direction; returning 0 avoids a division by zero and counts as
  // aligned.
  if (lengths <= 0) return 0;
  // Rounding can push the cosine just past ±1, where acos would return NaN.
  return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f)));
}

}  // namespace

float FollowCameraControls::ClampAngle(float angle, float min, float max) {
  // Only one turn is removed: 370 becomes 10, but 800 becomes 440 and is then cut to the upper
  // limit.
  if (angle < -360) {
    angle += 360;
  } else if (angle > 360) {
    angle -= 360;
  }
  // Not std::clamp: authored limits may come in the wrong order.
  return angle < min ? min : angle > max ? max : angle;
}

IAimAssistAvoidanceListener* FollowCameraControls::AimAssistAvoidanceListener() const {
  if (_listenerIsObject) {
    // The raw pointer may dangle once the object is freed, so the weak pointer is checked first. A
    // listener that is not an engine object has no such check and must be replaced or cleared
    // before it dies.
    auto owner = _listenerObject.lock();
    if (!owner || owner->destroyed()) return nullptr;
  }
  return _aimAssistAvoidanceListener;
}

void FollowCameraControls::SetAimAssistAvoidanceListener(IAimAssistAvoidanceListener* listener) {
  _aimAssistAvoidanceListener = listener;
  // Casting null yields null, so passing null clears the listener and its tracking together.
  auto* object = dynamic_cast<Object*>(listener);
  _listenerIsObject = object != nullptr;
  _listenerObject = object ? object->weak_from_this() : std::weak_ptr<const Object>{};
}

void FollowCameraControls::Start() {
  setXRotation(_startXRotation);
  setYRotation(_startYRotation);
  setZoomDistance(_startZoomDistance);
  if (!_isSaveCamera) return;
  // Each entry is checked separately, so a missing one keeps its start value.
  if (PlayerPrefs::HasKey(Key(kXRotationKeySuffix))) setXRotation(PlayerPrefs::GetFloat(Key(kXRotationKeySuffix)));
  if (PlayerPrefs::HasKey(Key(kYRotationKeySuffix))) setYRotation(PlayerPrefs::GetFloat(Key(kYRotationKeySuffix)));
  if (PlayerPrefs::HasKey(Key(kZoomDistanceKeySuffix))) {
    setZoomDistance(PlayerPrefs::GetFloat(Key(kZoomDistanceKeySuffix)));
  }
}

void FollowCameraControls::Update() {
  _deltaTime = Time::deltaTime();

  // Saving comes before this frame's input, so it stores what the last frame ended with, aim
  // assist included.
  if (_isSaveCamera) SaveCamera();

  if (_updateRotation || _updateRotationX) {
    _xRotationVelocity += InputManager::GetAxis("Mouse Y", false) * _rotationSpeed * _rotationSpeedScale;
  }
  // The velocity is subtracted, so a positive "Mouse Y" lowers the pitch angle.
  setXRotation(_limitXRotation ? ClampAngle(xRotation() - _xRotationVelocity, _minXRotation, _maxXRotation)
                               : ClampAngle(xRotation() - _xRotationVelocity, -360, 360));

  if (_updateRotation || _updateRotationY) {
    _yRotationVelocity += InputManager::GetAxis("Mouse X", false) * _rotationSpeed * _rotationSpeedScale;
  }
  setYRotation(_limitYRotation ? ClampAngle(yRotation() + _yRotationVelocity, _minYRotation, _maxYRotation)
                               : ClampAngle(yRotation() + _yRotationVelocity, -360, 360));

  if (_updateZoom) {
    _zoomVelocity += InputManager::GetAxis("Mouse ScrollWheel", false) * _zoomSpeed * _zoomSpeedScale;
  }
  float zoom = zoomDistance() + _zoomVelocity;
  if (_limitZoomDistance) zoom = zoom < _minZoomDistance ? _minZoomDistance : zoom > _maxZoomDistance ? _maxZoomDistance : zoom;
  setZoomDistance(zoom);

  // Damping runs after the velocity has been applied. With smoothing 10 and a frame of 0.02 s the
  // factor is 0.2, so a velocity of 5 drops to 4; without smoothing each frame's input acts once.
  _xRotationVelocity = _smoothRotateX ? LerpAngle(_xRotationVelocity, 0, _deltaTime * _rotateXSmoothing) : 0;
  _yRotationVelocity = _smoothRotateY ? LerpAngle(_yRotationVelocity, 0, _deltaTime * _rotateYSmoothing) : 0;
  _zoomVelocity = _smoothZoom ? std::lerp(_zoomVelocity, 0.0f, std::clamp(_deltaTime * _zoomSmoothing, 0.0f, 1.0f)) : 0;
}

void FollowCameraControls::SaveCamera() {
  // Each durable write costs a disk flush, so unchanged values are not written again; the
  // entries hold the same values as if they were written every frame.
  std::array<float, 3> values{xRotation(), yRotation(), zoomDistance()};
  // Empty until the first write, and an empty optional equals no value, so the first call writes.
  if (_savedValues == values) return;
  PlayerPrefs::SetFloat(Key(kXRotationKeySuffix), values[0]);
  PlayerPrefs::SetFloat(Key(kYRotationKeySuffix), values[1]);
  PlayerPrefs::SetFloat(Key(kZoomDistanceKeySuffix), values[2]);
  PlayerPrefs::Save();
  _savedValues = values;
}

void FollowCameraControls::LateUpdate() {
  // Must precede the base call, which turns the angles into the pose; afterwards the turn would
  // show a frame late.
  if (_enableAimAssist) UpdateAimAssist();
  FollowCamera::LateUpdate();
}

void FollowCameraControls::UpdateAimAssist() {
  Transform* cameraTransform = CacheCameraTransform();
  Vec3 origin = cameraTransform->position();
  Vec3 forward = cameraTransform->forward();
  Transform* followed = target();
  Vec3 targetPoint = followed ? followed->position() : prevTargetPosition();
  IAimAssistAvoidanceListener* listener = AimAssistAvoidanceListener();

  auto hits = Physics::SphereCastAll(origin, _aimAssistRadius, forward, _aimAssistDistance, _aimAssistLayerMask);
  for (const RaycastHit& hit : hits) {
    if (listener && listener->AvoidAimAssist(hit)) continue;
    // Measured at the followed target, not at the camera. The result is at most 180, so the
    // default limit of 360 rejects nothing.
    if (AngleBetween(forward, hit.point - targetPoint) > _aimAssistAngleLessThan) continue;
    _aimAssistCastHit = hit;
    if (!hit.collider) return;
    // Aims at the middle of the collider's bounds, not at the point the sphere touched.
    Vec3 toCentre = hit.collider->bounds().center - origin;
    if (glm::length(toCentre) <= 0) return;
    Vec3 look = EulerAngles(LookRotation(toCentre));
    // At speed 10 and a frame of 0.02 s the pitch turns by at most 0.2 degrees.
    if (_enableAimAssistX) setXRotation(MoveTowardsAngle(xRotation(), look.x, _aimAssistXSpeed * _deltaTime));
    if (_enableAimAssistY) setYRotation(MoveTowardsAngle(yRotation(), look.y, _aimAssistYSpeed * _deltaTime));
    // The first accepted hit ends the search, in the order the cast returned them.
    return;
  }
}

}  // namespace gb
