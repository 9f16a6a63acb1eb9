/*
 * Draws one item in a row and stores it as the choice for its position when clicked. Update
 * redraws the texts and pictures, whereas the select button is refreshed only on request, because
 * its state depends on the saved choices and not on the item alone.
 */
#include "ui/game/UICustomEquipmentEntry.h"

#include "catalogue/CustomEquipmentData.h"
#include "catalogue/GameInstance.h"
#include "catalogue/PlayerSave.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/game/UICustomEquipmentList.h"

namespace gb {

void UICustomEquipmentEntry::Update() {
  // Compares pointers, so a change inside the same item is not redrawn. The _drawn flag forces the
  // first pass even for a null item, which blanks the widgets.
  if (_drawn && customEquipmentData == _dirtyCustomEquipmentData) return;
  UpdateData();
  _dirtyCustomEquipmentData = customEquipmentData;
  _drawn = true;
}

void UICustomEquipmentEntry::UpdateData() {
  const CustomEquipmentData* item = customEquipmentData;
  if (textTitle) textTitle->setText(item ? item->GetTitle() : "");
  if (textDescription) textDescription->setText(item ? item->GetDescription() : "");
  if (textPrice) textPrice->setText(item ? item->GetPriceText() : "");
  if (iconImage) iconImage->setTexture(item ? item->iconTexture : "");
  if (previewImage) previewImage->setTexture(item ? item->previewTexture : "");
}

void UICustomEquipmentEntry::UpdateSelectButtonInteractable() {
  if (!selectButton || !customEquipmentData) return;
  selectButton->setInteractable(true);
  if (textSelectButton) textSelectButton->setText(messageSelectable);
  std::string id = customEquipmentData->GetId();
  for (const auto& [position, index] : PlayerSave::GetCustomEquipments()) {
    // A saved choice is an index into the available list, so it is resolved to an item first and
    // then matched by id.
    CustomEquipmentData* chosen = GameInstance::GetAvailableCustomEquipment(index);
    if (chosen && chosen->GetId() == id) {
      selectButton->setInteractable(false);
      if (textSelectButton) textSelectButton->setText(messageSelected);
      return;
    }
  }
}

void UICustomEquipmentEntry::OnClickSelect() {
  if (!customEquipmentData) return;
  auto choices = PlayerSave::GetCustomEquipments();
  choices.Set(customEquipmentData->containerIndex, indexInAvailableList);
  // Saved before the list refreshes, since every row reads the stored choices again.
  PlayerSave::SetCustomEquipments(choices);
  if (list) list->UpdateSelectButtonsInteractable();
}

}  // namespace gb
