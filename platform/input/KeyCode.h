#pragma once

#include <optional>
#include <string_view>

namespace gb {

// Physical keys and mouse buttons. Mouse buttons are keys too (Mouse0 = left, Mouse1 = right,
// Mouse2 = middle), so bindings can name either.
enum class KeyCode : int {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Tab, Backspace, Delete, Home, End,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Mouse0, Mouse1, Mouse2,
};

// Number of KeyCode values, None included.
inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Mouse2) + 1;

// The key's name as content files and scripts write it ("Space", "A", "Alpha1", "LeftArrow",
// "Mouse0"); "None" for KeyCode::None.
std::string_view KeyCodeName(KeyCode code);

// The key named `name`, ignoring letter case; empty when no key has that name. "None" is
// not a key and gives an empty result too.
std::optional<KeyCode> ParseKeyCode(std::string_view name);

}  // namespace gb
