#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace gb {

// A hide area's look: see-through while the player's own character stands in it, so the player
// keeps sight of that character; as usual otherwise.
class HideAreaLook : public Component {
 public:
  float insideAlpha = 0.3f;  // alpha of the area's shapes while the player is inside

  void Awake() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
  bool playerInside() const { return _inside > 0; }

 private:
  static bool IsPlayer(Collider* other);
  void Apply();

  int _inside = 0;
  std::vector<float> _alphas;  // the shapes' own alphas, in component order
};

}  // namespace gb
