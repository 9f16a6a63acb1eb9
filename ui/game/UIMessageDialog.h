#pragma once

#include <string>

#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"
#include "ui/game/UIBase.h"

namespace gb {

// A dialog that shows one message in its `textMessage` label.
class UIMessageDialog : public UIBase {
 public:
  Text* textMessage() const { return _textMessage.get(); }
  void setTextMessage(Text* value) { _textMessage.Reset(value); }

  using UIBase::Show;
  // Puts `message` into the label (when there is one) and shows the dialog.
  void Show(const std::string& message);

 private:
  Ref<Text> _textMessage;
};

}  // namespace gb
