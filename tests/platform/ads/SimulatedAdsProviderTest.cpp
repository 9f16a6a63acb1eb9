/*
 * Tests the simulated ads provider directly, with a clock the tests move and pumps they call
 * themselves. Readiness follows from the clock alone, while notifications wait for Pump, so moving
 * the time, asking IsReady and pumping are separate steps. A placement goes from loading to ready
 * to shown and then loads again; a show that cannot be served reports an error and a Failed finish
 * instead of a start. The later tests change the listeners or start a show from inside a
 * notification.
 */
#include "platform/ads/SimulatedAdsProvider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/ads/RecordingListener.h"

namespace gb {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::StartsWith;

class SimulatedAdsProviderTest : public ::testing::Test {
 protected:
  SimulatedAdsProviderTest() {
    ads.setReadyDelay(1.0);
    ads.AddListener(&listener);
  }
  ~SimulatedAdsProviderTest() override { ads.RemoveListener(&listener); }

  // Initialises and waits until every placement is ready.
  void StartReady(bool testMode) {
    ads.Initialize("game-1", testMode);
    now += 1.0;
    ads.Pump();
    listener.Take();
  }

  double now = 10.0;
  // The clock reads now, so now has to be declared, and thereby initialised, before the provider.
  SimulatedAdsProvider ads{[this] { return now; }};
  test::RecordingListener listener;
};

TEST_F(SimulatedAdsProviderTest, PlacementsBecomeReadyAfterTheDelayAndAreAnnounced) {
  ads.setPlacements({"rewardedVideo", "respawn"});
  EXPECT_FALSE(ads.IsReady("rewardedVideo"));
  ads.Initialize("game-1", true);
  EXPECT_TRUE(ads.isInitialized());
  EXPECT_EQ(ads.gameId(), "game-1");

  now += 0.9;
  ads.Pump();
  EXPECT_FALSE(ads.IsReady("rewardedVideo"));
  EXPECT_THAT(listener.Take(), IsEmpty());

  // This completes the 1 s delay. IsReady turns true before the pump, since it does not depend on
  // the announcement.
  now += 0.1;
  EXPECT_TRUE(ads.IsReady("rewardedVideo"));
  EXPECT_TRUE(ads.IsReady("never announced"));  // every placement is served
  ads.Pump();
  // The announcements come in the order the placements were set, and the second pump shows that
  // they come once.
  EXPECT_THAT(listener.Take(), ElementsAre("ready rewardedVideo", "ready respawn"));
  ads.Pump();
  EXPECT_THAT(listener.Take(), IsEmpty());
}

TEST_F(SimulatedAdsProviderTest, ShowDeliversStartAndResultOnALaterPump) {
  StartReady(true);
  // Show only records the request. A caller may thus finish its own work before a listener hears
  // of the ad.
  ads.Show("rewardedVideo");
  EXPECT_THAT(listener.lines, IsEmpty());
  EXPECT_TRUE(ads.isShowing());
  ads.Pump();
  EXPECT_THAT(listener.Take(), ElementsAre("start rewardedVideo", "finish rewardedVideo Finished"));
  EXPECT_FALSE(ads.isShowing());
}

TEST_F(SimulatedAdsProviderTest, ResultIsTheOutcomeOutsideTestModeAndFinishedInTestMode) {
  struct Case {
    bool testMode;
    AdsShowResult outcome;
    const char* finish;
  };
  const Case cases[] = {
      {false, AdsShowResult::Finished, "finish p Finished"},
      {false, AdsShowResult::Skipped, "finish p Skipped"},
      {false, AdsShowResult::Failed, "finish p Failed"},
      {true, AdsShowResult::Skipped, "finish p Finished"},
      {true, AdsShowResult::Failed, "finish p Finished"},
  };
  // The first three cases pass the configured outcome through; the last two show test mode
  // replacing Skipped and Failed with Finished.
  for (const auto& c : cases) {
    double clock = 0;
    SimulatedAdsProvider provider([&] { return clock; });
    test::RecordingListener recorder;
    provider.AddListener(&recorder);
    // With no delay the placement is ready as soon as Initialize returns, so the clock can stay at
    // 0.
    provider.setReadyDelay(0);
    provider.setOutcome(c.outcome);
    provider.Initialize("g", c.testMode);
    provider.Show("p");
    provider.Pump();
    EXPECT_THAT(recorder.lines, ElementsAre("start p", c.finish)) << c.testMode;
    provider.RemoveListener(&recorder);
  }
}

TEST_F(SimulatedAdsProviderTest, AnAdLastsItsDurationAndBlocksOtherShows) {
  StartReady(false);
  ads.setShowDuration(5.0);
  ads.Show("a");
  ads.Pump();
  EXPECT_THAT(listener.Take(), ElementsAre("start a"));
  // The placement b has loaded, but while one ad shows no other counts as ready.
  EXPECT_FALSE(ads.IsReady("b"));

  // The refusal is queued like a result and arrives with the next pump. At 4.9 s the first ad is
  // still running, so the two lines are about b alone.
  ads.Show("b");
  now += 4.9;
  ads.Pump();
  auto lines = listener.Take();
  ASSERT_THAT(lines, SizeIs(2));
  EXPECT_THAT(lines[0], AllOf(StartsWith("error "), HasSubstr("'b'"), HasSubstr("another ad")));
  EXPECT_EQ(lines[1], "finish b Failed");
  EXPECT_TRUE(ads.isShowing());  // refusing b did not end a

  // The full 5 s since Show have passed, which ends a and frees b at once, with no new loading
  // time for b.
  now += 0.1;
  ads.Pump();
  EXPECT_THAT(listener.Take(), ElementsAre("finish a Finished"));
  EXPECT_TRUE(ads.IsReady("b"));
}

TEST_F(SimulatedAdsProviderTest, AShownPlacementLoadsItsNextAdAndIsAnnouncedAgain) {
  StartReady(true);
  ads.Show("a");
  ads.Pump();
  listener.Take();
  // Showing a used up its ad and started a new 1 s load, while b keeps the one it has.
  EXPECT_FALSE(ads.IsReady("a"));
  EXPECT_TRUE(ads.IsReady("b"));

  ads.Show("a");  // still loading
  now += 0.5;
  ads.Pump();
  auto lines = listener.Take();
  ASSERT_THAT(lines, SizeIs(2));
  EXPECT_THAT(lines[0], AllOf(StartsWith("error "), HasSubstr("not ready")));
  EXPECT_EQ(lines[1], "finish a Failed");

  // Half a second before and half here complete the 1 s load, so the refused show in between did
  // not restart it.
  now += 0.5;
  ads.Pump();
  EXPECT_THAT(listener.Take(), ElementsAre("ready a"));
  EXPECT_TRUE(ads.IsReady("a"));
}

TEST_F(SimulatedAdsProviderTest, ShowingBeforeInitialisationOrReadinessReportsFailed) {
  ads.Show("early");
  ads.Pump();
  auto lines = listener.Take();
  ASSERT_THAT(lines, SizeIs(2));
  EXPECT_THAT(lines[0], HasSubstr("not initialised"));
  EXPECT_EQ(lines[1], "finish early Failed");

  ads.Initialize("game-1", true);
  // Initialised now, but the clock has not moved since, so the 1 s delay is still ahead and the
  // error is a different one.
  ads.Show("p");
  ads.Pump();
  lines = listener.Take();
  ASSERT_THAT(lines, SizeIs(2));
  EXPECT_THAT(lines[0], HasSubstr("not ready"));
  EXPECT_EQ(lines[1], "finish p Failed");
}

TEST_F(SimulatedAdsProviderTest, AnEmptyGameIdIsAnErrorAndLeavesTheClientUninitialised) {
  ads.Initialize("", true);
  EXPECT_FALSE(ads.isInitialized());
  ads.Pump();
  auto lines = listener.Take();
  ASSERT_THAT(lines, SizeIs(1));
  EXPECT_THAT(lines[0], HasSubstr("game id"));
  // The delay starts with a successful initialisation, so time passing after the failed one makes
  // nothing ready.
  now += 5;
  EXPECT_FALSE(ads.IsReady("p"));

  ads.Initialize("game-2", false);  // a later proper initialisation still works
  now += 1;
  EXPECT_TRUE(ads.IsReady("p"));
}

// Removes itself from the client at its first notification.
class LeavingListener : public AdsListener {
 public:
  explicit LeavingListener(AdsClient& client) : _client(client) {}
  void OnAdFinished(const std::string&, AdsShowResult) override {
    ++calls;
    // This runs while the client is going through its listeners, so the client has to cope with
    // its list changing under it.
    _client.RemoveListener(this);
  }
  int calls = 0;

