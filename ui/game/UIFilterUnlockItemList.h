#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace gb {

class UIProductList;

// Moves the unlocked items of a shop list ahead of the others, each group keeping its order.
class UIFilterUnlockItemList : public Component {
 public:
  void Start() override { Filter(); }
  void Filter();

  // Configuration.
  Ref<UIProductList> uiProductList;
};

}  // namespace gb
