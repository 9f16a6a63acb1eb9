#pragma once

#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UiRect.h"

namespace gb {

// One drawing command of the UI.
struct UiDrawCommand {
  enum class Kind {
    Rect,      // a filled rectangle of `color`
    Image,     // `texture` stretched over `rect`, multiplied by `color`; a `placeholder` rectangle
               // when the texture's picture cannot be loaded
    Text,      // `run.text` with its top-left corner at rect.x, rect.y; rect.height is the line height
    PushClip,  // clip later commands to `rect` (already intersected with the enclosing clip)
    PopClip,   // back to the enclosing clip
  };
  Kind kind = Kind::Rect;
  UiRect rect;            // screen pixels, origin top left, y down
  Vec4 color{1, 1, 1, 1};  // straight (not premultiplied) RGBA, group and tint alpha applied
  std::string texture;    // Image: picture name as content names it; empty for none
  Vec4 placeholder{1, 1, 1, 1};  // Image: drawn in place of a picture that cannot be loaded
  TextRun run;            // Text: the run; run.size is in screen pixels, run.color == color
};

// The UI of one frame in draw order, built from every enabled root canvas (lowest sorting
// order first, then in order of enabling) and, inside each canvas, depth first in sibling
// order. Rotated elements are drawn as their axis-aligned bounds. Fully transparent
// elements are left out.
class UiDrawList {
 public:
  static UiDrawList Build();

  const std::vector<UiDrawCommand>& commands() const { return _commands; }
  void Add(UiDrawCommand command) { _commands.push_back(std::move(command)); }
  bool empty() const { return _commands.empty(); }
  // The screen height the list was built for, to turn y-up positions into its y-down ones.
  float screenHeight() const { return _screenHeight; }
  void setScreenHeight(float value) { _screenHeight = value; }
  // A y-up screen rectangle in the list's y-down pixels.
  UiRect ToDrawSpace(const UiRect& yUp) const { return {yUp.x, _screenHeight - yUp.y - yUp.height, yUp.width, yUp.height}; }

 private:
  std::vector<UiDrawCommand> _commands;
  float _screenHeight = 720;
};

}  // namespace gb
