#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace gb {

class GameObject;
class UIInGameProductData;

// On a shop entry: shows one set of objects while the entry's item is unlocked and another
// while it is locked.
class UIItemUnlockActivatator : public Component {
 public:
  void Update() override;

  // Configuration.
  Ref<UIInGameProductData> uiProductData;
  std::vector<Ref<GameObject>> activatingWhileUnlockObjects;
  std::vector<Ref<GameObject>> activatingWhileNotUnlockObjects;
};

}  // namespace gb
