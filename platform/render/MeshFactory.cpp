/*
 * Builds the unit meshes as vertex and index lists, computed from scratch on each call. Flat faces
 * go through AddQuad, which trusts the corner order it is given, while round surfaces go through
 * AddTriangleFacing, which corrects the winding against an outward direction. Sphere and capsule
 * share RoundMesh and differ in their cap signs and in the doubled equator row. Consistent winding
 * matters because the renderer culls back faces.
 */
#include "platform/render/MeshFactory.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace gb {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Gives the quad four vertices of its own, so its normal stays flat. With 8 vertices already in
// the mesh the indices are 8, 9, 10 and 8, 10, 11.
void AddQuad(MeshData& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
  // Corners in order around the quad, seen from outside counter-clockwise by cross product.
  auto base = static_cast<std::uint32_t>(mesh.vertices.size());
  for (const Vec3& p : {a, b, c, d}) mesh.vertices.push_back({p, normal, 0});
  mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Adds triangles (a, b, c) flipped where needed so their cross product points along `outward`.
// Capsule corners are judged with their halves parted, as they are drawn.
void AddTriangleFacing(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 outward) {
  // Without the parting, the capsule's two equator rows would coincide and the band between them
  // would have no area, leaving no cross product to judge.
  auto parted = [&](std::uint32_t i) {
    return mesh.vertices[i].position + Vec3(0, mesh.vertices[i].capSign * 0.5f, 0);
  };
  Vec3 pa = parted(a), pb = parted(b), pc = parted(c);
  // A negative dot product means the triangle faces inward; swapping two corners reverses it.
  if (glm::dot(glm::cross(pb - pa, pc - pa), outward) < 0) std::swap(b, c);
  mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// A radius-0.5 sphere of `rings` bands; with `capsule`, vertices of the upper half carry
// capSign +1 and the lower half -1, and the equator is doubled so the halves can part.
MeshData RoundMesh(int segments, int rings, bool capsule) {
  if (segments < 3 || rings < 2) throw std::invalid_argument("A round mesh needs at least 3 segments and 2 rings");
  // An even count puts a row exactly on the equator: 7 rings become 8, and row 4 is the one that
  // gets doubled.
  if (capsule && rings % 2 != 0) ++rings;
  MeshData mesh;
  std::vector<std::vector<std::uint32_t>> rows;
  for (int r = 0; r <= rings; ++r) {
    float polar = kPi * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the top
    // The capsule's equator row belongs to both halves.
    int copies = (capsule && r * 2 == rings) ? 2 : 1;
    for (int copy = 0; copy < copies; ++copy) {
      std::vector<std::uint32_t> row;
      float sign = 0;
      // Of the two equator copies the first belongs to the upper half and the second to the lower.
      if (capsule) sign = (r * 2 < rings || (r * 2 == rings && copy == 0)) ? 1.0f : -1.0f;
      // The last column repeats the first one's position, so 20 segments give 21 vertices and s +
      // 1 below needs no wrap-around.
      for (int s = 0; s <= segments; ++s) {
        float azimuth = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        Vec3 n(std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth));
        row.push_back(static_cast<std::uint32_t>(mesh.vertices.size()));
        mesh.vertices.push_back({n * 0.5f, n, sign});
      }
      rows.push_back(std::move(row));
    }
  }
  for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
    for (int s = 0; s < segments; ++s) {
      std::uint32_t a = rows[r][s], b = rows[r][s + 1], c = rows[r + 1][s + 1], d = rows[r + 1][s];
      Vec3 mid = (mesh.vertices[a].position + mesh.vertices[b].position + mesh.vertices[c].position +
                  mesh.vertices[d].position) *
                 0.25f;
      // The surface is centred on the origin, so the middle of a patch also serves as its outward
      // direction; the vertex normal stands in if that middle is too close to zero.
      Vec3 outward = glm::length(mid) > 1e-6f ? mid : Vec3(mesh.vertices[a].normal);
      if (capsule && mesh.vertices[a].capSign != mesh.vertices[d].capSign) {
        // The band joining the halves: a vertical strip whose normals point sideways.
        outward = Vec3(mid.x, 0, mid.z);
      }
      // Skip the degenerate triangles at the poles.
      if (glm::length(mesh.vertices[a].position - mesh.vertices[b].position) > 1e-7f)
        AddTriangleFacing(mesh, a, b, c, outward);
      // In the top band a and b coincide and this triangle remains; in the bottom band c and d
      // coincide and the other one remains. The tolerance is needed because the sine of a float pi
      // is not exactly 0.
      if (glm::length(mesh.vertices[c].position - mesh.vertices[d].position) > 1e-7f)
        AddTriangleFacing(mesh, a, c, d, outward);
    }
  }
  return mesh;
}

}  // namespace

