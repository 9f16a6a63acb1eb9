/*
 * Equips the product shown beside the button by selecting it in the main menu, and disables the
 * button while that product is the selected one. Both paths work out whether the product is a
 * character, bomb or head, and turn it into an index in the matching available list, which is the
 * form the menu's selection uses.
 */
#include "ui/game/UIEquipButton.h"

#include <algorithm>
#include <vector>

#include "catalogue/BombData.h"
#include "catalogue/CharacterData.h"
#include "catalogue/GameInstance.h"
#include "catalogue/HeadData.h"
#include "platform/ui/Button.h"
#include "ui/game/UIInGameProductData.h"
#include "ui/game/UIMainMenu.h"

namespace gb {

namespace {

// The index of `item` in `list`, or -1.
template <class T>
std::int32_t IndexOf(const std::vector<T*>& list, const T* item) {
  // Matches by pointer, so a separate object with equal contents is not found.
  auto it = std::find(list.begin(), list.end(), item);
  return it == list.end() ? -1 : static_cast<std::int32_t>(it - list.begin());
}

}  // namespace

void UIEquipButton::Start() { _uiMainMenu.Reset(UIMainMenu::Find()); }

void UIEquipButton::Update() {
  // Checked every frame, so a selection changed elsewhere in the menu also updates the button.
  if (buttonEquip) buttonEquip->setInteractable(!IsEquipped());
}

bool UIEquipButton::IsEquipped() const {
  if (!uiProductData || !_uiMainMenu) return false;
  BaseProductData* product = uiProductData->productData;
  if (auto* character = dynamic_cast<CharacterData*>(product)) {
    std::int32_t i = IndexOf(GameInstance::AvailableCharacters(), character);
    // A product that is not in the available list gives -1 and falls through to false, so it never
    // counts as equipped.
    if (i >= 0) return i == _uiMainMenu->SelectCharacter();
  }
  if (auto* bomb = dynamic_cast<BombData*>(product)) {
    std::int32_t i = IndexOf(GameInstance::AvailableBombs(), bomb);
    if (i >= 0) return i == _uiMainMenu->SelectBomb();
  }
  if (auto* head = dynamic_cast<HeadData*>(product)) {
    std::int32_t i = IndexOf(GameInstance::AvailableHeads(), head);
    if (i >= 0) return i == _uiMainMenu->SelectHead();
  }
  return false;
}

void UIEquipButton::OnClickEquip() {
  if (!_uiMainMenu) return;
  BaseProductData* product = uiProductData ? uiProductData->productData : nullptr;
  std::int32_t i = -1;
  // A branch is taken only when both the type and the index fit, so -1 never reaches a setter.
  if (auto* character = dynamic_cast<CharacterData*>(product);
      character && (i = IndexOf(GameInstance::AvailableCharacters(), character)) >= 0) {
    _uiMainMenu->SetSelectCharacter(i);
  } else if (auto* bomb = dynamic_cast<BombData*>(product);
             bomb && (i = IndexOf(GameInstance::AvailableBombs(), bomb)) >= 0) {
    _uiMainMenu->SetSelectBomb(i);
  } else if (auto* head = dynamic_cast<HeadData*>(product);
             head && (i = IndexOf(GameInstance::AvailableHeads(), head)) >= 0) {
    _uiMainMenu->SetSelectHead(i);
  }
  // Comes after the setters, so the menu already holds the new selection when this runs.
  _uiMainMenu->OnClickSaveData();
}

}  // namespace gb
