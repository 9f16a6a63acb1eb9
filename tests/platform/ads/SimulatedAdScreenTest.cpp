/*
 * Checks the screen that covers the game during a simulated ad: when it shows, what its countdown
 * says, how skipping works and that one screen lasts across scenes. Time for the ads comes from
 * `now`, which the tests move by hand, while frames let the provider and the screen react to it. A
 * test therefore moves the clock first and then runs a frame before looking. The listener's lines
 * show how each ad began and ended.
 */
#include "platform/ads/SimulatedAdScreen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/ads/SimulatedAdsProvider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAutomation.h"
#include "platform/ui/UiScreen.h"
#include "tests/platform/ads/RecordingListener.h"

namespace gb {
namespace {

using ::testing::ElementsAre;

// The current client is a simulated provider on a hand-moved clock whose ads last 5 s and
// would finish; the screen covers the game while one shows.
class SimulatedAdScreenTest : public ::testing::Test {
 protected:
  SimulatedAdScreenTest() {
    rt.log().setEcho(false);
    UiScreen::SetSize(1280, 720);
    // The provider reads the clock through `this`, so a later change of `now` reaches it directly.
    // The raw pointer is taken before SetCurrent receives the ownership.
    auto provider = std::make_unique<SimulatedAdsProvider>([this] { return now; });
    ads = provider.get();
    ads->setReadyDelay(0.5);
    ads->setShowDuration(5.0);
    ads->setOutcome(AdsShowResult::Finished);
    ads->AddListener(&listener);
    AdsClient::SetCurrent(std::move(provider));
    ads->Initialize("game-1", false);
    // One second is past the ready delay of 0.5, so ads can be shown from the next frame on; Take
    // then drops the lines of this set-up and each test starts with an empty list.
    now += 1;
    rt.Frame(0.02f);
    listener.Take();
    screen = GameObject::Create("AdScreen")->AddComponent<SimulatedAdScreen>();
  }
  // Members go in reverse order, the listener before the runtime, so it is taken off the provider
  // while it still exists.
  ~SimulatedAdScreenTest() override { ads->RemoveListener(&listener); }

  Runtime rt{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{rt};
  double now = 0;
  SimulatedAdsProvider* ads = nullptr;
  test::RecordingListener listener;
  SimulatedAdScreen* screen = nullptr;
};

TEST_F(SimulatedAdScreenTest, CoversTheGameWithACountdownWhileAnAdShows) {
  rt.Frame(0.02f);
  EXPECT_FALSE(screen->cover()->activeSelf());
  ads->Show("rewardedVideo");
  now += 1.2;
  rt.Frame(0.02f);
  EXPECT_TRUE(screen->cover()->activeSelf());
  // 5 - 1.2 leaves 3.8 seconds, which the text gives as 4 and not cut down to 3.
  EXPECT_EQ(screen->countdown()->text(), "The ad ends in 4 seconds");
  EXPECT_DOUBLE_EQ(ads->showRemaining(), 3.8);

  // The clock is now at 5.2 seconds into the ad, past its 5.
  now += 4;
  rt.Frame(0.02f);  // the ad ends on its own
  rt.Frame(0.02f);
  EXPECT_FALSE(screen->cover()->activeSelf());
  EXPECT_THAT(listener.Take(), ElementsAre("start rewardedVideo", "finish rewardedVideo Finished"));
}

TEST_F(SimulatedAdScreenTest, SkipEndsTheAdAtOnceAsSkipped) {
  EXPECT_FALSE(ads->Skip());  // nothing showing
  ads->Show("rewardedVideo");
  rt.Frame(0.02f);
  ASSERT_TRUE(screen->cover()->activeSelf());
  GameObject* skip = GameObject::Find(SimulatedAdScreen::kSkipButtonName);
  ASSERT_NE(skip, nullptr);
  // The clock stands still in this test, so only the skip can end the ad, and it overrides the
  // configured outcome Finished.
  ASSERT_TRUE(UiAutomation::Click(skip).ok());
  rt.Frame(0.02f);
  rt.Frame(0.02f);
  EXPECT_FALSE(ads->isShowing());
  EXPECT_FALSE(screen->cover()->activeSelf());
  EXPECT_THAT(listener.Take(), ElementsAre("start rewardedVideo", "finish rewardedVideo Skipped"));
  EXPECT_EQ(ads->showRemaining(), 0);
}

TEST_F(SimulatedAdScreenTest, OneScreenServesEveryScene) {
  EXPECT_EQ(SimulatedAdScreen::Singleton(), screen);
  // The menu scene built again makes a second screen, which leaves the first in charge.
  GameObject::Create("AnotherAdScreen")->AddComponent<SimulatedAdScreen>();
  rt.Frame(0.02f);
  EXPECT_EQ(GameObject::Find("AnotherAdScreen"), nullptr);
  EXPECT_EQ(SimulatedAdScreen::Singleton(), screen);

  rt.scenes().Register("match", [](Scene&) {});
  ASSERT_TRUE(rt.scenes().LoadScene("match"));
  rt.Frame(0.02f);
  rt.Frame(0.02f);
  // The screen has to survive the scene change, as the lines below still use the pointer from the
  // set-up.
  ASSERT_EQ(SimulatedAdScreen::Singleton(), screen);
  ads->Show("rewardedVideo");
  now += 1;
  rt.Frame(0.02f);
  EXPECT_TRUE(screen->cover()->activeInHierarchy());
  EXPECT_EQ(screen->countdown()->text(), "The ad ends in 4 seconds");
}

// A provider of its own on a fresh runtime, headless or windowed, with a configured duration.
TEST(SimulatedAdScreenDurationTest, WindowedAdsLastLongEnoughToBeSeen) {
  struct Case {
    bool headless;
    double configured;
    double expected;
  };
  // A headless runtime keeps the configured duration, even 0; a windowed one turns 0 into 5
  // seconds but leaves 8 alone.
  for (Case c : {Case{true, 0.0, 0.0}, Case{true, 2.0, 2.0}, Case{false, 0.0, 5.0}, Case{false, 8.0, 8.0}}) {
    SCOPED_TRACE(testing::Message() << "headless " << c.headless << ", configured " << c.configured);
    Runtime rt{RuntimeOptions{.headless = c.headless, .seed = 1}};
    Runtime::Scope scope{rt};
    rt.log().setEcho(false);
    double now = 0;
    auto provider = std::make_unique<SimulatedAdsProvider>([&now] { return now; });
    SimulatedAdsProvider* ads = provider.get();
    ads->setShowDuration(c.configured);
    AdsClient::SetCurrent(std::move(provider));
    ads->Initialize("game-1", false);
    GameObject::Create("AdScreen")->AddComponent<SimulatedAdScreen>();
    now += 1;
    rt.Frame(0.02f);
    EXPECT_DOUBLE_EQ(ads->showDuration(), c.expected);
    ads->Show("rewardedVideo");
    rt.Frame(0.02f);
    // An ad of length 0 is already over after this one frame, although the clock has not moved
    // since Show.
    EXPECT_EQ(ads->isShowing(), c.expected > 0);
  }
}

}  // namespace
}  // namespace gb