MeshData MeshFactory::Box() {
  MeshData mesh;
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-1.0f, 1.0f}) {
      Vec3 n(0);
      n[axis] = side;
      Vec3 u(0), v(0);
      u[(axis + 1) % 3] = h;
      v[(axis + 2) % 3] = h;
      Vec3 c = n * h;
      Vec3 a = c - u - v, b = c + u - v, cc = c + u + v, d = c - u + v;
      // u and v follow the axis cyclically, so the cross product points along the positive axis.
      // For axis 0 it is +X, which suits side 1, while side -1 needs b and d swapped.
      if (glm::dot(glm::cross(b - a, cc - a), n) < 0) std::swap(b, d);
      AddQuad(mesh, a, b, cc, d, n);
    }
  }
  return mesh;
}

MeshData MeshFactory::Sphere(int segments, int rings) { return RoundMesh(segments, rings, false); }

MeshData MeshFactory::Capsule(int segments, int rings) { return RoundMesh(segments, rings, true); }

MeshData MeshFactory::Cylinder(int segments) {
  if (segments < 3) throw std::invalid_argument("A cylinder needs at least 3 segments");
  MeshData mesh;
  // Side and cap rims get separate vertices, because the same position needs a radial normal on
  // the wall and a vertical one on the cap.
  auto ring = [&](float y, bool side, Vec3 capNormal) {
    std::vector<std::uint32_t> ids;
    for (int s = 0; s <= segments; ++s) {
      float azimuth = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      Vec3 radial(std::cos(azimuth), 0, std::sin(azimuth));
      ids.push_back(static_cast<std::uint32_t>(mesh.vertices.size()));
      mesh.vertices.push_back({radial * 0.5f + Vec3(0, y, 0), side ? radial : capNormal, 0});
    }
    return ids;
  };
  auto top = ring(0.5f, true, {}), bottom = ring(-0.5f, true, {});
  for (int s = 0; s < segments; ++s) {
    Vec3 outward = mesh.vertices[top[s]].normal + mesh.vertices[top[s + 1]].normal;
    AddTriangleFacing(mesh, top[s], top[s + 1], bottom[s + 1], outward);
    AddTriangleFacing(mesh, top[s], bottom[s + 1], bottom[s], outward);
  }
  for (float y : {0.5f, -0.5f}) {
    Vec3 n(0, y > 0 ? 1 : -1, 0);
    auto rim = ring(y, false, n);
    auto centre = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back({Vec3(0, y, 0), n, 0});
    // Each cap is a fan around its centre vertex.
    for (int s = 0; s < segments; ++s) AddTriangleFacing(mesh, centre, rim[s], rim[s + 1], n);
  }
  return mesh;
}

MeshData MeshFactory::ForKind(Shape::Kind kind) {
  switch (kind) {
    case Shape::Kind::Box:
      return Box();
    case Shape::Kind::Sphere:
      return Sphere();
    case Shape::Kind::Cylinder:
      return Cylinder();
    case Shape::Kind::Capsule:
      return Capsule();
  }
  // Reached only by a value outside the four kinds.
  throw std::invalid_argument("Unknown shape kind");
}

MeshData MeshFactory::GroundQuad() {
  MeshData mesh;
  AddQuad(mesh, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
  return mesh;
}

}  // namespace gb
