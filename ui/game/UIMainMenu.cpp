/*
 * Keeps three selected indices in step with the catalogue data and preview objects they stand for.
 * Each setter wraps its index and then rebuilds or adjusts the matching preview, and the buttons,
 * the stored choices and the start routine all pass through these setters. Update only reads the
 * result, writing counters and pictures and feeding the preview's animator. Selecting does not
 * save: the indices reach the player save in OnClickSaveData, whereas a name edit is stored by its
 * own handler.
 */
#include "ui/game/UIMainMenu.h"

#include <string>
#include <vector>

#include "arena/CharacterModel.h"
#include "catalogue/BombData.h"
#include "catalogue/CharacterData.h"
#include "catalogue/GameInstance.h"
#include "catalogue/HeadData.h"
#include "catalogue/PlayerSave.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/model/Animator.h"
#include "platform/net/NetworkClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace gb {

std::int32_t UIMainMenu::MaxCharacter() { return static_cast<std::int32_t>(GameInstance::AvailableCharacters().size()) - 1; }
std::int32_t UIMainMenu::MaxHead() { return static_cast<std::int32_t>(GameInstance::AvailableHeads().size()) - 1; }
std::int32_t UIMainMenu::MaxBomb() { return static_cast<std::int32_t>(GameInstance::AvailableBombs().size()) - 1; }

// Wraps to the opposite end, not by remainder: with max 4, -1 gives 4 and both 5 and 9 give 0. An
// empty list has max -1, for which 0 stays 0 and -1 stays -1.
std::int32_t UIMainMenu::Cycle(std::int32_t value, std::int32_t max) {
  if (value < 0) return max;
  if (value > max) return 0;
  return value;
}

void UIMainMenu::SetSelectCharacter(std::int32_t value) {
  _selectCharacter = Cycle(value, MaxCharacter());
  UpdateCharacter();
}

void UIMainMenu::SetSelectHead(std::int32_t value) {
  _selectHead = Cycle(value, MaxHead());
  UpdateHead();
}

void UIMainMenu::SetSelectBomb(std::int32_t value) {
  _selectBomb = Cycle(value, MaxBomb());
  UpdateBomb();
}

UIMainMenu* UIMainMenu::Find() {
  std::vector<UIMainMenu*> menus = Runtime::Current().scenes().FindObjectsOfType<UIMainMenu>(true);
  return menus.empty() ? nullptr : menus.front();
}

GameObject* UIMainMenu::CreatePreview(const std::string& model, Transform* parent) {
  return CharacterModel::AddModel(model, parent, nullptr);
}

void UIMainMenu::UpdateCharacter() {
  if (characterModel) Destroy(characterModel->gameObject());
  // Cleared before the early returns below, so a choice without a model does not leave the
  // reference on the destroyed preview.
  characterModel.Reset(nullptr);
  characterData = GameInstance::GetAvailableCharacter(_selectCharacter);
  if (!characterData || characterData->modelObject.empty()) return;
  GameObject* copy = CreatePreview(characterData->modelObject, characterModelTransform.get());
  if (!copy) return;
  characterModel.Reset(copy->GetComponent<CharacterModel>());
  // A new copy does not carry the chosen head yet, so it is put on again after every change of
  // character.
  if (characterModel && headData) characterModel->SetHeadModel(headData->modelObject);
}

void UIMainMenu::UpdateHead() {
  headData = GameInstance::GetAvailableHead(_selectHead);
  // The head is changed on the existing model, so no character rebuild is needed. Without a model
  // the data is still kept, and UpdateCharacter applies it later.
  if (characterModel && headData) characterModel->SetHeadModel(headData->modelObject);
}

void UIMainMenu::UpdateBomb() {
  if (bombEntity) Destroy(bombEntity.get());
  bombEntity.Reset(nullptr);
  bombData = GameInstance::GetAvailableBomb(_selectBomb);
  if (!bombData || bombData->bombPrefab.empty()) return;
  bombEntity.Reset(CreatePreview(bombData->bombPrefab, bombEntityTransform.get()));
}

void UIMainMenu::Start() { StartCoroutine(StartRoutine()); }

Routine UIMainMenu::StartRoutine() {
  co_await NextFrame{};
  OnClickLoadData();
  // Set last, so Update shows nothing before all three choices are loaded.
  _readyToUpdate = true;
}

void UIMainMenu::OnInputNameChanged(const std::string&) {
  if (inputName) PlayerSave::SetPlayerName(inputName->text());
}

void UIMainMenu::OnClickSaveData() {
  PlayerSave::SetCharacter(_selectCharacter);
  PlayerSave::SetHead(_selectHead);
  PlayerSave::SetBomb(_selectBomb);
  if (inputName) PlayerSave::SetPlayerName(inputName->text());
  // Read back from the save, so the nickname is also set when the menu has no name field.
  NetworkClient::Instance().setNickname(PlayerSave::GetPlayerName());
}

void UIMainMenu::OnClickLoadData() {
  // Filling the field must not raise its change event, since the handler would write the name
  // straight back to the save.
  if (inputName) inputName->SetTextWithoutNotify(PlayerSave::GetPlayerName());
  // Stored indices go through the wrapping setters, so one beyond the end of a list that has
  // become shorter falls back to 0.
  SetSelectHead(PlayerSave::GetHead());
  SetSelectCharacter(PlayerSave::GetCharacter());
  SetSelectBomb(PlayerSave::GetBomb());
}

void UIMainMenu::UpdateAvailableItems() {
  if (GameInstance* instance = GameInstance::Singleton()) instance->UpdateAvailableItems();
}

void UIMainMenu::Update() {
  if (!_readyToUpdate) return;
  auto label = [](const Ref<Text>& text, std::int32_t index, std::int32_t max) {
    // Indices count from 0 and the label from 1: index 0 with max 4 reads 1/5.
    if (text) text->setText(std::to_string(index + 1) + "/" + std::to_string(max + 1));
  };
  label(textSelectCharacter, _selectCharacter, MaxCharacter());
  label(textSelectHead, _selectHead, MaxHead());
  label(textSelectBomb, _selectBomb, MaxBomb());
  auto picture = [](const Ref<Image>& image, const ItemData* item) {
    if (!image) return;
    image->setTexture(item ? item->iconTexture : "");
    // With no item the image is made fully transparent, as an image without a texture could
    // otherwise show as a plain white block.
    image->setColor({1, 1, 1, item ? 1.0f : 0.0f});
  };
  // Pictures follow the data pointers, not the indices. Those pointers are public, so a picture
  // can differ from its counter.
  picture(imageSelectCharacter, characterData);
  picture(imageSelectHead, headData);
  picture(imageSelectBomb, bombData);

  Animator* animator = characterModel ? characterModel->TempAnimator() : nullptr;
  if (!animator) return;
  bool dead = false;
  float moveSpeed = 0;
  switch (previewState) {
    case PreviewState::Idle:
      break;
    case PreviewState::Run:
      moveSpeed = 1;
      break;
    case PreviewState::Dead:
      dead = true;
      break;
    default:
      // A value outside the enum leaves the animator's parameters as they were.
      return;
  }
  // All four parameters are written every frame, so switching from Dead to Run also clears the
  // dead flag.
  animator->SetBool("IsDead", dead);
  animator->SetFloat("JumpSpeed", 0);
  animator->SetFloat("MoveSpeed", moveSpeed);
  animator->SetBool("IsGround", true);
}

}  // namespace gb
