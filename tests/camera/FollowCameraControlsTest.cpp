/*
 * Drives a follow camera with simulated axis values and checks its angles, zoom, saved settings
 * and aim assist. The fixture creates a target and a camera, configures the controls while the
 * component is being added, and then runs frames of 0.02 seconds. Mouse input counts five times
 * its axis value, so most expected numbers can be worked out by hand. Saved settings go to a
 * profile folder that belongs to the test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "camera/FollowCameraControls.h"
#include "camera/IAimAssistAvoidanceListener.h"
#include "input/InputManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "tests/platform/prefs/TempFolder.h"

namespace gb {
namespace {

class FollowCameraControlsTest : public ::testing::Test {
 protected:
  // Depends on the order of the members: the profile folder exists before the runtime that is
  // given its path, and the runtime before its scope.
  FollowCameraControlsTest() : rt(RuntimeOptions{.seed = 1, .profileDir = profile.path()}), scope(rt) {
    InputManager::setUseMobileInputOnNonMobile(true);  // axes come from the simulated tables
  }

  template <class Configure>
  FollowCameraControls* CreateControls(Configure configure) {
    // The target stays at the origin and the camera starts ten units behind it. The caller's
    // settings are applied last, so they can replace the target and the zoom of 10 set here.
    target = GameObject::Create("Character")->transform();
    GameObject* cameraObject = GameObject::Create("MainCamera");
    cameraObject->transform()->setPosition({0, 0, -10});
    cameraObject->AddComponent<Camera>();
    return cameraObject->AddComponentWith<FollowCameraControls>([&](FollowCameraControls& c) {
      c.setTarget(target);
      c.setStartZoomDistance(10);
      configure(c);
    });
  }
  FollowCameraControls* CreateControls() {
    return CreateControls([](FollowCameraControls&) {});
  }
  // One frame with the given axis values, zero otherwise.
  void Frame(float mouseX = 0, float mouseY = 0, float scroll = 0) {
    // All three axes are written in each frame, so input from the previous call does not carry on.
    InputManager::SetAxis("Mouse X", mouseX);
    InputManager::SetAxis("Mouse Y", mouseY);
    InputManager::SetAxis("Mouse ScrollWheel", scroll);
    rt.Frame(0.02f);
  }

  test::TempFolder profile;  // the profile folder of the store
  Runtime rt;
  Runtime::Scope scope;
  Transform* target = nullptr;
};

TEST_F(FollowCameraControlsTest, StartValuesApplyBeforeTheFirstFrame) {
  auto* controls = CreateControls([](FollowCameraControls& c) {
    c.setStartXRotation(35);
    c.setStartYRotation(-20);
    c.setStartZoomDistance(6);
    // A current angle set this early loses to the start value: 35 is expected below, not 1.
    c.setXRotation(1);
  });
  Frame();
  EXPECT_FLOAT_EQ(controls->xRotation(), 35);
  EXPECT_FLOAT_EQ(controls->yRotation(), -20);
  EXPECT_FLOAT_EQ(controls->zoomDistance(), 6);
  EXPECT_NEAR(glm::length(controls->transform()->position() - target->position()), 6, 1e-4f);
}

// A single frame of input on one axis. Where `limit` is false, min and max are just zeros and must
// have no effect.
struct AngleCase {
  const char* name;
  bool pitch;  // else yaw
  float start;
  float axis;  // Mouse Y for pitch (subtracted), Mouse X for yaw (added), × speed 5
  bool limit;
  float min;
  float max;
  float expected;
};
// Lets googletest show the name of a case in its messages instead of its raw bytes.
void PrintTo(const AngleCase& c, std::ostream* os) { *os << c.name; }

class ClampAngleTest : public FollowCameraControlsTest, public ::testing::WithParamInterface<AngleCase> {};

// Examples: pitch 358 with axis -0.6 becomes 358 + 3 = 361 and wraps to 1, while axis -0.4 gives
// exactly 360, which stays. Pitch 70 with axis -4 becomes 90 and is cut to 80. Yaw 0 with axis -3
// becomes -15 and is cut to -5.
TEST_P(ClampAngleTest, WrapsOncePastAFullTurnThenClamps) {
  const AngleCase& c = GetParam();
  auto* controls = CreateControls([&](FollowCameraControls& f) {
    if (c.pitch) {
      f.setStartXRotation(c.start);
      f.setLimitXRotation(c.limit);
      f.setMinXRotation(c.min);
      f.setMaxXRotation(c.max);
    } else {
      f.setStartYRotation(c.start);
      f.setLimitYRotation(c.limit);
      f.setMinYRotation(c.min);
      f.setMaxYRotation(c.max);
    }
  });
  if (c.pitch) {
    Frame(0, c.axis);
  } else {
    Frame(c.axis, 0);
  }
  EXPECT_NEAR(c.pitch ? controls->xRotation() : controls->yRotation(), c.expected, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, ClampAngleTest,
    ::testing::Values(AngleCase{"PitchWrapsAt361", true, 358, -0.6f, false, 0, 0, 1},
                      AngleCase{"PitchWrapsBelowMinus360", true, -358, 0.6f, false, 0, 0, -1},
                      AngleCase{"PitchExactly360Stays", true, 358, -0.4f, false, 0, 0, 360},
                      AngleCase{"PitchClampedToMax", true, 70, -4, true, -10, 80, 80},
                      AngleCase{"PitchClampedToMin", true, 0, 4, true, -10, 80, -10},
                      AngleCase{"YawWrapsAt361", false, 359, 0.4f, false, 0, 0, 1},
                      AngleCase{"YawClampedToMin", false, 0, -3, true, -5, 5, -5}),
    [](const auto& info) { return std::string(info.param.name); });

// 0.2 × 5 turns the yaw by 1, and 0.4 × 5 is subtracted from the pitch, giving -2. Two frames
// without input must not add to either.
TEST_F(FollowCameraControlsTest, WithoutSmoothingAnglesMoveOnlyInFramesWithInput) {
  auto* controls = CreateControls();
  Frame(0.2f, 0.4f);
  EXPECT_FLOAT_EQ(controls->yRotation(), 1);
  EXPECT_FLOAT_EQ(controls->xRotation(), -2);
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(controls->yRotation(), 1);
  EXPECT_FLOAT_EQ(controls->xRotation(), -2);
  EXPECT_EQ(controls->XRotationVelocity(), 0);
}

// The first frame turns by 1, the next ones by 0.8, then 0.64 and so on, so the yaw runs 1, 1.8,
// 2.44 and closes in on 5.
TEST_F(FollowCameraControlsTest, WithSmoothingTheTurnCoastsAndDies) {
  auto* controls = CreateControls([](FollowCameraControls& c) {
    c.setSmoothRotateY(true);
    c.setRotateYSmoothing(10);  // keeps 80 % of the velocity per 0.02 s frame
  });
  Frame(0.2f);
  EXPECT_FLOAT_EQ(controls->yRotation(), 1);
  Frame();
  EXPECT_NEAR(controls->yRotation(), 1.8f, 1e-4f);
  // After 200 frames what is left of the velocity, 0.8 to the power of 200, is far below both
  // tolerances.
  for (int i = 0; i < 200; ++i) Frame();
  EXPECT_NEAR(controls->yRotation(), 5, 1e-2f);  // 1 / (1 - 0.8)
  EXPECT_NEAR(controls->YRotationVelocity(), 0, 1e-4f);
}

// All three axes get input. Yaw turns through its own switch although the general one is off;
// pitch and zoom have nothing that enables them and keep their start values.
TEST_F(FollowCameraControlsTest, AxesOnlyTurnWhatIsEnabled) {
  auto* controls = CreateControls([](FollowCameraControls& c) {
    c.setUpdateRotation(false);
    c.setUpdateRotationY(true);
    c.setUpdateZoom(false);
  });
  Frame(0.2f, 0.4f, 1);
  EXPECT_FLOAT_EQ(controls->yRotation(), 1);
  EXPECT_FLOAT_EQ(controls->xRotation(), 0);
  EXPECT_FLOAT_EQ(controls->zoomDistance(), 10);
}

// The steps are 10 + 1 = 11, then 11 + 5 = 16 cut to 12, then 12 - 25 = -13 raised to 4.
TEST_F(FollowCameraControlsTest, PositiveScrollMovesAwayWithinTheLimits) {
  auto* controls = CreateControls([](FollowCameraControls& c) {
    c.setLimitZoomDistance(true);
    c.setMinZoomDistance(4);
    c.setMaxZoomDistance(12);
  });
  Frame(0, 0, 0.2f);
  EXPECT_FLOAT_EQ(controls->zoomDistance(), 11);
  EXPECT_NEAR(glm::length(controls->transform()->position() - target->position()), 11, 1e-4f);
  Frame(0, 0, 1);
  EXPECT_FLOAT_EQ(controls->zoomDistance(), 12);
  Frame(0, 0, -5);
  EXPECT_FLOAT_EQ(controls->zoomDistance(), 4);
}

// An entry's key is the prefix, an underscore and the value's name. The entries are stored before
// the controls exist, and yaw is left out on purpose to show that each value falls back on its
// own.
TEST_F(FollowCameraControlsTest, SavedEntriesOverrideTheStartValues) {
  PlayerPrefs::SetFloat("MATCH_XRotation", 42);
  PlayerPrefs::SetFloat("MATCH_ZoomDistance", 7);
  auto* controls = CreateControls([](FollowCameraControls& c) {
    c.setIsSaveCamera(true);
    c.setSavePrefsPrefix("MATCH");
    c.setStartXRotation(10);
    c.setStartYRotation(15);
  });
  Frame();
  EXPECT_FLOAT_EQ(controls->xRotation(), 42);
  EXPECT_FLOAT_EQ(controls->yRotation(), 15);  // no entry: the start value
  EXPECT_FLOAT_EQ(controls->zoomDistance(), 7);
}

TEST_F(FollowCameraControlsTest, EntriesAreIgnoredWithoutIsSaveCamera) {
  PlayerPrefs::SetFloat("GAMEPLAY_XRotation", 42);
  auto* controls = CreateControls([](FollowCameraControls& c) { c.setStartXRotation(10); });
  Frame(0, 0.2f);
  EXPECT_FLOAT_EQ(controls->xRotation(), 9);
  // Saving happens at the start of a frame, so only this second frame could write the 9 over the
  // stored 42.
  Frame();
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("GAMEPLAY_XRotation"), 42);  // not written either
}

TEST_F(FollowCameraControlsTest, SavedValuesCarryOverToTheNextRun) {
  auto* controls = CreateControls([](FollowCameraControls& c) {
    c.setIsSaveCamera(true);
    c.setStartXRotation(30);
  });
  Frame(0.5f, 0.2f, 0.4f);
  Frame();  // written at the start of each frame, before the frame's changes
  EXPECT_FLOAT_EQ(controls->yRotation(), 2.5f);

  // A second runtime on the same profile folder, with its own scope, so the values can reach it
  // only through the store. The first runtime is still alive, so the test does not depend on
  // saving at shutdown.
  Runtime next{RuntimeOptions{.seed = 2, .profileDir = profile.path()}};
  Runtime::Scope nextScope{next};
  GameObject* cameraObject = GameObject::Create("MainCamera");
  cameraObject->AddComponent<Camera>();
  auto* restored = cameraObject->AddComponentWith<FollowCameraControls>([](FollowCameraControls& c) {
    c.setIsSaveCamera(true);
    c.setStartXRotation(30);
  });
  next.Frame(0.02f);
  // The pitch was 30 - 0.2 × 5 = 29 when saved; a result of 30 would mean the start value had won.
  EXPECT_FLOAT_EQ(restored->xRotation(), 29);
  EXPECT_FLOAT_EQ(restored->yRotation(), 2.5f);
  EXPECT_FLOAT_EQ(restored->zoomDistance(), 12);  // 10 + 0.4 × 5, over its start value 0
}

// Aim assist: the camera at (0, 0, -10) looks along +z at the target at the origin; a ball on
// layer 9 sits to the right of the view line.
class AimAssistTest : public FollowCameraControlsTest {
 protected:
  // The ball covers x = 0.2 to 2.2 and so misses the view line at x = 0 by 0.2. A bare ray would
  // pass it; the assist has to search with some width.
  void SetUp() override {
    ball = GameObject::Create("Enemy");
    ball->setLayer(9);
    ball->transform()->setPosition({1.2f, 0, 0});
    ball->AddComponent<SphereCollider>()->setRadius(1);
  }
  FollowCameraControls* CreateAssisted(float angleLimit = 360) {
    return CreateControls([&](FollowCameraControls& c) {
      c.setEnableAimAssist(true);
      c.setAimAssistLayerMask(1 << 9);
      c.setAimAssistAngleLessThan(angleLimit);
    });
  }
  GameObject* ball = nullptr;
};

// Refuses the ball as an aim target and counts how often it is asked. Being a component, it is
// destroyed together with its object.
struct Veto : Component, IAimAssistAvoidanceListener {
  int asked = 0;
  bool AvoidAimAssist(const RaycastHit& hit) override {
    ++asked;
    return hit.collider && hit.collider->gameObject()->name() == "Enemy";
  }
};

TEST_F(AimAssistTest, TurnsTowardsTheHitAtALimitedSpeed) {
  auto* controls = CreateAssisted();
  Frame();
  // Yaw to the ball's centre is atan(1.2 / 10) = 6.8°; 10° per second over 0.02 s is 0.2°.
  EXPECT_NEAR(controls->yRotation(), 0.2f, 1e-4f);
  EXPECT_NEAR(controls->xRotation(), 0, 1e-4f);  // already level with the ball
  ASSERT_TRUE(controls->aimAssistCastHit().has_value());
  EXPECT_EQ(controls->aimAssistCastHit()->collider->gameObject(), ball);
  Frame();
  EXPECT_NEAR(controls->yRotation(), 0.4f, 1e-4f);
}

// Three ways to lose a hit: no layer to look at, an angle limit of 90 where 360 lets the ball
// through, and a listener that refuses it. In each case the yaw stays at 0 and no hit is kept.
TEST_F(AimAssistTest, SkippedHitsLeaveTheCameraAlone) {
  struct Case {
    const char* name;
    int mask;
    float angleLimit;
    bool veto;
  };
  for (Case c : {Case{"NoLayers", 0, 360, false}, Case{"WideAngle", 1 << 9, 90, false},
                 Case{"Vetoed", 1 << 9, 360, true}}) {
    SCOPED_TRACE(c.name);
    auto* controls = CreateAssisted(c.angleLimit);
    controls->setAimAssistLayerMask(c.mask);
    Veto* veto = c.veto ? controls->gameObject()->AddComponent<Veto>() : nullptr;
    if (veto) controls->SetAimAssistAvoidanceListener(veto);
    Frame();
    EXPECT_FLOAT_EQ(controls->yRotation(), 0);
    EXPECT_FALSE(controls->aimAssistCastHit().has_value());
    // Having been asked shows that the ball was found and then refused, not simply missed.
    if (veto) {
      EXPECT_GT(veto->asked, 0);
    }
    // The cases share one runtime, so this camera and target have to go before the next case
    // creates its own; the ball stays.
    DestroyImmediate(controls->gameObject());
    DestroyImmediate(target->gameObject());
  }
}

// The first frame shows that the veto works while its object lives. Once that is destroyed, the
// getter answers null and the next frame turns by the usual 0.2°.
TEST_F(AimAssistTest, DestroyedListenerCountsAsNone) {
  auto* controls = CreateAssisted();
  Veto* veto = GameObject::Create("Rules")->AddComponent<Veto>();
  controls->SetAimAssistAvoidanceListener(veto);
  Frame();
  EXPECT_FLOAT_EQ(controls->yRotation(), 0);

  DestroyImmediate(veto->gameObject());
  EXPECT_EQ(controls->AimAssistAvoidanceListener(), nullptr);
  Frame();
  EXPECT_NEAR(controls->yRotation(), 0.2f, 1e-4f);
}

// The ball is in its place as in the other tests, but nothing switches the assist on, so the yaw
// must not move.
TEST_F(AimAssistTest, OffByDefault) {
  auto* controls = CreateControls();
  Frame();
  EXPECT_FLOAT_EQ(controls->yRotation(), 0);
}

}  // namespace
}  // namespace gb
