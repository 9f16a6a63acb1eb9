#pragma once

#include "platform/engine/Component.h"

namespace gb {

// Placed in every map scene: Escape takes the player back to the menu scene.
class ReturnToMenuKey : public Component {
 public:
  void Update() override;
};

}  // namespace gb
