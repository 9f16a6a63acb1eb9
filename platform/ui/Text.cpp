/*
 * Lays out a label and turns it into draw commands. Runs gives the styled text, BreakLines packs
 * its words into lines, Layout drops lines that do not fit and aligns the rest, and
 * AppendDrawCommands scales the result to draw space and applies tint and alpha. Layout offsets
 * are in the rectangle's local units, with y growing downwards from its top. The preferred sizes
 * measure lines without wrapping.
 */
#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiFont.h"

namespace gb {

Text::Text() { _color = Vec4(0.196f, 0.196f, 0.196f, 1); }

std::string Text::visibleText() const { return _richText ? RichText::StripMarkup(_text) : _text; }

std::vector<TextRun> Text::Runs() const {
  if (_richText) return RichText::Parse(_text, _color, _fontSize);
  if (_text.empty()) return {};
  return {TextRun{.text = _text, .color = _color, .size = _fontSize}};
}

std::vector<Text::Line> Text::BreakLines(float maxWidth) const {
  // Pieces of text in one style: a word with its leading spaces, or a line break. A piece
  // that does not start with a space and follows one that did not end with one continues the
  // same word across a style change; a word is wrapped as a whole.
  struct Piece {
    const TextRun* style;
    std::string text;
    bool newline = false;
    bool startsWord = true;
  };
  // The pieces point at the styles in this vector, so it must outlive them and stay unchanged.
  std::vector<TextRun> runs = Runs();
  std::vector<Piece> pieces;
  // Carried from run to run, so in "ab<b>cd</b>" the piece "cd" continues the word "ab".
  bool afterSpace = true;
  for (const TextRun& run : runs) {
    std::string_view rest = run.text;
    while (true) {
      std::size_t newline = rest.find('\n');
      std::string_view segment = rest.substr(0, newline);
      std::size_t i = 0;
      while (i < segment.size()) {
        // Spaces go with the word after them: "a  b" gives "a" and "  b". Trailing spaces become a
        // piece of their own.
        std::size_t wordStart = segment.find_first_not_of(' ', i);
        std::size_t wordEnd = wordStart == std::string_view::npos ? segment.size() : segment.find(' ', wordStart);
        if (wordEnd == std::string_view::npos) wordEnd = segment.size();
        std::string_view text = segment.substr(i, wordEnd - i);
        pieces.push_back({&run, std::string(text), false, text.front() == ' ' || afterSpace});
        afterSpace = text.back() == ' ';
        i = wordEnd;
      }
      if (newline == std::string_view::npos) break;
      pieces.push_back({&run, {}, true, true});
      afterSpace = true;
      rest = rest.substr(newline + 1);
    }
  }

  std::vector<Line> lines(1);
  auto grow = [&](const TextRun& style) {
    // The tallest style on a line sets its height.
    lines.back().height = std::max(lines.back().height, UiFont::LineHeight(style.size) * _lineSpacing);
  };
  auto place = [&](const TextRun& style, std::string text) {
    grow(style);
    if (text.empty()) return;
    float width = UiFont::MeasureWidth(text, style.size);
    // The x offset is counted from the line's start; Layout adds the alignment and sets y.
    PlacedRun placed{style, {lines.back().width, 0}, width};
    placed.run.text = std::move(text);
    lines.back().runs.push_back(std::move(placed));
    lines.back().width += width;
  };
  for (std::size_t p = 0; p < pieces.size();) {
    if (pieces[p].newline) {
      // Gives an empty line the height of the style its line break is written in.
      grow(*pieces[p].style);
      lines.emplace_back();
      ++p;
      continue;
    }
    std::size_t end = p + 1;
    while (end < pieces.size() && !pieces[end].newline && !pieces[end].startsWord) ++end;
    float width = 0;
    for (std::size_t q = p; q < end; ++q) width += UiFont::MeasureWidth(pieces[q].text, pieces[q].style->size);
    bool hasWord = pieces[p].text.find_first_not_of(' ') != std::string::npos;
    // With a limit of 100 and 80 used, " word" of width 30 moves down and loses its leading space.
    // A word wider than the limit stays whole, because an empty line is never wrapped, and spaces
    // alone do not wrap.
    if (maxWidth > 0 && hasWord && lines.back().width > 0 && lines.back().width + width > maxWidth) {
      lines.emplace_back();
      pieces[p].text.erase(0, pieces[p].text.find_first_not_of(' '));
    }
    for (std::size_t q = p; q < end; ++q) place(*pieces[q].style, std::move(pieces[q].text));
    p = end;
  }
  for (Line& line : lines) {
    // Reached for a last line with nothing on it, as after a trailing line break.
    if (line.height == 0) line.height = UiFont::LineHeight(_fontSize) * _lineSpacing;
  }
  // Empty text has no lines and so a preferred height of 0, while a single line break keeps its
  // two lines.
  if (lines.size() == 1 && lines[0].runs.empty()) lines.clear();
  return lines;
}

std::vector<Text::PlacedRun> Text::Layout() const {
  RectTransform* rt = rectTransform();
  UiRect rect = rt ? rt->rect() : UiRect{};
  // A rectangle without width does not wrap, since BreakLines takes 0 as no limit.
  bool wrap = _horizontalOverflow == HorizontalOverflow::Wrap && rect.width > 0;
  std::vector<Line> lines = BreakLines(wrap ? rect.width : 0);
  float total = 0;
  std::size_t kept = 0;
  for (const Line& line : lines) {
    // The small margin absorbs rounding in the sum. The first line that does not fit ends the
    // text, even if a later, smaller one would fit.
    if (_verticalOverflow == VerticalOverflow::Truncate && total + line.height > rect.height + 0.001f) break;
    total += line.height;
    ++kept;
  }
  lines.resize(kept);
  // This relies on the enum listing three columns for each row from the top: value 5 gives column
  // 2 and row 1, which is right and middle.
  int column = static_cast<int>(_alignment) % 3;
  int row = static_cast<int>(_alignment) / 3;
  float y = row == 0 ? 0 : row == 1 ? (rect.height - total) * 0.5f : rect.height - total;
  std::vector<PlacedRun> out;
  for (Line& line : lines) {
    float x = (column == 0 ? 0 : column == 1 ? (rect.width - line.width) * 0.5f : rect.width - line.width) - _scrollOffset;
    for (PlacedRun& placed : line.runs) {
      // Smaller runs sit on the line's baseline.
      placed.offset = {x + placed.offset.x, y + line.height - UiFont::LineHeight(placed.run.size) * _lineSpacing};
      out.push_back(std::move(placed));
    }
    y += line.height;
  }
  return out;
}

float Text::preferredWidth() const {
  float width = 0;
  for (const Line& line : BreakLines(0)) width = std::max(width, line.width);
  return width;
}

float Text::preferredHeight() const {
  float height = 0;
  for (const Line& line : BreakLines(0)) height += line.height;
  return height;
}

void Text::AppendDrawCommands(UiDrawList& list) const {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Vec4 tint = tintColor();
  float alpha = CanvasGroup::EffectiveAlpha(gameObject());
  if (alpha <= 0) return;
  UiRect screen = list.ToDrawSpace(rt->worldRect());
  UiRect local = rt->rect();
  // Local units become draw units by this ratio. The transform's scale stands in for an empty
  // rectangle, which would divide by zero.
  float scaleX = local.width > 0 ? screen.width / local.width : transform()->lossyScale().x;
  float scaleY = local.height > 0 ? screen.height / local.height : transform()->lossyScale().y;
  for (const PlacedRun& placed : Layout()) {
    UiDrawCommand command;
    command.kind = UiDrawCommand::Kind::Text;
    command.run = placed.run;
    // The font size follows the vertical scale alone, while the width below follows the horizontal
    // one.
    command.run.size = placed.run.size * scaleY;
    command.run.color = placed.run.color * tint;
    command.run.color.a *= alpha;
    command.color = command.run.color;
    command.rect = {screen.x + placed.offset.x * scaleX, screen.y + placed.offset.y * scaleY, placed.width * scaleX,
                    UiFont::LineHeight(command.run.size)};
    if (command.color.a > 0) list.Add(std::move(command));
  }
}

}  // namespace gb
