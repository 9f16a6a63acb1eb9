#pragma once

#include "platform/engine/Math.h"

namespace gb {

// A visual-only change of a model relative to its object: moved, turned and scaled about the
// object's origin, blended towards the shapes' highlight colour and faded. The renderer
// applies it to every shape under the object; transforms are left untouched.
struct ModelPose {
  Vec3 offset{0, 0, 0};
  Quat rotation = IdentityQuat();
  Vec3 scale{1, 1, 1};
  float highlight = 0;  // at least this much of each shape's highlight colour
  float alpha = 1;      // multiplies each shape's alpha

  // The pose as a matrix in the object's local space.
  Mat4 Matrix() const;
};

}  // namespace gb
