/*
 * Checks the collider shapes as plain geometry, with no runtime or physics world: sphere overlap,
 * ray cast, sphere cast, closest point and bounds. Most tests walk a table of cases against a few
 * constant shapes, and an empty expected distance stands for a miss. The expected values follow by
 * hand from the shape sizes, so changing a shared shape means working out its rows again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "platform/physics/ColliderGeometry.h"

namespace gb {
namespace {

constexpr float kTol = 1e-4f;

// The tolerance applies to each axis separately, not to the distance between the points.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tol = kTol) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// Boxes are given by half extents, so 0.5 makes a cube of side 1 reaching from -0.5 to 0.5.
const ColliderGeometry kUnitBox = ColliderGeometry::Box(Vec3(0), IdentityQuat(), Vec3(0.5f));
const ColliderGeometry kUnitSphere = ColliderGeometry::Sphere(Vec3(0), 1.0f);
// Upright capsule: core from y = -1 to y = 1, radius 0.5 (2.0 + 1.0 tall).
const ColliderGeometry kCapsule = ColliderGeometry::Capsule(Vec3(0, -1, 0), Vec3(0, 1, 0), 0.5f);
// A box 2 x 1 x 0.5 turned a quarter about Y: in world space it spans 0.25 on x and 1 on z.
const ColliderGeometry kTurnedBox =
    ColliderGeometry::Box(Vec3(0), glm::angleAxis(glm::radians(90.0f), kVecUp), Vec3(1, 0.5f, 0.25f));

struct OverlapCase {
  const char* name;
  const ColliderGeometry* shape;
  Vec3 center;
  float radius;
  bool overlaps;
};

TEST(GeometryTest, SphereOverlapTouchesAtTheSurfaceAndNotBeyond) {
  // Contact at exactly the radius counts: 0.9 - 0.5 = 0.4 overlaps, 0.91 does not. Near a corner
  // the straight-line distance decides: from 0.7 on each axis it is sqrt(3 * 0.04) = 0.346, within
  // 0.35, while from 0.8 it is 0.52, beyond 0.5.
  const OverlapCase cases[] = {
      {"box face, touching", &kUnitBox, {0.9f, 0, 0}, 0.4f, true},
      {"box face, apart", &kUnitBox, {0.91f, 0, 0}, 0.4f, false},
      {"box corner region, inside the radius", &kUnitBox, {0.7f, 0.7f, 0.7f}, 0.35f, true},
      {"box corner region, outside the radius", &kUnitBox, {0.8f, 0.8f, 0.8f}, 0.5f, false},
      {"box contains the centre", &kUnitBox, {0.1f, 0.2f, 0.3f}, 0.01f, true},
      {"sphere", &kUnitSphere, {1.5f, 0, 0}, 0.5f, true},
      {"sphere, apart", &kUnitSphere, {1.51f, 0, 0}, 0.5f, false},
      {"capsule side", &kCapsule, {0.9f, 0.5f, 0}, 0.4f, true},
      {"capsule above its cap", &kCapsule, {0, 2.0f, 0}, 0.4f, false},
      {"capsule cap", &kCapsule, {0, 1.85f, 0}, 0.4f, true},
      {"turned box, along its long side", &kTurnedBox, {0, 0, 1.3f}, 0.35f, true},
      {"turned box, across its thin side", &kTurnedBox, {0.65f, 0, 0}, 0.35f, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.shape->OverlapsSphere(c.center, c.radius), c.overlaps) << c.name;
  }
}

struct RayCase {
  const char* name;
  const ColliderGeometry* shape;
  Vec3 origin;
  Vec3 direction;
  float maxDistance;
  // Empty when the ray should miss, in which case normal is not looked at.
  std::optional<float> distance;
  Vec3 normal;
};

TEST(GeometryTest, RaycastReportsEntryDistancePointAndNormal) {
  // Distances run from the origin to the entry surface: -5 to -0.5 is 4.5, so a limit of 4.4
  // misses. The turned box is entered at x = -0.25, after 4.75. A ray that starts inside a shape
  // reports nothing.
  const RayCase cases[] = {
      {"box face", &kUnitBox, {-5, 0.2f, 0.1f}, kVecRight, 100, 4.5f, {-1, 0, 0}},
      {"box from above", &kUnitBox, {0.3f, 4, 0}, -kVecUp, 100, 3.5f, {0, 1, 0}},
      {"box beyond max distance", &kUnitBox, {-5, 0, 0}, kVecRight, 4.4f, std::nullopt, {}},
      {"box passed alongside", &kUnitBox, {-5, 0.51f, 0}, kVecRight, 100, std::nullopt, {}},
      {"box behind the origin", &kUnitBox, {5, 0, 0}, kVecRight, 100, std::nullopt, {}},
      {"origin inside the box", &kUnitBox, {0, 0, 0}, kVecRight, 100, std::nullopt, {}},
      {"sphere", &kUnitSphere, {0, 0, -5}, kVecForward, 100, 4.0f, {0, 0, -1}},
      {"origin inside the sphere", &kUnitSphere, {0, 0.5f, 0}, kVecForward, 100, std::nullopt, {}},
      {"capsule side", &kCapsule, {-5, 0.5f, 0}, kVecRight, 100, 4.5f, {-1, 0, 0}},
      {"capsule top cap", &kCapsule, {0, 5, 0}, -kVecUp, 100, 3.5f, {0, 1, 0}},
      {"capsule bottom cap", &kCapsule, {0, -5, 0}, kVecUp, 100, 3.5f, {0, -1, 0}},
      {"turned box", &kTurnedBox, {-5, 0, 0.5f}, kVecRight, 100, 4.75f, {-1, 0, 0}},
      {"turned box, long way", &kTurnedBox, {0, 0, -5}, kVecForward, 100, 4.0f, {0, 0, -1}},
  };
  for (const auto& c : cases) {
    auto hit = c.shape->Raycast(c.origin, c.direction, c.maxDistance);
    // Hit and expectation must agree first, since both are dereferenced below.
    ASSERT_EQ(hit.has_value(), c.distance.has_value()) << c.name;
    if (!hit) continue;
    EXPECT_NEAR(hit->distance, *c.distance, kTol) << c.name;
    // The directions have unit length, so distance times direction leads straight to the hit
    // point.
    ExpectNear(hit->point, c.origin + c.direction * *c.distance);
    ExpectNear(hit->normal, c.normal);
  }
}

struct SweepCase {
  const char* name;
  const ColliderGeometry* shape;
  Vec3 origin;
  float radius;
  std::optional<float> distance;
  // Given explicitly, because the touching point lies on the shape's surface while distance
  // measures the travel of the sphere's centre.
  Vec3 point;
  Vec3 normal;
};

TEST(GeometryTest, SphereCastMeetsFacesEdgesAndCornersOfTheRoundedBox) {
  // The sphere touches when its centre is 0.5 from the edge. With 0.4 of that vertical, sqrt(0.09)
  // = 0.3 remains along x, so it travels 5 - 0.5 - 0.3 = 4.2. The normal runs from edge to centre:
  // (-0.3, 0.4) / 0.5 = (-0.6, 0.8).
  const float edgeRun = 5 - 0.5f - std::sqrt(0.25f - 0.16f);    // sphere 0.4 above the edge's height
  // Two offsets of 0.3 give 0.09 + 0.09 = 0.18, leaving sqrt(0.07), about 0.265, along x.
  const float cornerRun = 5 - 0.5f - std::sqrt(0.25f - 0.18f);  // 0.3 beyond the edge on y and z
  // A sweep that starts in overlap reports distance 0 and a normal against the sweep direction,
  // even though the nearest face looks the other way. For the capsule's cap the radii add to 1 and
  // the height offset is 0.6, so the centre stops 0.8 short of the axis.
  const SweepCase cases[] = {
      {"face", &kUnitBox, {-5, 0.2f, 0}, 0.5f, 4.0f, {-0.5f, 0.2f, 0}, {-1, 0, 0}},
      {"top edge", &kUnitBox, {-5, 0.9f, 0}, 0.5f, edgeRun, {-0.5f, 0.5f, 0}, {-0.6f, 0.8f, 0}},
      {"passes over the edge", &kUnitBox, {-5, 1.01f, 0}, 0.5f, std::nullopt, {}, {}},
      {"corner", &kUnitBox, {-5, 0.8f, 0.8f}, 0.5f, cornerRun, {-0.5f, 0.5f, 0.5f},
       glm::normalize(Vec3(-std::sqrt(0.07f), 0.3f, 0.3f))},
      {"passes the corner", &kUnitBox, {-5, 0.9f, 0.9f}, 0.5f, std::nullopt, {}, {}},
      {"overlapping at the start", &kUnitBox, {0.7f, 0, 0}, 0.5f, 0.0f, {0.5f, 0, 0}, {-1, 0, 0}},
      {"sphere", &kUnitSphere, {-5, 0, 0}, 0.5f, 3.5f, {-1, 0, 0}, {-1, 0, 0}},
      {"capsule side", &kCapsule, {-5, 0.8f, 0}, 0.5f, 4.0f, {-0.5f, 0.8f, 0}, {-1, 0, 0}},
      {"capsule cap", &kCapsule, {-5, 1.6f, 0}, 0.5f, 5 - std::sqrt(1 - 0.36f), {-0.4f, 1.3f, 0}, {-0.8f, 0.6f, 0}},
  };
  for (const auto& c : cases) {
    auto hit = c.shape->SphereCast(c.origin, c.radius, kVecRight, 100);
    ASSERT_EQ(hit.has_value(), c.distance.has_value()) << c.name;
    if (!hit) continue;
    EXPECT_NEAR(hit->distance, *c.distance, kTol) << c.name;
    ExpectNear(hit->point, c.point);
    ExpectNear(hit->normal, c.normal);
  }
}

// A point inside the shape is its own closest point, and outside points land on the surface. The
// bounds follow the turn, so x reaches 0.25 and z reaches 1, and the capsule's include its caps:
// -1 - 0.5 = -1.5.
TEST(GeometryTest, ClosestPointAndBoundsFollowTheTurnedShape) {
  ExpectNear(kTurnedBox.ClosestPoint({3, 0, 0}), {0.25f, 0, 0});
  ExpectNear(kTurnedBox.ClosestPoint({0, 0, 3}), {0, 0, 1});
  ExpectNear(kTurnedBox.ClosestPoint({0.1f, 0.1f, 0.1f}), {0.1f, 0.1f, 0.1f});
  ExpectNear(kTurnedBox.aabbMax(), {0.25f, 0.5f, 1});
  ExpectNear(kCapsule.aabbMin(), {-0.5f, -1.5f, -0.5f});
  ExpectNear(kCapsule.ClosestPoint({0, 3, 0}), {0, 1.5f, 0});
}

}  // namespace
}  // namespace gb
