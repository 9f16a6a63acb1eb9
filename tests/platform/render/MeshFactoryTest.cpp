/*
 * Checks the geometry that MeshFactory builds. The parameterized test takes the closed shapes in
 * turn and shows from their triangles that each is watertight, wound outward, within its half
 * extents and close to its exact volume. It measures positions through Drawn, since the capsule's
 * halves part only once capSign is applied. The plain tests cover the cap signs, the facing of the
 * ground quad and refused segment counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <tuple>

#include "platform/render/MeshFactory.h"

namespace gb {
namespace {

// Vertex position as drawn: capsule halves parted by half a unit each way.
Vec3 Drawn(const MeshVertex& v) { return v.position + Vec3(0, v.capSign * 0.5f, 0); }

struct MeshCase {
  std::string name;
  MeshData mesh;
  float volume;  // of the drawn shape
  Vec3 halfExtent;
};

class ClosedMeshTest : public ::testing::TestWithParam<int> {
 protected:
  static MeshCase Case(int i) {
    constexpr float pi = std::numbers::pi_v<float>;
    // With diameter 1 and height 1 the sphere holds 0.524, the cylinder 0.785 and the capsule
    // their sum, 1.309. The capsule's half height is a radius of 0.5 plus the 0.5 that Drawn adds.
    switch (i) {
      case 0:
        return {"box", MeshFactory::Box(), 1.0f, Vec3(0.5f)};
      case 1:
        return {"sphere", MeshFactory::Sphere(), pi / 6, Vec3(0.5f)};
      case 2:
        return {"cylinder", MeshFactory::Cylinder(), pi / 4, Vec3(0.5f)};
      default:  // a sphere of diameter 1 plus a cylinder of height 1 between its halves
        return {"capsule", MeshFactory::Capsule(), pi / 6 + pi / 4, Vec3(0.5f, 1.0f, 0.5f)};
    }
  }
};

TEST_P(ClosedMeshTest, IsWatertightOutwardAndFitsItsBox) {
  MeshCase c = Case(GetParam());
  SCOPED_TRACE(c.name);
  const MeshData& mesh = c.mesh;
  ASSERT_FALSE(mesh.indices.empty());
  ASSERT_EQ(mesh.indices.size() % 3, 0u);

  for (const MeshVertex& v : mesh.vertices) {
    Vec3 p = Drawn(v);
    EXPECT_LE(std::abs(p.x), c.halfExtent.x + 1e-5f);
    EXPECT_LE(std::abs(p.y), c.halfExtent.y + 1e-5f);
    EXPECT_LE(std::abs(p.z), c.halfExtent.z + 1e-5f);
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
  }

  // Weld corners by position, then every directed edge must be matched by its reverse exactly
  // once: closed, with every triangle wound the same way.
  auto key = [](Vec3 p) {
    // Rounding to a ten-thousandth gives one key to vertices that share a position but differ in
    // normal or by float noise.
    return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
  };
  std::map<std::tuple<long, long, long>, int> ids;
  auto id = [&](std::uint32_t index) {
    auto k = key(Drawn(mesh.vertices[index]));
    // emplace leaves an existing entry alone and returns it, so a new position gets the next
    // number and a known one keeps its own.
    return ids.emplace(k, static_cast<int>(ids.size())).first->second;
  };
  std::map<std::pair<int, int>, int> edges;
  double volume = 0;
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
    Vec3 a = Drawn(mesh.vertices[mesh.indices[t]]);
    Vec3 b = Drawn(mesh.vertices[mesh.indices[t + 1]]);
    Vec3 cc = Drawn(mesh.vertices[mesh.indices[t + 2]]);
    // Its length is twice the triangle's area, so zero means a collapsed triangle.
    Vec3 faceNormal = glm::cross(b - a, cc - a);
    ASSERT_GT(glm::length(faceNormal), 0.0f) << "degenerate triangle " << t / 3;
    // Its corners' normals agree with the winding.
    Vec3 vertexNormals = mesh.vertices[mesh.indices[t]].normal + mesh.vertices[mesh.indices[t + 1]].normal +
                         mesh.vertices[mesh.indices[t + 2]].normal;
    EXPECT_GT(glm::dot(faceNormal, vertexNormals), 0.0f) << "triangle " << t / 3;
    // Signed volume of the tetrahedron between the origin and this triangle. Over a closed surface
    // the parts outside cancel, which leaves the enclosed volume.
    volume += glm::dot(a, glm::cross(b, cc)) / 6.0;
    int ia = id(mesh.indices[t]), ib = id(mesh.indices[t + 1]), ic = id(mesh.indices[t + 2]);
    // Neighbours wound the same way run along their shared edge in opposite directions. A second
    // use of one direction therefore means a flipped or doubled triangle, and a missing reverse
    // means a hole.
    ++edges[{ia, ib}];
    ++edges[{ib, ic}];
    ++edges[{ic, ia}];
  }
  for (const auto& [edge, count] : edges) {
    EXPECT_EQ(count, 1) << "edge used twice in one direction";
    auto reverse = edges.find({edge.second, edge.first});
    EXPECT_TRUE(reverse != edges.end() && reverse->second == 1) << "open edge";
  }
  // A positive volume means the triangles face out; tessellation loses only a little.
  EXPECT_GT(volume, c.volume * 0.93);
  // Flat facets with their corners on a curved surface cut volume off and add none; the slack is
  // for rounding.
  EXPECT_LE(volume, c.volume * 1.0001);
}

// One value for each branch of Case, with 3 reaching its default, so a new shape needs a branch
// there and a value here.
INSTANTIATE_TEST_SUITE_P(Kinds, ClosedMeshTest, ::testing::Values(0, 1, 2, 3));

TEST(MeshFactoryTest, OnlyCapsuleVerticesCarryACapSign) {
  for (const MeshData& mesh : {MeshFactory::Box(), MeshFactory::Sphere(), MeshFactory::Cylinder()}) {
    for (const MeshVertex& v : mesh.vertices) EXPECT_EQ(v.capSign, 0.0f);
  }
  MeshData capsule = MeshFactory::Capsule();
  for (const MeshVertex& v : capsule.vertices) {
    ASSERT_TRUE(v.capSign == 1.0f || v.capSign == -1.0f);
    // Vertices at y 0 lie on the seam, where either sign is right, so only those clearly above or
    // below it are tied to one.
    if (v.position.y > 1e-5f) {
      EXPECT_EQ(v.capSign, 1.0f);
    } else if (v.position.y < -1e-5f) {
      EXPECT_EQ(v.capSign, -1.0f);
    }
  }
}

TEST(MeshFactoryTest, GroundQuadFacesUp) {
  MeshData quad = MeshFactory::GroundQuad();
  ASSERT_EQ(quad.indices.size(), 6u);
  for (std::size_t t = 0; t < 6; t += 3) {
    Vec3 a = quad.vertices[quad.indices[t]].position, b = quad.vertices[quad.indices[t + 1]].position,
         c = quad.vertices[quad.indices[t + 2]].position;
    EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
  }
}

TEST(MeshFactoryTest, RejectsTooFewSegments) {
  EXPECT_THROW(MeshFactory::Sphere(2, 8), std::invalid_argument);
  // Two sides around would give a flat sheet without volume.
  EXPECT_THROW(MeshFactory::Cylinder(2), std::invalid_argument);
}

}  // namespace
}  // namespace gb
