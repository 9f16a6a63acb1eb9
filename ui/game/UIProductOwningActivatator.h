#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace gb {

class GameObject;
class UIInGameProductData;

// Shows one set of objects while the entry's product is bought and another while it is not.
class UIProductOwningActivatator : public Component {
 public:
  void Update() override;

  // Configuration.
  Ref<UIInGameProductData> uiProductData;
  std::vector<Ref<GameObject>> activatingWhileOwningObjects;
  std::vector<Ref<GameObject>> activatingWhileNotOwningObjects;
};

}  // namespace gb