 private:
  AdsClient& _client;
};

TEST_F(SimulatedAdsProviderTest, ListenersCanLeaveAtAnyTime) {
  StartReady(true);
  LeavingListener leaving(ads);
  test::RecordingListener removed;
  ads.AddListener(&leaving);
  ads.AddListener(&removed);
  ads.AddListener(&leaving);  // a second registration is ignored
  // Removed before the show, so its record must stay empty.
  ads.RemoveListener(&removed);

  ads.Show("a");
  ads.Pump();
  // One call shows that the duplicate registration did not add a second delivery in the same pump.
  EXPECT_EQ(leaving.calls, 1);
  EXPECT_THAT(removed.lines, IsEmpty());
  // The fixture's listener still gets both lines, so a neighbour leaving in mid-notification does
  // not cost it any.
  EXPECT_THAT(listener.Take(), ElementsAre("start a", "finish a Finished"));

  ads.Show("b");
  ads.Pump();
  EXPECT_EQ(leaving.calls, 1);
  EXPECT_THAT(listener.Take(), ElementsAre("start b", "finish b Finished"));
}

// Shows the next placement from inside the finish notification of the previous one.
class ChainingListener : public AdsListener {
 public:
  explicit ChainingListener(AdsClient& client) : _client(client) {}
  void OnAdFinished(const std::string& placementId, AdsShowResult) override {
    // The check on the name ends the chain; without it the finish of the second ad would request
    // another one.
    if (placementId == "first") _client.Show("second");
  }

 private:
  AdsClient& _client;
};

TEST_F(SimulatedAdsProviderTest, AShowFromANotificationIsDeliveredOnTheNextPump) {
  StartReady(true);
  ChainingListener chaining(ads);
  ads.AddListener(&chaining);
  ads.Show("first");
  ads.Pump();
  // The second show is accepted because the first ad is already over when its finish is reported,
  // but its lines wait for another pump, which keeps a chain from running on inside one.
  EXPECT_THAT(listener.Take(), ElementsAre("start first", "finish first Finished"));
  ads.Pump();
  EXPECT_THAT(listener.Take(), ElementsAre("start second", "finish second Finished"));
  // The listener is local to the test and the provider is not, so it must leave before it goes out
  // of scope.
  ads.RemoveListener(&chaining);
}

}  // namespace
}  // namespace gb
