#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"

namespace gb {

// A line of text that stays over a point of the world, such as a player's name over their
// character: every frame it places its label, on a canvas of its own, at the main camera's
// projection of the object's position plus `offset`, and hides the label while that point is
// behind the camera or there is no camera.
class WorldLabel : public Component {
 public:
  std::string text;
  Vec3 offset{0, 1.6f, 0};
  float fontSize = 18;
  Vec4 color{1, 1, 1, 1};

  // The label's text widget; null before the component wakes or after it is destroyed.
  Text* label() const { return _label.get(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  Ref<GameObject> _canvas;
  Ref<Text> _label;
};

}  // namespace gb
