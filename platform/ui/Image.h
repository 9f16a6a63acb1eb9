#pragma once

#include <optional>
#include <string>

#include "platform/ui/Graphic.h"

namespace gb {

// A rectangle of colour, or a texture (by its picture name) tinted by the colour. A texture
// whose picture cannot be loaded is drawn as a rectangle of the placeholder colour (the colour
// itself unless one is set).
class Image : public Graphic {
 public:
  const std::string& texture() const { return _texture; }
  void setTexture(std::string name) { _texture = std::move(name); }
  Vec4 placeholderColor() const { return _placeholder.value_or(color()); }
  void setPlaceholderColor(Vec4 value) { _placeholder = value; }

  void AppendDrawCommands(UiDrawList& list) const override;

 private:
  std::string _texture;
  std::optional<Vec4> _placeholder;
};

}  // namespace gb
