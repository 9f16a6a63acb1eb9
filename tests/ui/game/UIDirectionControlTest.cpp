/*
 * Runs two UI components in a real runtime: one that can hold a child's offset and orientation to
 * the world axes while its parent moves, and one that lets UI raycasts through only while its
 * object is active in the hierarchy. Each test makes a seeded Runtime and opens its Scope before
 * creating objects. The direction tests then advance frames by hand, because the component first
 * records its offsets and applies them in a later frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "ui/game/IgnoreUiRaycastWhenInactive.h"
#include "ui/game/UIDirectionControl.h"

namespace gb {
namespace {

void ExpectNear(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Gives the angle in degrees between two orientations. A quaternion and its negation are the same
// rotation, so the sign of the dot product is dropped, and the cap at 1 keeps rounding from making
// acos return NaN.
float AngleBetween(const Quat& a, const Quat& b) {
  return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

struct DirectionCase {
  const char* name;
  bool usePosition;
  bool useRotation;
};
void PrintTo(const DirectionCase& c, std::ostream* os) { *os << c.name; }

class UIDirectionControlTest : public ::testing::TestWithParam<DirectionCase> {
 protected:
  Runtime rt{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{rt};
};

TEST_P(UIDirectionControlTest, KeepsTheWorldAxisOffsetAndOrientation) {
  const DirectionCase& c = GetParam();
  GameObject* character = GameObject::Create("Character");
  GameObject* label = GameObject::Create("NameLabel", character->transform());
  label->transform()->setLocalPosition({0, 2, 1});
  label->transform()->setLocalRotation(EulerQuat(20, 0, 0));
  // The flags must be set before the first frame, since that frame records what to keep.
  label->AddComponentWith<UIDirectionControl>([&](UIDirectionControl& d) {
    d.setUseRelativePosition(c.usePosition);
    d.setUseRelativeRotation(c.useRotation);
  });
  rt.Frame(0.02f);  // remembers the offsets

  character->transform()->setPosition({5, 0, -3});
  character->transform()->setRotation(EulerQuat(0, 90, 0));
  character->transform()->setLocalScale({2, 2, 2});
  // This is where a plain child ends up: the offset is doubled by the scale, turned with the
  // parent and then moved.
  Vec3 followedPosition = character->transform()->TransformPoint({0, 2, 1});
  Quat followedRotation = character->transform()->rotation() * EulerQuat(20, 0, 0);
  rt.Frame(0.02f);

  // The kept offset ignores the parent's turn and scale: (5, 0, -3) plus (0, 2, 1) gives (5, 2,
  // -2).
  ExpectNear(label->transform()->position(), c.usePosition ? Vec3(5, 2, -2) : followedPosition);
  EXPECT_LT(AngleBetween(label->transform()->rotation(), c.useRotation ? EulerQuat(20, 0, 0) : followedRotation),
            0.01f);
}

INSTANTIATE_TEST_SUITE_P(Flags, UIDirectionControlTest,
                         ::testing::Values(DirectionCase{"Both", true, true}, DirectionCase{"PositionOnly", true, false},
                                           DirectionCase{"RotationOnly", false, true},
                                           DirectionCase{"Neither", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UIDirectionControlNoParentTest, LeavesTheObjectAndReportsOnce) {
  Runtime rt{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{rt};
  rt.log().setEcho(false);
  GameObject* label = GameObject::Create("Orphan");
  label->transform()->setPosition({1, 2, 3});
  label->AddComponent<UIDirectionControl>();
  rt.Frames(3, 0.02f);

  ExpectNear(label->transform()->position(), {1, 2, 3});
  EXPECT_TRUE(rt.log().Contains(LogLevel::Error, "\"Orphan\""));
}

TEST(IgnoreUiRaycastWhenInactiveTest, ValidOnlyWhileActiveInHierarchy) {
  Runtime rt{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{rt};
  struct Case {
    bool parentActive;
    bool selfActive;
  };
  // Covers the whole truth table. The point and the null argument stay the same, so only the
  // active flags can change the answer, and one inactive level is enough to reject the raycast.
  for (Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", parent->transform());
    auto* filter = child->AddComponent<IgnoreUiRaycastWhenInactive>();
    parent->SetActive(c.parentActive);
    child->SetActive(c.selfActive);
    EXPECT_EQ(filter->IsRaycastLocationValid({10, 10}, nullptr), c.parentActive && c.selfActive)
        << "parent " << c.parentActive << " self " << c.selfActive;
  }
}

}  // namespace
}  // namespace gb
