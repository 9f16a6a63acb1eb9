#include "ui/game/UIChat.h"

#include <string>

#include "net/ChatterEntity.h"
#include "platform/engine/GameObject.h"
#include "platform/input/PhysicalInput.h"
#include "platform/ui/InputField.h"

namespace gb {
namespace {

std::string Trim(const std::string& s) {
  const char* space = " \t\r\n\f\v";
  const std::size_t first = s.find_first_not_of(space);
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(space) - first + 1);
}

}  // namespace

void UIChat::Awake() { HideEnterChatField(); }

void UIChat::Update() {
  if (!PhysicalInput::Current().GetKeyDown(enterChatKey)) return;
  if (enterChatFieldVisible)
    SendChatMessage();
  else
    ShowEnterChatField();
}

void UIChat::ShowEnterChatField() {
  if (GameObject* root = enterChatRoot.get()) root->SetActive(true);
  if (InputField* field = enterChatField.get()) field->ActivateInputField();
  enterChatFieldVisible = true;
}

void UIChat::HideEnterChatField() {
  if (GameObject* root = enterChatRoot.get()) root->SetActive(false);
  enterChatFieldVisible = false;
}

void UIChat::SendChatMessage() {
  ChatterEntity* local = ChatterEntity::Local();
  InputField* field = enterChatField.get();
  if (!local || !field) return;
  const std::string text = Trim(field->text());
  if (text.empty()) return;
  field->setText("");
  local->CmdSendChat(text);
  HideEnterChatField();
}

void UIChat::SendEmoticon(std::int32_t id) {
  if (ChatterEntity* local = ChatterEntity::Local()) local->CmdSendEmoticon(id);
}

}  // namespace gb
