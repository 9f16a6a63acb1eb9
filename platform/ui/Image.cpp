/*
 * Turns the element's world rectangle and effective colour into one draw command, a plain
 * rectangle without a texture name and an image with one. With no rectangle, or alpha at zero or
 * below, it adds nothing.
 */
#include "platform/ui/Image.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawList.h"

namespace gb {

void Image::AppendDrawCommands(UiDrawList& list) const {
  RectTransform* rect = rectTransform();
  if (!rect) return;
  Vec4 color = EffectiveColor();
  if (color.a <= 0) return;
  UiDrawCommand command;
  command.kind = _texture.empty() ? UiDrawCommand::Kind::Rect : UiDrawCommand::Kind::Image;
  command.rect = list.ToDrawSpace(rect->worldRect());
  command.color = color;
  command.texture = _texture;
  list.Add(std::move(command));
}

}  // namespace gb
