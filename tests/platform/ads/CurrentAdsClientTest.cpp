/*
 * Covers how a runtime holds its current ads client: it starts with a simulated one, accepts a
 * replacement, and pumps whichever is current once a frame. Current and SetCurrent name no
 * runtime, so they act on the one whose scope is open, and two runtimes do not share a client.
 * Callbacks arrive from the pump, which is why the tests run frames before reading the listener.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ads/AdsClient.h"
#include "platform/ads/SimulatedAdsProvider.h"
#include "platform/engine/Runtime.h"
#include "tests/platform/ads/RecordingListener.h"

namespace gb {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(CurrentAdsClientTest, DefaultsToASimulatedProviderPumpedEveryFrameOnUnscaledTime) {
  Runtime runtime;
  Runtime::Scope scope(runtime);
  auto* simulated = dynamic_cast<SimulatedAdsProvider*>(&AdsClient::Current());
  ASSERT_NE(simulated, nullptr);
  EXPECT_EQ(&AdsClient::Current(), simulated);

  test::RecordingListener listener;
  simulated->AddListener(&listener);
  simulated->setReadyDelay(0.5);
  simulated->setPlacements({"rewardedVideo"});
  runtime.clock().timeScale = 0;  // a paused game still gets its ads
  AdsClient::Current().Initialize("game", true);
  // Four frames make 0.4 s, short of the 0.5 s delay. The next one brings it to 0.51 s, a little
  // past the limit so that float rounding cannot decide the result.
  runtime.Frames(4, 0.1f);
  EXPECT_FALSE(AdsClient::Current().IsReady("rewardedVideo"));
  runtime.Frame(0.11f);
  EXPECT_THAT(listener.Take(), ElementsAre("ready rewardedVideo"));

  AdsClient::Current().Show("rewardedVideo");
  EXPECT_THAT(listener.lines, IsEmpty());
  // No show duration is set, so the start and the finish are both delivered in this one frame.
  runtime.Frame(0.1f);
  EXPECT_THAT(listener.Take(),
              ElementsAre("start rewardedVideo", "finish rewardedVideo Finished"));
  // The listener is destroyed before the runtime that holds the client, so it has to leave first.
  simulated->RemoveListener(&listener);
}

// A client that counts how often the runtime pumps it.
class CountingClient : public AdsClient {
 public:
  void Initialize(const std::string&, bool) override { initialized = true; }
  bool isInitialized() const override { return initialized; }
  bool IsReady(const std::string&) const override { return false; }
  void Show(const std::string&) override {}
  void Pump() override { ++pumps; }

  bool initialized = false;
  int pumps = 0;
};

TEST(CurrentAdsClientTest, AReplacementClientIsCurrentAndPumpedEachFrame) {
  Runtime runtime;
  Runtime::Scope scope(runtime);
  AdsClient::Current();  // the default exists first and is replaced
  auto owned = std::make_unique<CountingClient>();
  // Taken before the move, because the unique_ptr is empty once SetCurrent has the client.
  CountingClient* client = owned.get();
  AdsClient::SetCurrent(std::move(owned));
  EXPECT_EQ(&AdsClient::Current(), client);
  runtime.Frames(3, 0.02f);
  EXPECT_EQ(client->pumps, 3);
}

TEST(CurrentAdsClientTest, EachRuntimeHasItsOwnClient) {
  Runtime first;
  Runtime second;
  AdsClient* a = nullptr;
  AdsClient* b = nullptr;
  {
    Runtime::Scope scope(first);
    a = &AdsClient::Current();
    a->Initialize("first-game", true);
  }
  {
    Runtime::Scope scope(second);
    b = &AdsClient::Current();
  }
  // Both runtimes are still alive here, so the two addresses belong to clients that exist at the
  // same time.
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->isInitialized());
  EXPECT_FALSE(b->isInitialized());
}

}  // namespace
}  // namespace gb
