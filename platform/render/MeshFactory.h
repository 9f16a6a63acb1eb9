#pragma once

#include "platform/model/Shape.h"
#include "platform/render/MeshData.h"

namespace gb {

// The unit meshes shapes are drawn with, centred on the origin and fitting the box from
// -0.5 to 0.5 on every axis: a cube, a sphere, a cylinder along Y and a capsule (a sphere
// split at its equator whose halves the renderer moves apart to the shape's height).
class MeshFactory {
 public:
  static MeshData Box();
  static MeshData Sphere(int segments = 20, int rings = 12);
  static MeshData Cylinder(int segments = 20);
  static MeshData Capsule(int segments = 20, int rings = 12);
  static MeshData ForKind(Shape::Kind kind);
  // A unit square on the XZ plane facing +Y, for ground decals such as blob shadows.
  static MeshData GroundQuad();
};

}  // namespace gb
