/*
 * Maps key codes to names and back through one table indexed by the enum's numeric value. Naming
 * is a direct lookup; parsing is a linear scan that ignores letter case.
 */
#include "platform/input/KeyCode.h"

#include <array>
#include <cctype>

namespace gb {
namespace {

// The order must match KeyCode exactly: entry 1 is "A" because KeyCode::A is 1. Leaving an entry
// out would shift the later names and leave an empty one at the end, with no compile error.
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Return", "Escape", "Tab", "Backspace", "Delete", "Home", "End",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Mouse0", "Mouse1", "Mouse2",
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // tolower needs a value in the unsigned char range; a negative char would be undefined
    // behaviour.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string_view KeyCodeName(KeyCode code) {
  int index = static_cast<int>(code);
  if (index < 0 || index >= kKeyCodeCount) return kNames[0];
  return kNames[static_cast<std::size_t>(index)];
}

std::optional<KeyCode> ParseKeyCode(std::string_view name) {
  for (int i = 1; i < kKeyCodeCount; ++i) {
    if (EqualsIgnoringCase(name, kNames[static_cast<std::size_t>(i)])) return static_cast<KeyCode>(i);
  }
  return std::nullopt;
}

}  // namespace gb
