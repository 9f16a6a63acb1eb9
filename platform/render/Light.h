#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace gb {

// A light shining along its object's forward axis. The renderer lights the scene with the
// first active directional light it finds (a soft light from above when there is none).
class Light : public Component {
 public:
  enum class Type { Directional };

  Type type = Type::Directional;
  Vec3 color{1, 1, 1};  // linear RGB
  float intensity = 1;
};

}  // namespace gb
