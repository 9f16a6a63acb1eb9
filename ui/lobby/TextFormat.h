#pragma once

#include <string>
#include <string_view>

namespace gb {

// Puts a value into a screen's authored format text: every "{0}" becomes `value`, and the
// two characters "\n" written in the format become a line break.
class TextFormat {
 public:
  static std::string Fill(std::string_view format, std::string_view value);
};

}  // namespace gb
