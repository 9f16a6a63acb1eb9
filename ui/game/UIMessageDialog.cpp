/*
 * Sets the label before showing, so the dialog opens with its new message.
 */
#include "ui/game/UIMessageDialog.h"

#include "platform/ui/Text.h"

namespace gb {

void UIMessageDialog::Show(const std::string& message) {
  if (Text* label = _textMessage.get()) label->setText(message);
  Show();
}

}  // namespace gb
