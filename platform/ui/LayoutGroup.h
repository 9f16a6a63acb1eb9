#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace gb {

// Stacks the active children of its object in sibling order, top to bottom (Vertical) or
// left to right (Horizontal), inside `padding` with `spacing` between them. Each child keeps
// its size along the stacking axis; with `controlChildSize` it is stretched across the other
// axis to the padded width (or height). With `fitContent` the object's own size along the
// stacking axis becomes the stacked extent (for scrolling lists). Children are anchored to
// the top-left corner.
//
// Arrangement runs on every layout pass of the canvas (hit tests, drawing, automation) and
// on Arrange().
class LayoutGroup : public Component {
 public:
  enum class Axis { Vertical, Horizontal };
  struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
  };

  Axis axis = Axis::Vertical;
  Padding padding;
  float spacing = 0;
  bool controlChildSize = true;
  bool fitContent = false;

  void Arrange();
  // The stacked extent along the axis, padding included.
  float contentExtent() const;

  void Awake() override;
};

}  // namespace gb
