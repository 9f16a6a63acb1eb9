#pragma once

#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"

namespace gb {

// A text label. With `richText` (the default) the string's colour, size, bold and italic
// markup (see RichText) is drawn as styled runs and not shown as text.
//
// Lines break at "\n" and, with horizontal wrapping (the default), between words where a
// line would be wider than the rectangle; a single word wider than the rectangle stays whole.
// With vertical truncation the lines that do not fit the rectangle's height are dropped
// (by default they overflow). The default colour is a dark grey, the default size 14.
class Text : public Graphic {
 public:
  enum class Anchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
  };
  enum class HorizontalOverflow { Wrap, Overflow };
  enum class VerticalOverflow { Truncate, Overflow };

  // A run placed inside the label's rectangle: `offset` is the top-left of the run from the
  // rectangle's top-left corner, y down, in the label's local units.
  struct PlacedRun {
    TextRun run;
    Vec2 offset{0, 0};
    float width = 0;
  };

  Text();

  const std::string& text() const { return _text; }
  void setText(std::string value) { _text = std::move(value); }
  float fontSize() const { return _fontSize; }
  void setFontSize(float value) { _fontSize = value > 0 ? value : 1; }
  Anchor alignment() const { return _alignment; }
  void setAlignment(Anchor value) { _alignment = value; }
  bool richText() const { return _richText; }
  void setRichText(bool value) { _richText = value; }
  HorizontalOverflow horizontalOverflow() const { return _horizontalOverflow; }
  void setHorizontalOverflow(HorizontalOverflow value) { _horizontalOverflow = value; }
  VerticalOverflow verticalOverflow() const { return _verticalOverflow; }
  void setVerticalOverflow(VerticalOverflow value) { _verticalOverflow = value; }
  float lineSpacing() const { return _lineSpacing; }
  void setLineSpacing(float value) { _lineSpacing = value; }
  // Shifts the laid-out text left by this many local units (input fields scroll with it).
  float scrollOffset() const { return _scrollOffset; }
  void setScrollOffset(float value) { _scrollOffset = value; }

  // The text a reader sees (markup removed when rich text is on).
  std::string visibleText() const;
  // The styled runs of the whole text, before line breaking.
  std::vector<TextRun> Runs() const;
  // The runs broken into lines and aligned in the label's rectangle.
  std::vector<PlacedRun> Layout() const;
  // Size of the text with no wrapping.
  float preferredWidth() const;
  float preferredHeight() const;

  void AppendDrawCommands(UiDrawList& list) const override;

 private:
  struct Line {
    std::vector<PlacedRun> runs;
    float width = 0;
    float height = 0;
  };
  std::vector<Line> BreakLines(float maxWidth) const;

  std::string _text;
  float _fontSize = 14;
  Anchor _alignment = Anchor::UpperLeft;
  bool _richText = true;
  HorizontalOverflow _horizontalOverflow = HorizontalOverflow::Wrap;
  VerticalOverflow _verticalOverflow = VerticalOverflow::Overflow;
  float _lineSpacing = 1;
  float _scrollOffset = 0;
};

}  // namespace gb
