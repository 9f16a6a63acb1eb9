/*
 * Turns an image into at most one draw command, a plain rectangle when no texture is named.
 */
#include "platform/ui/Image.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawList.h"

namespace gb {

void Image::AppendDrawCommands(UiDrawList& list) const {
  RectTransform* rect = rectTransform();
  if (!rect) return;
  Vec4 color = EffectiveColor();
  UiDrawCommand command;
  command.kind = _texture.empty() ? UiDrawCommand::Kind::Rect : UiDrawCommand::Kind::Image;
  if (command.kind == UiDrawCommand::Kind::Image) {
    command.placeholder = Effective(placeholderColor());
    // A transparent colour alone does not skip the command, since a placeholder with its own alpha
    // must still show if the picture cannot be loaded.
    if (color.a <= 0 && command.placeholder.a <= 0) return;
  } else if (color.a <= 0) {
    return;
  }
  command.rect = list.ToDrawSpace(rect->worldRect());
  command.color = color;
  command.texture = _texture;
  list.Add(std::move(command));
}

}  // namespace gb
