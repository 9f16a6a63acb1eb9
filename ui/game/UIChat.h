#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/input/KeyCode.h"

namespace gb {

class GameObject;
class InputField;
class RectTransform;

// The in-match chat entry: `enterChatKey` opens the text field and, while it is open, sends
// what was typed through the local player's chatter; emoticon buttons call SendEmoticon.
class UIChat : public Component {
 public:
  Ref<GameObject> enterChatRoot;
  Ref<InputField> enterChatField;
  KeyCode enterChatKey = KeyCode::Return;
  bool enterChatFieldVisible = false;

  // The chat entry of the match screen on `canvas`: a closed text field at the bottom and a
  // row of emoticon buttons (the faces of ChatterEntity::DefaultEmoticons) at the bottom right.
  static UIChat* Build(RectTransform* canvas);

  void ShowEnterChatField();
  void HideEnterChatField();
  // Sends the typed text, trimmed; an empty text is not sent and the field stays open.
  void SendChatMessage();
  void SendEmoticon(std::int32_t id);

  void Awake() override;
  void Update() override;
};

}  // namespace gb
