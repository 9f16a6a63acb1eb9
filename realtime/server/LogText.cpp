/*
 * Builds the escaped copy one input byte at a time and stops with a length marker once the
 * character budget is spent.
 */
#include "realtime/server/LogText.h"

namespace gb {

std::string LogText(std::string_view text, std::size_t maxChars) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i, ++chars) {
    // The budget counts input bytes, not output: with maxChars 2, abc becomes ab...(3 bytes),
    // while ab passes whole.
    if (chars == maxChars)
      return out + "...(" + std::to_string(text.size()) + " bytes)";
    unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      default:
        if (c >= 0x20 && c < 0x7f) {
          out += static_cast<char>(c);
        } else {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        }
    }
  }
  return out;
}

}  // namespace gb
