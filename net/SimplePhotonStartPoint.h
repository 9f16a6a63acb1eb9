#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace gb {

// Marks a place where a player's object may be created.
class SimplePhotonStartPoint : public Component {
 public:
  Vec3 position() const;
  Quat rotation() const;
};

}  // namespace gb
