#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace gb {

// A simple lit primitive drawn by the renderer at its object's transform: the building block
// of every model (whatever the game composes from boxes, spheres and cylinders).
class Shape : public Component {
 public:
  enum class Kind { Box, Sphere, Cylinder, Capsule };

  Kind kind = Kind::Box;
  Vec3 size{1, 1, 1};      // local extents (diameter for round kinds)
  Vec3 offset{0, 0, 0};    // local centre
  Vec4 color{1, 1, 1, 1};  // linear RGBA; alpha below 1 draws blended
  bool castShadow = true;
  // A second colour the renderer blends towards by `highlight` (0..1), for pulses and flashes.
  Vec4 highlightColor{1, 1, 1, 1};
  float highlight = 0;
};

}  // namespace gb
