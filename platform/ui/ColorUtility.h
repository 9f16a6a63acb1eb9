#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Math.h"

namespace gb {

// Colours of the UI are RGBA in 0..1 (Vec4). Parsing and printing of the HTML-style forms
// used by text markup and content files.
class ColorUtility {
 public:
  // "#rgb", "#rrggbb", "#rrggbbaa" (case-insensitive), or one of the colour names of the
  // text markup: aqua, black, blue, brown, cyan, darkblue, fuchsia, green, grey, gray,
  // lightblue, lime, magenta, maroon, navy, olive, orange, purple, red, silver, teal, white,
  // yellow. Empty for anything else.
  static std::optional<Vec4> ParseHtmlString(std::string_view text);
  // "#RRGGBB" (alpha left out) or "#RRGGBBAA" with alpha.
  static std::string ToHtmlString(const Vec4& color, bool withAlpha = false);
  // The colour with its alpha replaced.
  static Vec4 WithAlpha(const Vec4& color, float alpha) { return {color.r, color.g, color.b, alpha}; }
};

}  // namespace gb
