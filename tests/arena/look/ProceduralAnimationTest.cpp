/*
 * Drives the animation component frame by frame through the parameters of an Animator and checks
 * the poses it produces. The Animator sits on a parent object and the animation on its child, so
 * parameters set on the parent must find their way down. The component keeps state between frames,
 * such as the time since a break, which is why the number and length of frames before a change
 * matter. Checks on swinging values take the largest over many frames, since a single frame may
 * fall anywhere in the cycle.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "arena/look/PoseCurves.h"
#include "arena/look/ProceduralAnimation.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/model/Animator.h"

namespace gb {
namespace {

class AnimatedModelTest : public ::testing::Test {
 protected:
  // Turns off the echo but not the record: the limb test still reads its warning from the log's
  // recent entries.
  AnimatedModelTest() { rt.log().setEcho(false); }

  // An object with an Animator whose child model carries the animation, as characters are built.
  ProceduralAnimation* Model(ProceduralAnimation::Style style, Animator** animatorOut) {
    GameObject* root = GameObject::Create("Entity");
    *animatorOut = root->AddComponent<Animator>();
    GameObject* model = GameObject::Create("Model", root->transform());
    return model->AddComponentWith<ProceduralAnimation>([&](ProceduralAnimation& a) { a.style = style; });
  }

  Runtime rt{RuntimeOptions{.seed = 7}};
  Runtime::Scope scope{rt};
};

TEST_F(AnimatedModelTest, BrickShrinksAwayWhenBrokenAndGrowsBack) {
  Animator* animator = nullptr;
  ProceduralAnimation* brick = Model(ProceduralAnimation::Style::Brick, &animator);
  // These frames let the component see the brick whole. Without them the break would count as
  // already over, as the next test shows, and the shrinking would be skipped.
  rt.Frames(3, 0.05f);
  EXPECT_EQ(brick->pose().scale, Vec3(1));

  animator->SetBool("IsDead", true);
  rt.Frame(0.05f);
  EXPECT_GT(brick->pose().scale.x, 0.5f) << "the break starts where the brick stood";
  // Ten frames of 0.05 are half a second, enough for the break to finish.
  rt.Frames(10, 0.05f);
  EXPECT_EQ(brick->pose().scale, Vec3(0));

  animator->SetBool("IsDead", false);
  rt.Frame(0.05f);
  // Growing back starts small, so one frame in the brick must still be under half its size.
  EXPECT_LT(brick->pose().scale.x, 0.5f);
  rt.Frames(10, 0.05f);
  EXPECT_EQ(brick->pose().scale, Vec3(1));
}

TEST_F(AnimatedModelTest, ModelAlreadyBrokenWhenFirstSeenShowsItsEndPose) {
  Animator* animator = nullptr;
  ProceduralAnimation* brick = Model(ProceduralAnimation::Style::Brick, &animator);
  // Set before the first frame, so the component has no earlier state to move from and must go
  // straight to the end pose.
  animator->SetBool("IsDead", true);
  rt.Frame(0.02f);
  EXPECT_EQ(brick->pose().scale, Vec3(0));

  // Overwrites the animator pointer as well: the calls below act on the new character, not on the
  // brick.
  ProceduralAnimation* body = Model(ProceduralAnimation::Style::Character, &animator);
  animator->SetBool("IsDead", true);
  rt.Frame(0.02f);
  EXPECT_NEAR(body->pose().scale.y, PoseCurves::kDeadScale, 1e-5f);
}

TEST_F(AnimatedModelTest, CharacterFollowsItsParameters) {
  Animator* animator = nullptr;
  ProceduralAnimation* body = Model(ProceduralAnimation::Style::Character, &animator);
  animator->SetBool("IsGround", true);
  animator->SetFloat("MoveSpeed", 5);
  float highest = 0;
  for (int i = 0; i < 30; ++i) {
    rt.Frame(0.02f);
    highest = std::max(highest, body->pose().offset.y);
  }
  EXPECT_GT(highest, PoseCurves::kMaxBob * 0.5f) << "walking bobs the body";

  animator->SetBool("IsGround", false);
  animator->SetFloat("JumpSpeed", 6);
  rt.Frame(0.02f);
  EXPECT_GT(body->pose().scale.y, 1.05f);

  animator->SetBool("IsDead", true);
  // 1.2 seconds, enough to complete the fall. The character is still marked as airborne with a
  // jump speed of 6, and death has to override both.
  rt.Frames(60, 0.02f);
  EXPECT_NEAR(glm::degrees(glm::angle(body->pose().rotation)), 90.0f, 0.1f);
}

TEST_F(AnimatedModelTest, NamedLimbsSwingAndMissingOnesAreReportedOnce) {
  Animator* animator = nullptr;
  ProceduralAnimation* body = Model(ProceduralAnimation::Style::Character, &animator);
  GameObject* torso = GameObject::Create("Torso", body->transform());
  GameObject* arm = GameObject::Create("Arm", torso->transform());
  // Paths start below the model object. Torso/Arm exists and Leg does not, and the list is filled
  // in before the first frame runs.
  body->limbs = {{"Torso/Arm", 40, false}, {"Leg", 40, true}};
  animator->SetBool("IsGround", true);
  animator->SetFloat("MoveSpeed", 6);
  float widest = 0;
  for (int i = 0; i < 40; ++i) {
    rt.Frame(0.01f);
    // The missing limb gets no entry, so the arm is the sole pose. The assertion protects the
    // indexing below.
    ASSERT_EQ(body->limbPoses().size(), 1u);
    EXPECT_EQ(body->limbPoses()[0].node.get(), arm->transform());
    widest = std::max(widest, glm::degrees(glm::angle(body->limbPoses()[0].rotation)));
  }
  EXPECT_GT(widest, 30.0f);
  // The swing may reach the limb's 40 degrees but not pass them; the extra 0.01 is for rounding.
  EXPECT_LE(widest, 40.01f);
  int warnings = 0;
  for (const auto& entry : rt.log().recent()) {
    if (entry.level == LogLevel::Warning && entry.text.find("no limb \"Leg\"") != std::string::npos) ++warnings;
  }
  // Forty frames ran with the leg missing, and just one warning may come of it.
  EXPECT_EQ(warnings, 1);

  animator->SetFloat("MoveSpeed", 0);
  rt.Frame(0.01f);
  EXPECT_NEAR(glm::degrees(glm::angle(body->limbPoses()[0].rotation)), 0.0f, 1e-3f);
}

TEST_F(AnimatedModelTest, BombPulseGrowsOverItsFuse) {
  Animator* animator = nullptr;
  ProceduralAnimation* bomb = Model(ProceduralAnimation::Style::Bomb, &animator);
  // Runs the given frames and returns the strongest highlight among them. Time carries on from
  // call to call, so the order of the three steps below decides which part of the pulse each one
  // sees.
  auto peak = [&](int frames) {
    float most = 0;
    for (int i = 0; i < frames; ++i) {
      rt.Frame(0.01f);
      most = std::max(most, bomb->pose().highlight);
    }
    return most;
  };
  float early = peak(50);  // first half second
  rt.Frames(100, 0.01f);   // to 1.5 s
  float late = peak(50);   // to 2 s
  EXPECT_GT(late, early + 0.3f);
}

}  // namespace
}  // namespace gb
