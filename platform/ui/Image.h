#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace gb {

// A rectangle of colour, or a texture (by its content name) tinted by the colour.
class Image : public Graphic {
 public:
  const std::string& texture() const { return _texture; }
  void setTexture(std::string name) { _texture = std::move(name); }

  void AppendDrawCommands(UiDrawList& list) const override;

 private:
  std::string _texture;
};

}  // namespace gb
