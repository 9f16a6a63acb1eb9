/*
 * Puts the entry's character, bomb or head into the menu's preview without touching the selected
 * indices. Saving therefore still stores the earlier choice, and the next selection change of that
 * kind replaces the tried item. The product's type decides which branch runs.
 */
#include "ui/game/UITryButton.h"

#include "arena/CharacterModel.h"
#include "catalogue/BombData.h"
#include "catalogue/CharacterData.h"
#include "catalogue/HeadData.h"
#include "platform/engine/GameObject.h"
#include "ui/game/UIInGameProductData.h"
#include "ui/game/UIMainMenu.h"

namespace gb {

void UITryButton::Start() { _uiMainMenu.Reset(UIMainMenu::Find()); }

void UITryButton::OnClickTry() {
  if (!_uiMainMenu || !uiProductData) return;
  UIMainMenu& menu = *_uiMainMenu;
  BaseProductData* product = uiProductData->productData;
  if (auto* character = dynamic_cast<CharacterData*>(product)) {
    if (menu.characterModel) Destroy(menu.characterModel->gameObject());
    menu.characterModel.Reset(nullptr);
    if (character->modelObject.empty()) return;
    GameObject* copy = UIMainMenu::CreatePreview(character->modelObject, menu.characterModelTransform.get());
    menu.characterModel.Reset(copy ? copy->GetComponent<CharacterModel>() : nullptr);
    // Uses the menu's current head, which may itself be one being tried, so tried characters and
    // heads combine.
    if (menu.characterModel && menu.headData) menu.characterModel->SetHeadModel(menu.headData->modelObject);
    menu.characterData = character;
  }
  if (auto* bomb = dynamic_cast<BombData*>(product)) {
    if (menu.bombEntity) Destroy(menu.bombEntity.get());
    menu.bombEntity.Reset(nullptr);
    if (bomb->bombPrefab.empty()) return;
    menu.bombEntity.Reset(UIMainMenu::CreatePreview(bomb->bombPrefab, menu.bombEntityTransform.get()));
    menu.bombData = bomb;
  }
  if (auto* head = dynamic_cast<HeadData*>(product)) {
    if (menu.characterModel) menu.characterModel->SetHeadModel(head->modelObject);
    // Remembered even when no character is shown, so the next character built wears this head.
    menu.headData = head;
  }
}

}  // namespace gb
