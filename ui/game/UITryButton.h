#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace gb {

class UIInGameProductData;
class UIMainMenu;

// On a shop entry: shows the entry's item on the menu's preview without choosing it. The next
// selection or load rebuilds the preview from the stored choices.
class UITryButton : public Component {
 public:
  void Start() override;
  void OnClickTry();

  // Configuration.
  Ref<UIInGameProductData> uiProductData;

 private:
  Ref<UIMainMenu> _uiMainMenu;
};

}  // namespace gb
