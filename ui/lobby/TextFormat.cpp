/*
 * Expands the format in a single left-to-right pass over the format alone, so a "{0}" or "\n"
 * inside the inserted value stays as it is.
 */
#include "ui/lobby/TextFormat.h"

namespace gb {

std::string TextFormat::Fill(std::string_view format, std::string_view value) {
  std::string out;
  out.reserve(format.size() + value.size());
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format.compare(i, 3, "{0}") == 0) {
      out += value;
      // The loop's own increment skips the placeholder's third character.
      i += 2;
    } else if (format.compare(i, 2, "\\n") == 0) {
      out += '\n';
      i += 1;
    } else {
      out += format[i];
    }
  }
  return out;
}

}  // namespace gb
