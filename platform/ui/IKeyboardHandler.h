#pragma once

#include <string_view>

#include "platform/input/KeyCode.h"

namespace gb {

// Keys and typed text, sent to the components of the selected object.
class IKeyboardHandler {
 public:
  virtual ~IKeyboardHandler() = default;
  virtual void OnKeyDown(KeyCode key) = 0;
  virtual void OnTextInput(std::string_view utf8) = 0;
};

}  // namespace gb
