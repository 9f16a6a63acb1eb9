/*
 * Checks the way of an ad from the request to the payout, using a simulated provider and a clock
 * that the tests move by hand. A test creates a manager, advances the clock until ads are ready,
 * shows one and pumps the provider so that the result reaches the handler. The handler's result,
 * the coin balance and the recorded calls are then compared. Match rewards and the watch-ads
 * button are tested on the same setup. Nothing waits for real time, so a forgotten Advance leaves
 * an ad unready or its result undelivered.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "monetization/BaseMonetizationSave.h"
#include "monetization/InGameProductData.h"
#include "monetization/MatchReward.h"
#include "monetization/MatchRewardHandler.h"
#include "monetization/MonetizationManager.h"
#include "monetization/UIWatchAdsButton.h"
#include "platform/ads/AdsClient.h"
#include "platform/ads/SimulatedAdsProvider.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "tests/monetization/MonetizationFixture.h"

namespace gb {
namespace {

// A manager whose ads client runs on a hand-moved clock: ads are ready 1 s after start-up and
// end as soon as they are shown.
class AdsFlowTest : public test::MonetizationFixture {
 protected:
  // The provider reads the fixture's clock through the captured pointer, so changing now is enough
  // to move its time. The raw pointer is taken before ownership passes to the ads client, because
  // the unique pointer is empty after the move.
  AdsFlowTest() {
    auto provider = std::make_unique<SimulatedAdsProvider>([this] { return now; });
    provider->setReadyDelay(1.0);
    ads = provider.get();
    AdsClient::SetCurrent(std::move(provider));
    coinReward.currencies = {{"coin", 50}};
    coinReward.randomWeight = 1;
  }

  // Without an argument the manager has no ads rewards, so a test that expects a payout must pass
  // one. Most tests drop the returned pointer and use the manager's static functions.
  MonetizationManager* Manager(std::vector<AdsReward> rewards = {}) {
    GameObject* object = GameObject::Create("Monetization");
    return object->AddComponentWith<MonetizationManager>([&](MonetizationManager& m) {
      m.androidGameId = "test-game";
      m.currencies = DefaultCurrencies();
      m.adsRewards = std::move(rewards);
    });
  }

  // Moves the clock past the ready delay and delivers what is due.
  void Advance(double seconds = 2.0) {
    // Advance(0) leaves the time as it is and just delivers results already due, which is enough
    // for an ad that ends at once. The default of 2 s passes the 1 s ready delay.
    now += seconds;
    ads->Pump();
  }

  std::int32_t Coins() { return MonetizationManager::Save()->GetCurrency("coin"); }

  // Shared by every provider a test installs: it runs on when a provider is replaced and does not
  // start again at 0.
  double now = 0;
  SimulatedAdsProvider* ads = nullptr;
  AdsReward coinReward;
};

TEST_F(AdsFlowTest, ClientResultsConvertBothWays) {
  struct Case {
    AdsShowResult client;
    RemakeShowResult remade;
  };
  for (Case c : {Case{AdsShowResult::Finished, RemakeShowResult::Finished},
                 Case{AdsShowResult::Skipped, RemakeShowResult::Skipped},
                 Case{AdsShowResult::Failed, RemakeShowResult::Failed}}) {
    EXPECT_EQ(MonetizationManager::ConvertToRemakeShowResult(c.client), c.remade);
    EXPECT_EQ(MonetizationManager::ConvertToAdsShowResult(c.remade), c.client);
  }
  // The client has no value for "not ready", so it becomes Failed. That conversion loses
  // information: turning it back gives Failed, not NotReady.
  EXPECT_EQ(MonetizationManager::ConvertToAdsShowResult(RemakeShowResult::NotReady), AdsShowResult::Failed);
}

TEST_F(AdsFlowTest, AdNotReadyAnswersNotReadyAtOnceAndAReadyOneAnswersWhenItEnds) {
  Manager();
  std::vector<RemakeShowResult> results;
  MonetizationManager::ShowAd("interstitial", [&](RemakeShowResult r) { results.push_back(r); });
  // The clock has not moved, so the ad is unready, and the handler has already run by the time
  // ShowAd returns.
  ASSERT_EQ(results, std::vector<RemakeShowResult>{RemakeShowResult::NotReady});

  Advance();
  ASSERT_TRUE(MonetizationManager::IsAdsReady("interstitial"));
  MonetizationManager::ShowAd("interstitial", [&](RemakeShowResult r) { results.push_back(r); });
  EXPECT_EQ(results.size(), 1u);  // the result comes through the listener later
  Advance(0);
  EXPECT_EQ(results.back(), RemakeShowResult::Finished);
  EXPECT_EQ(results.size(), 2u);
}

TEST_F(AdsFlowTest, OverrideActionsStandInForTheAdOfTheirPlacementOnly) {
  MonetizationManager* manager = Manager();
  // Sized before the listeners are added, so the entries are not moved afterwards.
  manager->adsOverrideActions.resize(3);
  std::vector<std::string> raised;
  auto& actions = manager->adsOverrideActions;
  actions[0].placement = "respawn";
  actions[0].weight = 1;
  actions[0].action.AddListener([&](const std::string& p) { raised.push_back("heavy:" + p); });
  actions[1].placement = "respawn";
  // A weight of 0 must keep this action out of the draw. It leaves one candidate for "respawn",
  // which makes the random choice predictable.
  actions[1].weight = 0;
  actions[1].action.AddListener([&](const std::string& p) { raised.push_back("never:" + p); });
  actions[2].placement = "Respawn";  // placements compare case-sensitively
  actions[2].weight = 5;
  actions[2].action.AddListener([&](const std::string& p) { raised.push_back("other:" + p); });
  // The ads are made ready on purpose: if an override failed to step in, the real ad would start
  // and isShowing would reveal it.
  Advance();

  int handled = 0;
  // One draw could miss the zero-weight action by luck, so the draw is repeated 20 times and each
  // must raise the first action.
  for (int i = 0; i < 20; ++i) MonetizationManager::ShowAd("respawn", [&](RemakeShowResult) { ++handled; });
  EXPECT_EQ(raised, std::vector<std::string>(20, "heavy:respawn"));
  EXPECT_FALSE(ads->isShowing());
  Advance(0);
  EXPECT_EQ(handled, 0);  // an override answers nothing through the handler

  // A placement with actions for other placements only shows its ad.
  std::vector<RemakeShowResult> results;
  // The name merely starts with "respawn", so this also shows that placements are compared whole.
  MonetizationManager::ShowAd("respawnx", [&](RemakeShowResult r) { results.push_back(r); });
  EXPECT_TRUE(ads->isShowing());
  Advance(0);
  EXPECT_EQ(results, std::vector<RemakeShowResult>{RemakeShowResult::Finished});
}

TEST_F(AdsFlowTest, HandlerStaysRegisteredUntilTheNextShowOfThePlacementReplacesIt) {
  Manager();
  Advance();
  std::vector<std::string> calls;
  MonetizationManager::ShowAd("video", [&](RemakeShowResult) { calls.push_back("first"); });
  Advance(0);
  // This call takes no handler, so a second "first" can only come from the one registered by
  // ShowAd, which its first result did not remove.
  MonetizationManager::DefaultShowAdFunction("video");  // still the first handler
  Advance(0);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "first"}));

  Advance();
  MonetizationManager::ShowAd("video", [&](RemakeShowResult) { calls.push_back("second"); });
  Advance(0);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "second"}));
}

TEST_F(AdsFlowTest, RewardedVideoPaysOnlyWhenFinished) {
  struct Case {
    AdsShowResult outcome;
    RemakeShowResult received;
    std::int32_t coinsAfter;
  };
  for (Case c : {Case{AdsShowResult::Finished, RemakeShowResult::Finished, 550},
                 Case{AdsShowResult::Skipped, RemakeShowResult::Skipped, 500},
                 Case{AdsShowResult::Failed, RemakeShowResult::Failed, 500}}) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    // Each outcome gets a runtime and a profile subfolder of its own, so the balance starts at 500
    // again and one payout cannot carry over into the next case.
    Runtime fresh(Options(folder.path() / std::to_string(static_cast<int>(c.outcome))));
    fresh.log().setEcho(false);
    Runtime::Scope inner(fresh);
    auto provider = std::make_unique<SimulatedAdsProvider>([this] { return now; });
    // Has to be set again in each pass, because Advance pumps through this pointer and the
    // provider of the previous pass is no longer the one in use.
    ads = provider.get();
    ads->setOutcome(c.outcome);
    AdsClient::SetCurrent(std::move(provider));
    Manager({coinReward});
    Advance();

    std::vector<RemakeShowResult> results;
    MonetizationManager::ShowRewardedAd([&](RemakeShowResult r) { results.push_back(r); });
    Advance(0);
    // Comparing the whole list also proves that the handler ran exactly once.
    EXPECT_EQ(results, std::vector<RemakeShowResult>{c.received});
    EXPECT_EQ(Coins(), c.coinsAfter);
  }
}

TEST_F(AdsFlowTest, RewardedVideoHandsTheRewardToTheOverrideHookWhenSet) {
  Manager({coinReward});
  Advance();
  std::vector<AdsReward> hooked;
  MonetizationManager::OverrideSaveAdsReward() = [&](const AdsReward& r) { hooked.push_back(r); };
  // Starts with a value the test does not expect, so Finished can only have come from the handler.
  RemakeShowResult received = RemakeShowResult::NotReady;
  MonetizationManager::ShowRewardedAd([&](RemakeShowResult r) { received = r; });
  Advance(0);
  EXPECT_EQ(received, RemakeShowResult::Finished);
  ASSERT_EQ(hooked.size(), 1u);
  EXPECT_EQ(hooked[0], coinReward);
  // The hook takes the place of the normal payout, so the balance stays at 500 although the ad was
  // finished.
  EXPECT_EQ(Coins(), 500);
}

TEST_F(AdsFlowTest, DefaultSaveAdsRewardAddsCurrenciesAndRecordsItemsByAssetName) {
  Manager();
  InGameProductData sword;
  sword.setName("sword");
  AdsReward reward;
  // Coins are listed twice to show that amounts add up: 500 + 25 + 5 = 530. The gems go from 5 to
  // 8.
  reward.currencies = {{"coin", 25}, {"gem", 3}, {"coin", 5}};
  // The reward holds a pointer, so the product must outlive it; here both are locals and the
  // product is declared first.
  reward.items = {&sword};
  MonetizationManager::DefaultSaveAdsReward(reward);
  EXPECT_EQ(Coins(), 530);
  EXPECT_EQ(MonetizationManager::Save()->GetCurrency("gem"), 8);
  EXPECT_TRUE(sword.IsBought());
}

TEST_F(AdsFlowTest, MatchRewardDrawsByWeightAndGivesNothingWithoutAPositiveWeight) {
  AdsReward never = coinReward;
  never.currencies = {{"gem", 1}};
  never.randomWeight = 0;
  // The weightless reward stands first, so a draw that just took the first entry would be noticed.
  MatchReward table{{never, coinReward}};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(table.RandomReward(), coinReward);
  EXPECT_FALSE(MatchReward{{never}}.RandomReward().has_value());
  EXPECT_FALSE(MatchReward{}.RandomReward().has_value());
}

TEST_F(AdsFlowTest, WaitingMatchRewardIsNeverReplacedAndIsPaidOnceByTheHandler) {
  Manager();
  AdsReward second;
  second.currencies = {{"coin", 10}};
  second.randomWeight = 1;
  std::vector<MatchReward> table{MatchReward{{coinReward}}, MatchReward{{second}}};

  // Ranks count from 1 and the table has two entries, so 0, 3 and -1 all fall outside it. They are
  // ignored, as is a null table, and the rank stays 0, which means that no reward is waiting.
  for (std::int32_t rank : {0, 3, -1}) MatchRewardHandler::SetRewards(rank, &table);
  MatchRewardHandler::SetRewards(1, nullptr);
  EXPECT_EQ(MatchRewardHandler::lastMatchRank(), 0);

  MatchRewardHandler::SetRewards(1, &table);
  MatchRewardHandler::SetRewards(2, &table);  // ignored: the first-rank reward waits
  EXPECT_EQ(MatchRewardHandler::lastMatchRank(), 1);
  EXPECT_EQ(MatchRewardHandler::lastMatchReward(), coinReward);

  std::vector<std::int32_t> shownRanks;
  auto* handler = GameObject::Create("Rewards")->AddComponent<MatchRewardHandler>();
  // The listener reads the rank while it runs and sees 1, although the rank is 0 after the frame:
  // the event is raised before the waiting reward is cleared. Clearing it earlier would hand
  // listeners an empty result.
  handler->showLastMatchResult.AddListener([&] { shownRanks.push_back(MatchRewardHandler::lastMatchRank()); });
  rt.Frame(0.02f);
  EXPECT_EQ(shownRanks, std::vector<std::int32_t>{1});
  EXPECT_EQ(Coins(), 550);
  EXPECT_EQ(MatchRewardHandler::lastMatchRank(), 0);

  // A second handler finds nothing waiting; a new reward is accepted again.
  auto* again = GameObject::Create("Again")->AddComponent<MatchRewardHandler>();
  // If this handler found a reward, it would add -1 to the list, and the size check below would
  // fail.
  again->showLastMatchResult.AddListener([&] { shownRanks.push_back(-1); });
  rt.Frame(0.02f);
  EXPECT_EQ(Coins(), 550);
  EXPECT_EQ(shownRanks.size(), 1u);
  MatchRewardHandler::SetRewards(2, &table);
  EXPECT_EQ(MatchRewardHandler::lastMatchRank(), 2);
}

TEST_F(AdsFlowTest, WatchAdsButtonFollowsTheReadinessOfItsOwnPlacement) {
  Manager({coinReward});
  ads->setPlacements({"rewardedVideo", "bonus"});
  GameObject* object = GameObject::Create("Watch");
  auto* button = object->AddComponent<Button>();
  auto* watch = object->AddComponentWith<UIWatchAdsButton>([](UIWatchAdsButton& w) {
    // The custom type makes the button use its own placement name; with the default type it asks
    // for "rewardedVideo", as the next test shows.
    w.buttonType = WatchAdsButtonType::Custom;
    w.adsPlacement = "bonus";
  });
  std::vector<RemakeShowResult> results;
  watch->onShowAdResult.AddListener([&](RemakeShowResult r) { results.push_back(r); });
  rt.Frame(0.02f);
  EXPECT_FALSE(button->interactable());
  Advance();
  // Pumping the provider makes the ad ready, but the button takes up the change in its own update,
  // so a frame has to follow.
  rt.Frame(0.02f);
  EXPECT_TRUE(button->interactable());

  // Showing the other placement leaves this one not ready while that ad plays.
  ads->setShowDuration(5.0);
  // A null handler is accepted: the ad plays and nobody is told the result.
  MonetizationManager::ShowAd("rewardedVideo", nullptr);
  rt.Frame(0.02f);
  EXPECT_FALSE(button->interactable());
  // The first step outlasts the 5 s ad, and the second leaves far more time than the 1 s ready
  // delay.
  Advance(10.0);
  Advance(10.0);
  rt.Frame(0.02f);
  ASSERT_TRUE(button->interactable());

  watch->OnClick();
  // The ad still lasts 5 s here, so Advance(0) would not be enough to end it.
  Advance(10.0);
  EXPECT_EQ(results, std::vector<RemakeShowResult>{RemakeShowResult::Finished});
  EXPECT_EQ(Coins(), 500);  // a custom placement pays no ads reward
  EXPECT_EQ(watch->AdsPlacement(), "bonus");
}

TEST_F(AdsFlowTest, RewardCurrencyButtonShowsTheRewardedVideoAndPays) {
  Manager({coinReward});
  GameObject* object = GameObject::Create("Watch");
  object->AddComponent<Button>();
  // Left at its defaults, the button stands for the rewarded video, the placement that pays: 500 +
  // 50 = 550 coins.
  auto* watch = object->AddComponent<UIWatchAdsButton>();
  EXPECT_EQ(watch->AdsPlacement(), "rewardedVideo");
  Advance();
  watch->OnClick();
  Advance(0);
  EXPECT_EQ(Coins(), 550);
}

}  // namespace
}  // namespace gb
