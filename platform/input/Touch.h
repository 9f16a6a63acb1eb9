#pragma once

#include "platform/engine/Math.h"

namespace gb {

// Where a finger is in its life during the current frame.
enum class TouchPhase {
  Began,       // the finger touched the screen this frame
  Moved,       // it moved this frame
  Stationary,  // it touches the screen and did not move this frame
  Ended,       // it left the screen this frame
  Canceled,    // the system stopped tracking it this frame
};

// One finger on the screen during the current frame. Positions are screen pixels with the
// origin at the bottom left and y up; `deltaPosition` is the movement since the previous frame.
struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{0, 0};
  Vec2 deltaPosition{0, 0};
};

}  // namespace gb
