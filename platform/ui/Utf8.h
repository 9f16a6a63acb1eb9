#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gb {

// UTF-8 steps for text editing. Malformed bytes count as one character each.
class Utf8 {
 public:
  // The code point starting at `at` and its byte length.
  static char32_t Decode(std::string_view text, std::size_t at, std::size_t* length);
  static void Append(std::string& out, char32_t codePoint);
  static std::size_t Next(std::string_view text, std::size_t at);
  static std::size_t Previous(std::string_view text, std::size_t at);
  static std::size_t Count(std::string_view text);
  // Byte offset of the character with the given index (clamped to the end).
  static std::size_t OffsetOf(std::string_view text, std::size_t characterIndex);
};

}  // namespace gb
