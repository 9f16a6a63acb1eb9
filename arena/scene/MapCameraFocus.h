#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace gb {

class FollowCamera;

// The point a map scene's follow camera looks at. It follows `target` over the floor but
// stays close enough to the map's centre that the camera never shows more than the map's
// edge: at the distance that fits the whole map (`fitZoomDistance`) it stays on the centre,
// and the closer the camera is zoomed in, the further it may follow towards the edges.
// Without a target it rests on the centre. While it follows a target it keeps `camera` looking
// at itself: a character that starts points the camera at itself, and the focus takes it back so
// the view stays inside the map.
class MapCameraFocus : public Component {
 public:
  // Makes the focus of the loaded scenes follow `target`; answers it, or null when there is none.
  static MapCameraFocus* Follow(Transform* target);

  void Update() override;

  // Configuration.
  Ref<Transform> target;
  Ref<FollowCamera> camera;
  Vec3 center{0, 0, 0};
  Vec2 halfExtent{0, 0};  // half the map's width (x) and depth (z)
  float fitZoomDistance = 1;
};

}  // namespace gb
