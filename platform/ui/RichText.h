#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace gb {

// A piece of label text drawn in one style.
struct TextRun {
  std::string text;
  Vec4 color{1, 1, 1, 1};
  float size = 14;
  bool bold = false;
  bool italic = false;

  bool operator==(const TextRun&) const = default;
};

// The markup of text labels: <color=#rrggbb>, <color=#rrggbbaa>, <color=name> ... </color>,
// <size=n> ... </size>, <b> ... </b> and <i> ... </i>, nested freely. A tag is markup only
// when it is well formed and closed by its own closing tag in the right nesting; anything
// else (an unknown tag, a bad colour, a tag left open, a stray closing tag) stays in the
// text as written, as labels show it.
class RichText {
 public:
  // Runs in reading order; adjacent runs of equal style are merged and empty runs dropped.
  static std::vector<TextRun> Parse(std::string_view text, const Vec4& baseColor, float baseSize);
  // The text a reader sees: the markup tags removed.
  static std::string StripMarkup(std::string_view text);
};

}  // namespace gb
