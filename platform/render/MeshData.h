#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"

namespace gb {

struct MeshVertex {
  Vec3 position{0, 0, 0};
  Vec3 normal{0, 1, 0};
  // Capsules only: +1 on the upper cap, -1 on the lower cap; the renderer moves cap vertices
  // apart along Y by the shape's stretch. 0 elsewhere.
  float capSign = 0;
};

// Triangles of a mesh; each triangle's corners (a, b, c) give cross(b - a, c - a) pointing
// out of the surface.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
};

}  // namespace gb
