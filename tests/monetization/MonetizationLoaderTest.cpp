/*
 * Runs the content loaders over a small fixture folder, over the shipped content and over
 * deliberately damaged copies of the fixture. LoadCurrencies yields the settings, LoadProducts
 * checks products against those currencies and puts them in the AssetLibrary, and
 * AddMonetizationManager turns the item names in the settings into library objects and adds the
 * components. The calls depend on each other in that order. The refusal table replaces or removes
 * one file per row and checks which file, entry and problem the ContentError names.
 */
#include "monetization/MonetizationLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "monetization/AesPlayerPrefsMonetizationSave.h"
#include "monetization/BaseMonetizationSave.h"
#include "monetization/IapProductData.h"
#include "monetization/InGamePackageData.h"
#include "monetization/PlayerPrefsMonetizationSave.h"
#include "platform/content/AssetLibrary.h"
#include "platform/content/ContentError.h"
#include "tests/monetization/MonetizationFixture.h"

namespace gb {
namespace {

namespace fs = std::filesystem;

// Passed to the loaders as the root; the files themselves lie in its "monetization" subfolder,
// which is where LoadWith replaces them.
const fs::path kSmall = fs::path(GB_MONETIZATION_FIXTURES) / "small";

class MonetizationLoaderTest : public test::MonetizationFixture {};

TEST_F(MonetizationLoaderTest, ReadsTheSettings) {
  MonetizationSettings settings = LoadCurrencies(kSmall);
  ASSERT_EQ(settings.currencies.size(), 2u);
  EXPECT_EQ(settings.currencies[0].id, "coin");
  EXPECT_EQ(settings.currencies[0].startAmount, 100);
  EXPECT_EQ(settings.currencies[0].symbol, "c");
  EXPECT_EQ(settings.currencies[1].name, "gem");  // the id when no name is given
  EXPECT_EQ(settings.androidGameId, "small-game");
  EXPECT_TRUE(settings.testMode);
  EXPECT_EQ(settings.rewardVideoPlacement, "bonusVideo");
  ASSERT_EQ(settings.adsRewards.size(), 2u);
  EXPECT_EQ(settings.adsRewards[0].currencies, (std::vector<InGameCurrency>{{"coin", 10}}));
  // Rewards still hold item names as plain strings at this stage; they become product pointers
  // only in AddMonetizationManager, once the products are loaded.
  EXPECT_EQ(settings.adsRewards[1].itemNames, (std::vector<std::string>{"hat"}));
  EXPECT_EQ(settings.adsRewards[1].randomWeight, 1);
  ASSERT_EQ(settings.adsOverrideActions.size(), 1u);
  EXPECT_EQ(settings.adsOverrideActions[0].placement, "respawn");
  EXPECT_EQ(settings.adsOverrideActions[0].weight, 2);
  EXPECT_EQ(settings.saveBackend, MonetizationSaveBackend::Plain);
}

TEST_F(MonetizationLoaderTest, ReadsProductsAndResolvesNamesAcrossFiles) {
  std::vector<BaseProductData*> products = LoadProducts(kSmall, LoadCurrencies(kSmall).currencies);
  std::vector<std::string> names;
  for (auto* p : products) names.push_back(p->name());
  // big_box comes ahead of hat and small_box although it contains both, so a package may refer to
  // products that come later in the load order.
  EXPECT_EQ(names, (std::vector<std::string>{"big_box", "hat", "small_box", "gem_pack"}));

  auto& library = AssetLibrary::Current();
  auto* hat = library.Find<InGameProductData>("hat");
  auto* smallBox = library.Find<InGamePackageData>("small_box");
  auto* bigBox = library.Find<InGamePackageData>("big_box");
  ASSERT_TRUE(hat && smallBox && bigBox);
  // Compares pointers, not names: the package must hold the very objects that the library returns,
  // because a copy would not share later changes.
  EXPECT_EQ(bigBox->items, (std::vector<InGameProductData*>{smallBox, hat}));
  EXPECT_EQ(bigBox->currencies, (std::vector<InGameCurrency>{{"coin", 5}}));
  EXPECT_EQ(hat->GetTitle(), "Hat");
  EXPECT_EQ(hat->category, "cosmetic");
  EXPECT_EQ(hat->pricesOption, PricesOption::Requisite);
  EXPECT_EQ(hat->Prices(), (std::vector<InGameCurrency>{{"coin", 10}, {"gem", 1}}));
  EXPECT_TRUE(hat->canBuyOnlyOnce);
  auto* iap = library.Find<IapProductData>("gem_pack");
  ASSERT_NE(iap, nullptr);
  // The id is the store's product id, which differs from the asset name "gem_pack" used for
  // lookups.
  EXPECT_EQ(iap->GetId(), "store.gem_pack");
  EXPECT_EQ(iap->items, (std::vector<InGameProductData*>{hat}));
}

TEST_F(MonetizationLoaderTest, ConfiguresAManagerFromTheSettings) {
  MonetizationSettings settings = LoadCurrencies(kSmall);
  LoadProducts(kSmall, settings.currencies);
  GameObject* object = GameObject::Create("Monetization");
  MonetizationManager* manager = AddMonetizationManager(object, settings);
  ASSERT_EQ(MonetizationManager::Singleton(), manager);
  EXPECT_NE(dynamic_cast<PlayerPrefsMonetizationSave*>(MonetizationManager::Save()), nullptr);
  // Counted after Save(), which adds a plain backend to an object that has none; a count of one
  // shows that it did not add another beside the configured one.
  EXPECT_EQ(object->GetComponents<BaseMonetizationSave>().size(), 1u);
  EXPECT_EQ(manager->rewardVideoPlacement, "bonusVideo");
  ASSERT_EQ(manager->adsOverrideActions.size(), 1u);
  EXPECT_EQ(manager->adsOverrideActions[0].weight, 2);
  // Of the four loaded products only the real-money one is handed to the manager; the others are
  // reached through the library.
  ASSERT_EQ(manager->products.size(), 1u);
  EXPECT_EQ(manager->products[0]->productId, "store.gem_pack");

  auto* hat = AssetLibrary::Current().Find<InGameProductData>("hat");
  // The reward is itself the lookup key, so it is rebuilt here with the same item pointer and
  // weight; at() throws if no equal key exists.
  AdsReward hatReward{{}, {hat}, 1};
  EXPECT_EQ(MonetizationManager::AdsRewards().at(hatReward), 1);
  EXPECT_EQ(MonetizationManager::Currencies().at("coin").startAmount, 100);

  // The loaded package grants its nested contents.
  AssetLibrary::Current().Find<InGamePackageData>("big_box")->Buy(nullptr);
  BaseMonetizationSave* save = MonetizationManager::Save();
  // Gems start at 2, lose 2 and gain 1, leaving 1. Coins rise from 100 to 105 through the 5 in
  // big_box. The hat's own price of 10 coins and 1 gem is not charged when it comes inside a
  // package.
  EXPECT_EQ(save->GetCurrency("gem"), 2 - 2 + 1);
  EXPECT_EQ(save->GetCurrency("coin"), 100 + 5);
  EXPECT_TRUE(hat->IsBought());
}

TEST_F(MonetizationLoaderTest, ShippedContentLoadsAndItsStarterBundlePays) {
  const fs::path content = fs::path(GB_SOURCE_DIR) / "content";
  MonetizationSettings settings = LoadCurrencies(content);
  EXPECT_EQ(settings.saveBackend, MonetizationSaveBackend::Aes);
  EXPECT_EQ(settings.aesKey.size(), 16u);
  LoadProducts(content, settings.currencies);
  AddMonetizationManager(GameObject::Create("Monetization"), settings);
  ASSERT_NE(dynamic_cast<AesPlayerPrefsMonetizationSave*>(MonetizationManager::Save()), nullptr);
  EXPECT_EQ(MonetizationManager::Currencies().size(), 2u);
  EXPECT_FALSE(MonetizationManager::AdsRewards().empty());

  BaseMonetizationSave* save = MonetizationManager::Save();
  auto* bundle = AssetLibrary::Current().Find<InGamePackageData>("starter_bundle");
  ASSERT_NE(bundle, nullptr);
  // Sets each balance to the exact price, so the purchase does not depend on the start amounts in
  // the shipped content.
  for (const InGameCurrency& price : bundle->Prices()) save->SetCurrency(price.id, price.amount);
  ASSERT_TRUE(bundle->CanBuy());
  bool success = false;
  bundle->Buy([&](bool s, const std::string&) { success = s; });
  // Read straight after Buy without running a frame, so the callback has to be called before Buy
  // returns.
  EXPECT_TRUE(success);
  EXPECT_TRUE(bundle->IsBought());
  EXPECT_FALSE(bundle->CanBuy());  // once per player
  for (InGameProductData* item : bundle->items) EXPECT_TRUE(item->IsBought()) << item->name();
}

// ---- refusals ---------------------------------------------------------------------------------

struct Refusal {
  std::string label;
  std::string file;     // relative to the monetization folder; written with `text`
  std::string text;     // empty: the file is removed
  // Compared as a substring, so a row may give just the telling part, such as "ads" for a misspelt
  // ads setting.
  std::string entry;    // expected in the error's entry
  std::string problem;  // expected in the error's message
  // Needed when the damage is in one file but the error is found in another, as in the cycle row.
  std::string errorFile = "";  // the file the error names, when not `file`
};

// Works on a copy so that damaging a file leaves the shared fixture intact for the other tests.
void CopyTree(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// Runs every loader over the small fixture with one file replaced and returns the error.
std::optional<ContentError> LoadWith(const fs::path& root, const Refusal& c) {
  CopyTree(kSmall, root);
  const fs::path file = root / "monetization" / c.file;
  if (c.text.empty()) {
    fs::remove(file);
  } else {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loaders open it.
    std::ofstream(file) << c.text;
  }
  // Each call gets a runtime of its own, with its profile below the row's folder, so a row does
  // not build on what an earlier one loaded or saved.
  Runtime rt{RuntimeOptions{.seed = 1, .profileDir = root / "profile"}};
  Runtime::Scope scope{rt};
  rt.log().setEcho(false);
  // The whole chain is run because bad content can surface at different stages; an unknown reward
  // item, for instance, is found only by AddMonetizationManager. Exceptions other than
  // ContentError pass through and fail the test.
  try {
    MonetizationSettings settings = LoadCurrencies(root);
    LoadProducts(root, settings.currencies);
    AddMonetizationManager(GameObject::Create("Monetization"), settings);
  } catch (const ContentError& e) {
    // Returned as a copy, so the error outlives the local runtime that is destroyed on the way
    // out.
    return e;
  }
  return std::nullopt;
}

TEST_F(MonetizationLoaderTest, BadContentIsRefusedNamingTheFileAndTheEntry) {
  // Apart from the unparsable one, the b_items.json rows still define both hat and small_box,
  // since big_box in a_packages.json needs them; leaving one out would add a second fault to the
  // row. Rows that damage only the ads settings keep a plain save backend for the same reason. In
  // the cycle row small_box is made to contain big_box, so the error is reported for
  // a_packages.json, which was not touched.
  const Refusal cases[] = {
      {"broken products", "products/b_items.json", "{ \"products\": [", "", "not valid JSON"},
      {"missing item", "products/b_items.json",
       R"({"packages": [{"name": "small_box"}, {"name": "box", "items": ["hat_of_nobody"]}], "products": [{"name": "hat"}]})",
       "packages[1] \"box\"", "hat_of_nobody"},
      {"taken name", "products/b_items.json",
       R"({"products": [{"name": "hat"}, {"name": "small_box"}, {"name": "hat"}]})", "products[2] \"hat\"",
       "already taken"},
      {"unknown option", "products/b_items.json",
       R"({"products": [{"name": "hat", "pricesOption": "Sometimes"}], "packages": [{"name": "small_box"}]})",
       "products[0] \"hat\"", "pricesOption"},
      {"negative price", "products/b_items.json",
       R"({"products": [{"name": "hat", "price": {"id": "coin", "amount": -5}}], "packages": [{"name": "small_box"}]})",
       "products[0] \"hat\".price", "negative"},
      {"package cycle", "products/b_items.json",
       R"({"products": [{"name": "hat"}], "packages": [{"name": "small_box", "items": ["big_box"]}]})",
       "packages[0] \"big_box\"", "big_box -> small_box -> big_box", "a_packages.json"},
      {"misspelt field", "products/b_items.json",
       R"({"products": [{"name": "hat", "prise": {"id": "coin", "amount": 5}}], "packages": [{"name": "small_box"}]})",
       "products[0] \"hat\"", "field \"prise\" is not known"},
      {"misspelt setting", "settings.json",
       R"({"ads": {"testmode": true}, "save": {"backend": "plain"}})", "ads", "field \"testmode\" is not known"},
      {"unknown currency", "products/b_items.json",
       R"({"products": [{"name": "hat", "prices": [{"id": "ruby", "amount": 1}]}], "packages": [{"name": "small_box"}]})",
       "products[0] \"hat\"", "\"ruby\" is not a loaded currency"},
      {"unknown reward currency", "settings.json",
       R"({"ads": {"rewards": [{"currencies": [{"id": "ruby", "amount": 1}]}]}, "save": {"backend": "plain"}})",
       "ads.rewards[0]", "\"ruby\""},
      {"duplicate currency", "currencies.json", R"({"currencies": [{"id": "coin"}, {"id": "coin"}]})",
       "currencies[1]", "defined twice"},
      {"no currencies", "currencies.json", R"({"currencies": []})", "currencies", "at least one"},
      {"missing currencies file", "currencies.json", "", "", "cannot be opened"},
      {"broken settings", "settings.json", "{ ads ", "", "not valid JSON"},
      {"short salt", "settings.json", R"({"save": {"backend": "aes", "salt": "too short"}})", "save",
       "9 bytes"},
      {"no salt", "settings.json", R"({"save": {"backend": "aes"}})", "save", "salt"},
      {"unknown backend", "settings.json", R"({"save": {"backend": "cloud"}})", "save", "cloud"},
      {"unknown reward item", "settings.json",
       R"({"ads": {"rewards": [{"items": ["ghost"]}]}, "save": {"backend": "plain"}})", "ads.rewards[0]",
       "ghost"},
      {"negative weight", "settings.json",
       R"({"ads": {"overrideActions": [{"placement": "p", "weight": -1}]}, "save": {"backend": "plain"}})",
       "ads.overrideActions[0]", "negative"},
  };
  for (const Refusal& c : cases) {
    test::TempFolder root;
    std::optional<ContentError> error = LoadWith(root.path(), c);
    // Must stop the test here, because the checks below dereference the error.
    ASSERT_TRUE(error.has_value()) << c.label;
    // Without an errorFile the bare file name is used: "products/b_items.json" becomes
    // "b_items.json", which avoids comparing folders and separators.
    const std::string named = c.errorFile.empty() ? fs::path(c.file).filename().string() : c.errorFile;
    EXPECT_NE(error->file().find(named), std::string::npos)
        << c.label << ": " << error->what();
    EXPECT_NE(error->entry().find(c.entry), std::string::npos) << c.label << ": " << error->what();
    EXPECT_NE(std::string(error->what()).find(c.problem), std::string::npos) << c.label << ": " << error->what();
  }
}

TEST_F(MonetizationLoaderTest, AnUnresolvedRewardAddsNothingToTheObject) {
  MonetizationSettings settings = LoadCurrencies(kSmall);  // products not loaded: "hat" is unknown
  GameObject* object = GameObject::Create("Monetization");
  EXPECT_THROW(AddMonetizationManager(object, settings), ContentError);
  // A failed call must leave the object as it was, without a backend or a manager, so that nothing
  // half configured becomes the singleton.
  EXPECT_TRUE(object->GetComponents<BaseMonetizationSave>().empty());
  EXPECT_EQ(MonetizationManager::Singleton(), nullptr);
}

}  // namespace
}  // namespace gb
