/*
 * Converts between float colours in 0..1 and their HTML-style text. Parsing turns a hex form or a
 * table name into one packed integer, red in the top byte and alpha in the lowest, and FromRgba
 * then spreads that into floats. Printing skips the packed form and rounds each channel by itself.
 */
#include "platform/ui/ColorUtility.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

namespace gb {

namespace {

struct NamedColor {
  std::string_view name;
  unsigned rgba;
};

// Names must be lower case here, because the input is lowered before it is compared.
constexpr std::array<NamedColor, 23> kNamed{{
    {"aqua", 0x00ffffffu},   {"black", 0x000000ffu},     {"blue", 0x0000ffffu},   {"brown", 0xa52a2affu},
    {"cyan", 0x00ffffffu},   {"darkblue", 0x0000a0ffu},  {"fuchsia", 0xff00ffffu}, {"green", 0x008000ffu},
    {"grey", 0x808080ffu},   {"gray", 0x808080ffu},      {"lightblue", 0xadd8e6ffu}, {"lime", 0x00ff00ffu},
    {"magenta", 0xff00ffffu}, {"maroon", 0x800000ffu},   {"navy", 0x000080ffu},   {"olive", 0x808000ffu},
    {"orange", 0xffa500ffu}, {"purple", 0x800080ffu},    {"red", 0xff0000ffu},    {"silver", 0xc0c0c0ffu},
    {"teal", 0x008080ffu},   {"white", 0xffffffffu},     {"yellow", 0xffff00ffu},
}};

Vec4 FromRgba(unsigned rgba) {
  return {((rgba >> 24) & 0xff) / 255.0f, ((rgba >> 16) & 0xff) / 255.0f, ((rgba >> 8) & 0xff) / 255.0f,
          (rgba & 0xff) / 255.0f};
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Vec4> ColorUtility::ParseHtmlString(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text.front() == '#') {
    std::string_view hex = text.substr(1);
    // At most eight digits pass, so the value built below cannot overflow 32 bits.
    if (hex.size() != 3 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
    unsigned value = 0;
    for (char c : hex) {
      int d = HexDigit(c);
      if (d < 0) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(d);
    }
    // Multiplying by 17 doubles a hex digit: 0xa becomes 0xaa, so "#f80" gives 0xff8800ff, opaque.
    if (hex.size() == 3) {
      unsigned r = (value >> 8) & 0xf, g = (value >> 4) & 0xf, b = value & 0xf;
      value = (r * 17u) << 24 | (g * 17u) << 16 | (b * 17u) << 8 | 0xffu;
    } else if (hex.size() == 6) {
      value = value << 8 | 0xffu;
    }
    return FromRgba(value);
  }
  std::string lower(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values other
  // than EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const NamedColor& named : kNamed) {
    if (named.name == lower) return FromRgba(named.rgba);
  }
  return std::nullopt;
}

std::string ColorUtility::ToHtmlString(const Vec4& color, bool withAlpha) {
  // Clamping keeps each channel to two hex digits; 0.5 gives 127.5, which rounds to 128 and prints
  // as 80.
  auto byte = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  char buffer[16];
  if (withAlpha) {
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b),
                  byte(color.a));
  } else {
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b));
  }
  return buffer;
}

}  // namespace gb
