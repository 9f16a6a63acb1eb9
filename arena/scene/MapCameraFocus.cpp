/*
 * Each Update moves this object to the target's x and z, clamped to a box around the map's centre
 * that widens as the camera zooms in.
 */
#include "arena/scene/MapCameraFocus.h"

#include <algorithm>

#include "camera/FollowCamera.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"

namespace gb {

MapCameraFocus* MapCameraFocus::Follow(Transform* target) {
  const auto focuses = Runtime::Current().scenes().FindObjectsOfType<MapCameraFocus>();
  if (focuses.empty()) return nullptr;
  MapCameraFocus* focus = focuses.front();
  focus->target.Reset(target);
  return focus;
}

void MapCameraFocus::Update() {
  Transform* followed = target.get();
  if (!followed) {
    transform()->setPosition(center);
    return;
  }
  FollowCamera* c = camera.get();
  if (c && c->target() != transform()) c->setTarget(transform());
  float freedom = 0;
  // Without a camera, or at fitZoomDistance and beyond, this is 0 and pins the focus to the
  // centre. At distance 5 of 20 it is 0.75, so a halfExtent.x of 8 allows 6 units either way.
  if (c && fitZoomDistance > 0) freedom = std::clamp(1 - c->zoomDistance() / fitZoomDistance, 0.0f, 1.0f);
  const Vec3 wanted = followed->position();
  const float x = std::clamp(wanted.x, center.x - halfExtent.x * freedom, center.x + halfExtent.x * freedom);
  const float z = std::clamp(wanted.z, center.z - halfExtent.y * freedom, center.z + halfExtent.y * freedom);
  transform()->setPosition({x, center.y, z});
}

}  // namespace gb
