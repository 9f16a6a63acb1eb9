#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace gb {

class Transform;

// The kill feed: each announcement becomes a line made from `entryPrefab` under `container`,
// removed again after `entryVisibleDuration` seconds.
class UIKillNotifies : public Component {
 public:
  std::string entryPrefab;  // a template whose root carries a UIKillNotifyEntry
  Ref<Transform> container;
  float entryVisibleDuration = 2;

  // weaponIcon is a texture name; empty for none.
  void Notify(const std::string& killerName, const std::string& victimName, const std::string& weaponName,
              const std::string& weaponIcon);
};

}  // namespace gb
