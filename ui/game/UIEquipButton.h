#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace gb {

class Button;
class UIInGameProductData;
class UIMainMenu;

// On a shop entry: makes the entry's item the menu's current choice and stores the choices.
// The button is interactable while the item is not the current choice.
class UIEquipButton : public Component {
 public:
  void Start() override;
  void Update() override;

  // True when the entry's item is the menu's chosen character, bomb or head.
  bool IsEquipped() const;
  void OnClickEquip();

  // Configuration.
  Ref<UIInGameProductData> uiProductData;
  Ref<Button> buttonEquip;

 private:
  Ref<UIMainMenu> _uiMainMenu;
};

}  // namespace gb
