#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace gb {

// Marks the launch point inside a hand model; sits on the hand model's root.
class WeaponDamageLaunchTransform : public Component {
 public:
  Ref<Transform> damageLaunchTransform;
};

}  // namespace gb
