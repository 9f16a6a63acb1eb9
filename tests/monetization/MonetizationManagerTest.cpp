/*
 * Drives the manager through its static interface inside a private runtime and checks the
 * singleton, the currency registry, the choice of save backend, store results and ads. Purchase
 * and restore results each go to one pending callback that is emptied when used, whereas ad
 * results go to handlers registered per placement, which stay. Purchases have no working store
 * behind them here, so tests report results by calling PurchaseResult and RestoreResult directly.
 * Ads come from a simulated client that moves forward only as frames are run.
 */
#include "monetization/MonetizationManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monetization/AesPlayerPrefsMonetizationSave.h"
#include "monetization/IapProductData.h"
#include "monetization/PlayerPrefsMonetizationSave.h"
#include "platform/ads/AdsClient.h"
#include "platform/ads/SimulatedAdsProvider.h"
#include "platform/engine/SceneManager.h"
#include "tests/monetization/MonetizationFixture.h"

namespace gb {
namespace {

class MonetizationManagerTest : public test::MonetizationFixture {};

// Remembers how often a callback ran and the arguments of its last run.
struct CallbackRecord {
  int calls = 0;
  bool success = false;
  std::string message;
  BuyCallback Callback() {
    // Captures this, so the record must stay in place and outlive each callback taken from it; a
    // copied record would not see the calls.
    return [this](bool s, const std::string& m) {
      ++calls;
      success = s;
      message = m;
    };
  }
};

TEST_F(MonetizationManagerTest, FirstManagerBecomesSingletonAndSurvivesSceneLoads) {
  EXPECT_EQ(MonetizationManager::Singleton(), nullptr);
  // Without a manager there is no save either, so Save() can return null and callers that may run
  // early have to allow for it.
  EXPECT_EQ(MonetizationManager::Save(), nullptr);
  MonetizationManager* manager = AddManager();
  EXPECT_EQ(MonetizationManager::Singleton(), manager);
  // The object is moved to the persistent scene, which is what keeps it alive when other scenes
  // are loaded.
  EXPECT_EQ(manager->gameObject()->scene(), &rt.scenes().persistentScene());
  EXPECT_TRUE(Logged(LogLevel::Warning, "Purchasing cannot be initialized"));
}

TEST_F(MonetizationManagerTest, LaterCurrencySettingWithTheSameIdIsRegistered) {
  AddManager({{"coin", 100, "Old", " o"}, {"gem", 5, "Gems", " G"}, {"coin", 250, "New", " n"}});
  const auto& registry = MonetizationManager::Currencies();
  ASSERT_EQ(registry.size(), 2u);
  // Three settings give two entries: the second "coin" replaces the first as a whole, so the
  // amount is 250 and the symbol changes with it.
  EXPECT_EQ(registry.at("coin").startAmount, 250);
  EXPECT_EQ(registry.at("coin").symbol, " n");
}

TEST_F(MonetizationManagerTest, SaveAddsThePlainBackendOnceWhenTheObjectHasNone) {
  MonetizationManager* manager = AddManager();
  BaseMonetizationSave* save = MonetizationManager::Save();
  ASSERT_NE(dynamic_cast<PlayerPrefsMonetizationSave*>(save), nullptr);
  EXPECT_EQ(save->gameObject(), manager->gameObject());
  // A second call must find the backend that the first one added; adding another would leave two
  // components on the object.
  EXPECT_EQ(MonetizationManager::Save(), save);
  EXPECT_EQ(manager->gameObject()->GetComponents<BaseMonetizationSave>().size(), 1u);
}

TEST_F(MonetizationManagerTest, SaveFindsTheBackendConfiguredOnTheObject) {
  // AddManager adds the backend and sets its 16-byte salt before it adds the manager, so the
  // backend is already there when Save() looks for one.
  AddManager<AesPlayerPrefsMonetizationSave>([](auto& s) { s.setSalt("0123456789abcdef"); });
  EXPECT_NE(dynamic_cast<AesPlayerPrefsMonetizationSave*>(MonetizationManager::Save()), nullptr);
  EXPECT_EQ(MonetizationManager::Singleton()->gameObject()->GetComponents<BaseMonetizationSave>().size(), 1u);
}

TEST_F(MonetizationManagerTest, StoreOperationsOnlyWarn) {
  AddManager();
  EXPECT_FALSE(MonetizationManager::IsPurchasingInitialized());
  MonetizationManager::Purchase("gems_small");
  EXPECT_TRUE(Logged(LogLevel::Warning, "\"gems_small\" cannot be purchased"));
  MonetizationManager::RestorePurchases();
  EXPECT_TRUE(Logged(LogLevel::Warning, "cannot be restored"));
  EXPECT_TRUE(MonetizationManager::Products().empty());
}

TEST_F(MonetizationManagerTest, PurchaseResultLogsTheErrorAndCallsThePendingCallbackOnce) {
  AddManager();
  CallbackRecord record;
  // PurchaseCallback() returns a reference to the single pending slot, so assigning to it
  // registers the callback.
  MonetizationManager::PurchaseCallback() = record.Callback();
  // The second argument is the message for the player and reaches the callback; the third is the
  // detail and goes to the error log.
  MonetizationManager::PurchaseResult(false, "Payment declined.", "store said: card refused");
  EXPECT_TRUE(Logged(LogLevel::Error, "store said: card refused"));
  EXPECT_EQ(record.calls, 1);
  EXPECT_FALSE(record.success);
  EXPECT_EQ(record.message, "Payment declined.");
  EXPECT_FALSE(MonetizationManager::PurchaseCallback());
  // The slot is empty by now, so a late or repeated result must be harmless and must not reach the
  // old callback.
  MonetizationManager::PurchaseResult(true, "", "");
  EXPECT_EQ(record.calls, 1);
}

TEST_F(MonetizationManagerTest, SuccessfulResultsLogNoError) {
  AddManager();
  CallbackRecord purchase;
  CallbackRecord restore;
  MonetizationManager::PurchaseCallback() = purchase.Callback();
  MonetizationManager::RestoreCallback() = restore.Callback();
  // The detail text is logged as an error only when the result is a failure.
  MonetizationManager::PurchaseResult(true, "", "ignored");
  MonetizationManager::OnTransactionsRestored(true);
  EXPECT_FALSE(rt.log().Contains(LogLevel::Error, ""));
  EXPECT_EQ(purchase.calls, 1);
  EXPECT_TRUE(purchase.success);
  EXPECT_EQ(restore.calls, 1);
  EXPECT_TRUE(restore.success);
  EXPECT_EQ(restore.message, "");
}

TEST_F(MonetizationManagerTest, FailedRestoreLogsItsMessageAndClearsTheCallback) {
  AddManager();
  CallbackRecord restore;
  MonetizationManager::RestoreCallback() = restore.Callback();
  // Unlike PurchaseResult this takes one message, which is both logged and passed to the callback.
  MonetizationManager::RestoreResult(false, "No purchases to restore.");
  EXPECT_TRUE(Logged(LogLevel::Error, "No purchases to restore."));
  EXPECT_EQ(restore.calls, 1);
  EXPECT_EQ(restore.message, "No purchases to restore.");
  MonetizationManager::RestoreResult(false, "again");
  EXPECT_EQ(restore.calls, 1);
}

TEST_F(MonetizationManagerTest, IapBuyWarnsAndLeavesItsCallbackPending) {
  AddManager();
  IapProductData product;
  product.setName("gems_small");
  product.productId = "store.gems.small";
  CallbackRecord first;
  CallbackRecord second;
  product.Buy(first.Callback());
  product.Buy(second.Callback());  // replaces the pending one
  // Runs a few frames to show that no result arrives later on its own; the callback waits until
  // something reports one.
  rt.Frames(3, 0.02f);
  EXPECT_TRUE(Logged(LogLevel::Warning, "\"store.gems.small\" cannot be purchased"));
  EXPECT_EQ(first.calls, 0);
  EXPECT_EQ(second.calls, 0);
  MonetizationManager::PurchaseResult(true, "", "");
  // Only one purchase can be pending: the second Buy overwrote the slot, so the first callback is
  // dropped without being told.
  EXPECT_EQ(first.calls, 0);
  EXPECT_EQ(second.calls, 1);
}

TEST_F(MonetizationManagerTest, IapTextsAreNeutralWithWarnings) {
  IapProductData product;
  product.productId = "store.gems.small";
  EXPECT_EQ(product.GetId(), "store.gems.small");
  // No manager exists in this test, so the texts must work without one; the spelling is the exact
  // string the product returns.
  EXPECT_EQ(product.GetTitle(), "Unknow");
  EXPECT_EQ(product.GetDescription(), "");
  EXPECT_EQ(product.GetPriceText(), "N/A");
  EXPECT_TRUE(product.CanBuy());
  EXPECT_TRUE(Logged(LogLevel::Warning, "real-money purchasing is not enabled"));
}

TEST_F(MonetizationManagerTest, AdsRewardsMapEachRewardToItsWeight) {
  AdsReward small{{{"coin", 100}}, {}, 60};
  AdsReward gem{{{"gem", 1}}, {}, 10};
  GameObject::Create("Monetization")->AddComponentWith<MonetizationManager>([&](MonetizationManager& m) {
    m.currencies = DefaultCurrencies();
    m.adsRewards = {small, gem, small};  // an identical entry is one key
  });
  const auto& rewards = MonetizationManager::AdsRewards();
  ASSERT_EQ(rewards.size(), 2u);
  // The repeated entry does not add up: the weight stays 60 and does not become 120.
  EXPECT_EQ(rewards.at(small), 60);
  EXPECT_EQ(rewards.at(gem), 10);
}

TEST_F(MonetizationManagerTest, InitialisesTheAdsClientAndHearsItsResults) {
  GameObject::Create("Monetization")->AddComponentWith<MonetizationManager>([](MonetizationManager& m) {
    m.androidGameId = "game-42";
    m.testMode = true;
  });
  // The simulated type is needed to read back the game id and test mode that the manager passed
  // on.
  auto* client = dynamic_cast<SimulatedAdsProvider*>(&AdsClient::Current());
  ASSERT_NE(client, nullptr);
  EXPECT_TRUE(client->isInitialized());
  EXPECT_EQ(client->gameId(), "game-42");
  EXPECT_TRUE(client->testMode());

  std::vector<RemakeShowResult> results;
  MonetizationManager::ShowResultCallbacks()["rewardedVideo"] = [&](RemakeShowResult r) { results.push_back(r); };
  // An ad becomes ready only as frames pass; the limit of 100 frames of 0.05 s, 5 s of simulated
  // time, keeps the loop from hanging.
  for (int i = 0; i < 100 && !client->IsReady("rewardedVideo"); ++i) rt.Frame(0.05f);
  ASSERT_TRUE(client->IsReady("rewardedVideo"));
  client->Show("rewardedVideo");
  // The result is delivered while frames run, so the handler is checked only after these five.
  rt.Frames(5, 0.05f);
  EXPECT_EQ(results, std::vector<RemakeShowResult>{RemakeShowResult::Finished});
  // The handler stays registered; a placement without one is ignored.
  client->Show("other");
  rt.Frames(2, 0.05f);
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(MonetizationManagerTest, ConvertsAdsResults) {
  EXPECT_EQ(MonetizationManager::ConvertToRemakeShowResult(AdsShowResult::Finished), RemakeShowResult::Finished);
  EXPECT_EQ(MonetizationManager::ConvertToRemakeShowResult(AdsShowResult::Skipped), RemakeShowResult::Skipped);
  EXPECT_EQ(MonetizationManager::ConvertToRemakeShowResult(AdsShowResult::Failed), RemakeShowResult::Failed);
}

TEST_F(MonetizationManagerTest, ADestroyedManagerStopsListening) {
  MonetizationManager* manager = AddManager();
  int calls = 0;
  MonetizationManager::ShowResultCallbacks()["rewardedVideo"] = [&](RemakeShowResult) { ++calls; };
  // Takes effect at once, so the singleton and the save must be gone without a frame in between.
  DestroyImmediate(manager->gameObject());
  EXPECT_EQ(MonetizationManager::Singleton(), nullptr);
  EXPECT_EQ(MonetizationManager::Save(), nullptr);
  AdsClient& client = AdsClient::Current();
  for (int i = 0; i < 100 && !client.IsReady("rewardedVideo"); ++i) rt.Frame(0.05f);
  client.Show("rewardedVideo");
  // The same five frames are enough for a live manager to report its result in the ads test above,
  // so a count of zero here is not due to too short a wait.
  rt.Frames(5, 0.05f);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace gb
