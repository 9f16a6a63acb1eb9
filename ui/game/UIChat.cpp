/*
 * Runs the chat entry as a two-state switch driven by one key: a press opens the closed field, and
 * a press on the open field tries to send. The visible flag picks the branch and changes together
 * with the panel in the show and hide methods. Text and emoticons both leave through the local
 * ChatterEntity, and are dropped or held back while there is none.
 */
#include "ui/game/UIChat.h"

#include <string>

#include "net/ChatterEntity.h"
#include "platform/engine/GameObject.h"
#include "platform/input/PhysicalInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "ui/game/UiFactory.h"

namespace gb {
namespace {

std::string Trim(const std::string& s) {
  const char* space = " \t\r\n\f\v";
  const std::size_t first = s.find_first_not_of(space);
  if (first == std::string::npos) return "";
  // Both ends are inclusive, hence the + 1: for " hi " the first is 1 and the last 2, giving
  // length 2.
  return s.substr(first, s.find_last_not_of(space) - first + 1);
}

}  // namespace

UIChat* UIChat::Build(RectTransform* canvas) {
  Image* panel = UiFactory::Panel("EnterChat", canvas, Vec2(-10, -300), Vec2(520, 48));
  RectTransform* box = UiFactory::Stretched("ChatField", panel->rectTransform(), 6);
  InputField* field = box->gameObject()->AddComponent<InputField>();
  Text* typed = UiFactory::Label("Text", box, "", Vec2(0, 0), Vec2(500, 36), 22, Text::Anchor::MiddleLeft);
  typed->setRaycastTarget(false);
  field->setTextComponent(typed);
  field->setCharacterLimit(ChatterEntity::kDefaultMaxMessageLength);
  // The component sits on the canvas, not on the panel, because hiding switches the panel off and
  // Update must go on polling the key.
  UIChat* chat = canvas->gameObject()->AddComponentWith<UIChat>([&](UIChat& c) {
    c.enterChatRoot.Reset(panel->gameObject());
    c.enterChatField.Reset(field);
  });
  const std::vector<std::string>& faces = ChatterEntity::DefaultEmoticons();
  for (std::size_t i = 0; i < faces.size(); ++i) {
    // Buttons 46 wide at steps of 52 leave gaps of 6: 300, 352, 404.
    Button* button = UiFactory::TextButton("Emoticon" + std::to_string(i), canvas, faces[i],
                                           Vec2(300 + 52.0f * static_cast<float>(i), -300), Vec2(46, 46));
    Ref<UIChat> target(chat);
    const auto id = static_cast<std::int32_t>(i);
    button->onClick.AddListener([target, id] {
      if (UIChat* c = target.get()) c->SendEmoticon(id);
    });
  }
  return chat;
}

void UIChat::Awake() { HideEnterChatField(); }

void UIChat::Update() {
  if (!PhysicalInput::Current().GetKeyDown(enterChatKey)) return;
  if (enterChatFieldVisible)
    SendChatMessage();
  else
    ShowEnterChatField();
}

void UIChat::ShowEnterChatField() {
  // The panel goes on first, since the field to be focused lies inside it.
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
  // Checked before the field is cleared, so without a local player the typed text stays and the
  // field remains open.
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
