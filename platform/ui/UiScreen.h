#pragma once

#include "platform/engine/Math.h"

namespace gb {

// The size in pixels of the screen the current runtime's canvases fill. The window sets it
// when it opens and on every resize; headless runs keep the 1280 × 720 design size unless a
// caller sets another.
class UiScreen {
 public:
  static Vec2 size();
  static float width() { return size().x; }
  static float height() { return size().y; }
  // Sizes below one pixel are raised to one.
  static void SetSize(float width, float height);

 private:
  struct State {
    Vec2 size{1280, 720};
  };
};

}  // namespace gb
