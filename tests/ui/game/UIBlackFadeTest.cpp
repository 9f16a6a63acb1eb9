/*
 * Steps a UIBlackFade frame by frame and checks the cover's alpha, the finish events, the final
 * state and whether the pointer gets through. In each frame the alpha moves by speed * dt of the
 * distance left, at most all of it, and jumps to the target once it passes a threshold. The
 * fixture numbers the frames, and its listeners store the number at which a fade finishes. Frames
 * must therefore go through Frames() or RunUntil(), since a direct rt.Frame() would put the
 * numbering out.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/game/UIBlackFade.h"

namespace gb {
namespace {

using FadeState = UIBlackFade::FadeState;

class UIBlackFadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    // A widget under the cover, drawn first.
    below = GameObject::Create("Below", canvasObject->transform());
    below->AddComponent<RectTransform>()->StretchToParent();
    below->AddComponent<Image>();
    // Created after Below under the same canvas, so it lies on top and gets the pointer first
    // while it blocks raycasts.
    cover = GameObject::Create("Cover", canvasObject->transform());
    cover->AddComponent<RectTransform>()->StretchToParent();
    cover->AddComponent<Image>();
    group = cover->AddComponent<CanvasGroup>();
    // A value that is neither end of a fade, so the alpha of 1 in the first test must have been
    // set by the fade component.
    group->setAlpha(0.3f);
    fade = GameObject::Create("Fade")->AddComponentWith<UIBlackFade>([&](UIBlackFade& f) {
      f.setBlackFade(group);
      f.onFadeIn.AddListener([this] { fadeInFrames.push_back(frame); });
      f.onFadeOut.AddListener([this] { fadeOutFrames.push_back(frame); });
    });
  }

  // Runs frames of `dt` until `done` or `limit` frames, numbering them from 1.
  template <class Done>
  void RunUntil(Done done, float dt, int limit = 200) {
    // `done` is asked before each frame, so nothing runs if it already holds. Reaching the limit
    // is no failure in itself; callers check the result.
    for (int i = 0; i < limit && !done(); ++i) {
      // Counted before the frame runs, so a listener called during the frame stores that frame's
      // own number.
      ++frame;
      rt.Frame(dt);
    }
  }
  void Frames(int count, float dt) {
    for (int i = 0; i < count; ++i) {
      ++frame;
      rt.Frame(dt);
    }
  }
  // Both widgets fill the canvas, so this point lies on each of them and the hit tells whether the
  // cover lets the pointer through.
  GameObject* HitAtCentre() { return EventSystem::Current().Raycast({640, 360}).gameObject.get(); }

  Runtime rt{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{rt};
  GameObject* below = nullptr;
  GameObject* cover = nullptr;
  CanvasGroup* group = nullptr;
  UIBlackFade* fade = nullptr;
  int frame = 0;
  std::vector<int> fadeInFrames;
  std::vector<int> fadeOutFrames;
};

// Covers fully on creation but does not count that as a fade: the state stays None, and ten idle
// frames raise no event.
TEST_F(UIBlackFadeTest, StartsCoveredWithNoFadeDone) {
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
  EXPECT_EQ(fade->CurrentFadeState(), FadeState::None);
  Frames(10, 1 / 60.0f);
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
  EXPECT_TRUE(fadeInFrames.empty());
  EXPECT_TRUE(fadeOutFrames.empty());
}

// The first alpha follows from speed * dt: fading in at 5 and 60 fps gives 5/60 = 1/12, and fading
// out at 3 gives 1 - 3/60 = 0.95. Frames count from 1, so the result of doneFrame is at index
// doneFrame - 1. In InFast the step is 1/6, with 0.9459 after 16 frames and 0.9549 after 17, so it
// is done in frame 17.
struct FadeCase {
  const char* name;
  bool fadeIn;
  float speed;
  float dt;
  float firstFrameAlpha;  // after the first frame of the fade
  int doneFrame;          // the frame in which the threshold is reached
};
// Lets GoogleTest print the case's name instead of its raw bytes.
void PrintTo(const FadeCase& c, std::ostream* os) { *os << c.name; }

class UIBlackFadeRunTest : public UIBlackFadeTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(UIBlackFadeRunTest, ApproachesTheTargetAndSnapsAtTheThreshold) {
  const FadeCase& c = GetParam();
  if (c.fadeIn) {
    fade->setFadeInSpeed(c.speed);
    fade->FadeIn();
  } else {
    fade->setFadeOutSpeed(c.speed);
    fade->FadeOut();
  }
  std::vector<float> alphas;
  std::vector<bool> blocking;
  // Five frames past the end show that the alpha stays on the target and that the event is not
  // raised again.
  for (int i = 0; i < c.doneFrame + 5; ++i) {
    Frames(1, c.dt);
    alphas.push_back(group->alpha());
    blocking.push_back(group->blocksRaycasts());
  }

  EXPECT_NEAR(alphas[0], c.firstFrameAlpha, 1e-4f);
  // Covers the frames before the finishing one. For the long-frame cases, with doneFrame 1, the
  // loop is empty.
  for (int i = 0; i + 1 < c.doneFrame; ++i) {
    // Strictly between the start and the target, and moving towards the target.
    EXPECT_GT(alphas[i], 0.0f) << "frame " << i + 1;
    EXPECT_LT(alphas[i], 1.0f) << "frame " << i + 1;
    if (i > 0) {
      EXPECT_EQ(c.fadeIn, alphas[i] > alphas[i - 1]) << "frame " << i + 1;
    }
    EXPECT_TRUE(blocking[i]) << "frame " << i + 1;
  }
  float target = c.fadeIn ? 1.0f : 0.0f;
  // Exact equality is right here, because the last step sets the target itself. Moving by a share
  // of the remaining distance alone would only come close to it.
  for (std::size_t i = c.doneFrame - 1; i < alphas.size(); ++i) EXPECT_EQ(alphas[i], target) << "frame " << i + 1;

  const std::vector<int>& done = c.fadeIn ? fadeInFrames : fadeOutFrames;
  const std::vector<int>& other = c.fadeIn ? fadeOutFrames : fadeInFrames;
  EXPECT_EQ(done, std::vector<int>{c.doneFrame});
  EXPECT_TRUE(other.empty());
  EXPECT_EQ(fade->CurrentFadeState(), c.fadeIn ? FadeState::FadeInDone : FadeState::FadeOutDone);
  // Covered: still catches the pointer. Uncovered: lets it through.
  EXPECT_EQ(group->blocksRaycasts(), c.fadeIn);
  EXPECT_FALSE(fade->isFadingIn());
  EXPECT_FALSE(fade->isFadingOut());
}

// At 60 fps: fading in by 1/12 of the way per frame passes 0.95 in frame 35 (0.9476 after 34);
// fading out by 1/20 per frame passes 0.05 in frame 59 (0.0510 after 58).
INSTANTIATE_TEST_SUITE_P(Fades, UIBlackFadeRunTest,
                         ::testing::Values(FadeCase{"In60fps", true, 5, 1 / 60.0f, 1 / 12.0f, 35},
                                           FadeCase{"Out60fps", false, 3, 1 / 60.0f, 0.95f, 59},
                                           FadeCase{"InFast", true, 10, 1 / 60.0f, 1 / 6.0f, 17},
                                           // A long frame clamps the step: done at once, no overshoot.
                                           FadeCase{"InLongFrame", true, 5, 0.5f, 1.0f, 1},
                                           FadeCase{"OutLongFrame", false, 3, 0.5f, 0.0f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// After five frames the alpha is 1 - (11/12)^5, about 0.35. FadeOut() does not go on from there
// but starts at 1, and the fade-in it cut short never raises its event.
TEST_F(UIBlackFadeTest, FadeOutDuringFadeInStartsFromFullCover) {
  fade->FadeIn();
  Frames(5, 1 / 60.0f);
  ASSERT_LT(group->alpha(), 0.5f);

  fade->FadeOut();
  Frames(1, 1 / 60.0f);
  EXPECT_NEAR(group->alpha(), 0.95f, 1e-4f);  // from 1, one step of 1/20

  RunUntil([&] { return !fadeOutFrames.empty(); }, 1 / 60.0f);
  EXPECT_TRUE(fadeInFrames.empty());
  EXPECT_EQ(fadeOutFrames.size(), 1u);
  EXPECT_EQ(fade->CurrentFadeState(), FadeState::FadeOutDone);
}

// Ten frames bring the alpha to about 0.58. The second FadeIn() drops it back to 0, so the next
// frame gives 1/12 again.
TEST_F(UIBlackFadeTest, NewFadeInRestartsFromZero) {
  fade->FadeIn();
  Frames(10, 1 / 60.0f);
  float partway = group->alpha();
  fade->FadeIn();
  Frames(1, 1 / 60.0f);
  EXPECT_LT(group->alpha(), partway);
  EXPECT_NEAR(group->alpha(), 1 / 12.0f, 1e-4f);
}

TEST_F(UIBlackFadeTest, CoverCatchesThePointerUntilTheFadeOutCompletes) {
  // The canvas group of the cover is its raycast filter.
  fade->FadeOut();
  // Even at alpha 0.95 and falling, the cover still blocks. It lets the pointer through only when
  // the fade-out is complete.
  Frames(1, 1 / 60.0f);
  EXPECT_EQ(HitAtCentre(), cover);

  RunUntil([&] { return !fadeOutFrames.empty(); }, 1 / 60.0f);
  EXPECT_EQ(HitAtCentre(), below);

  fade->FadeIn();
  RunUntil([&] { return !fadeInFrames.empty(); }, 1 / 60.0f);
  EXPECT_EQ(HitAtCentre(), cover);
}

// The new fade is requested from inside the event of the one just finished, so that finish must
// not overwrite the request. At these speeds the two take about 35 and 59 frames, well within the
// limit of 200.
TEST_F(UIBlackFadeTest, FadeOutRequestedWhenCoveredRuns) {
  // A screen change: cover, then uncover as soon as the cover is complete.
  fade->onFadeIn.AddListener([this] { fade->FadeOut(); });
  fade->FadeIn();
  RunUntil([&] { return !fadeOutFrames.empty(); }, 1 / 60.0f);

  ASSERT_EQ(fadeInFrames.size(), 1u);
  ASSERT_EQ(fadeOutFrames.size(), 1u);
  EXPECT_GT(fadeOutFrames[0], fadeInFrames[0]);
  EXPECT_EQ(group->alpha(), 0.0f);
}

// With no canvas group set, the fade still keeps its own progress, state and event. The 100 frames
// leave room for the 59 that a fade-out needs at this speed.
TEST_F(UIBlackFadeTest, RunsWithoutACover) {
  auto* bare = GameObject::Create("Bare")->AddComponent<UIBlackFade>();
  int done = 0;
  bare->onFadeOut.AddListener([&] { ++done; });
  bare->FadeOut();
  Frames(100, 1 / 60.0f);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(bare->CurrentFadeState(), FadeState::FadeOutDone);
}

}  // namespace
}  // namespace gb
