/*
 * Checks how products are priced, bought and recorded, using a save with 500 coins and 5 gems
 * unless a test sets other balances. A purchase is driven through Buy, and its result is read from
 * three places: the callback captured by Outcome, the balances, and the purchased-items record.
 * Alternative products need one price entry to be covered, while Requisite products need all of
 * them. Later tests cover the replaceable buy functions, nested packages and a product used
 * without a manager.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "monetization/BaseMonetizationSave.h"
#include "monetization/InGamePackageData.h"
#include "monetization/InGameProductData.h"
#include "tests/monetization/MonetizationFixture.h"

namespace gb {
namespace {

// Records what a Buy callback reported. The call count lets a test tell a refusal that was
// reported from a callback that was never run.
struct Outcome {
  int calls = 0;
  bool success = false;
  std::string message;
  BuyCallback Callback() {
    // The lambda keeps a pointer to this object, so the Outcome must stay alive and in place until
    // the callback has run.
    return [this](bool s, const std::string& m) {
      ++calls;
      success = s;
      message = m;
    };
  }
};

// Fills in the fields before the price list is first asked for, which matters because that list is
// built once and then kept. T can be a package type, whose contents the caller adds afterwards.
template <class T = InGameProductData>
std::unique_ptr<T> Product(const std::string& name, PricesOption option, InGameCurrency price,
                           std::vector<InGameCurrency> prices = {}, bool once = false) {
  auto product = std::make_unique<T>();
  product->setName(name);
  product->pricesOption = option;
  product->price = std::move(price);
  product->prices = std::move(prices);
  product->canBuyOnlyOnce = once;
  return product;
}

class ProductTest : public test::MonetizationFixture {
 protected:
  void SetUp() override {
    AddManager();
    save = MonetizationManager::Save();
  }
  // Writes both balances directly, without the overdraft rules that AddCurrency applies.
  void Balances(std::int32_t coin, std::int32_t gem) {
    save->SetCurrency("coin", coin);
    save->SetCurrency("gem", gem);
  }
  void ExpectBalances(std::int32_t coin, std::int32_t gem) {
    EXPECT_EQ(save->GetCurrency("coin"), coin);
    EXPECT_EQ(save->GetCurrency("gem"), gem);
  }
  BaseMonetizationSave* save = nullptr;
};

TEST_F(ProductTest, PricesStartWithThePrimaryAndKeepFirstPlaces) {
  auto p = Product("p", PricesOption::Alternative, {"coin", 10},
                   {{"gem", 2}, {"", 5}, {"coin", 30}, {"ruby", 1}});
  // The primary price comes first, then the list in order. The second coin entry replaces the
  // amount (10 becomes 30) but keeps coin in first place, and the entry with an empty currency id
  // is dropped.
  const std::vector<InGameCurrency> expected{{"coin", 30}, {"gem", 2}, {"ruby", 1}};
  EXPECT_EQ(p->Prices(), expected);
  // Built once: later edits are not seen.
  p->price = {"gem", 99};
  p->prices.clear();
  EXPECT_EQ(p->Prices(), expected);
  EXPECT_EQ(p->PriceOf("gem"), 2);
  // A currency the product isn't priced in gives no value, which differs from a price of 0.
  EXPECT_EQ(p->PriceOf("none"), std::nullopt);
}

TEST_F(ProductTest, NoPricesCannotBeBoughtAlternativelyButIsFreeAsRequisite) {
  // The empty currency id removes the only price. Alternative then has no entry that could pay,
  // whereas Requisite has no entry left unpaid and so succeeds at no cost.
  auto alternative = Product("alt", PricesOption::Alternative, {"", 100});
  EXPECT_TRUE(alternative->Prices().empty());
  EXPECT_FALSE(alternative->CanBuy());

  auto requisite = Product("req", PricesOption::Requisite, {"", 100});
  EXPECT_TRUE(requisite->CanBuy());
  Outcome outcome;
  requisite->Buy(outcome.Callback());
  EXPECT_TRUE(outcome.success);
  EXPECT_EQ(outcome.message, "");
  ExpectBalances(500, 5);
  EXPECT_TRUE(requisite->IsBought());
}

TEST_F(ProductTest, AlternativePaysTheFirstCoveredEntryOnly) {
  struct Case {
    std::int32_t coin, gem;
    std::int32_t coinAfter, gemAfter;
  };
  const Case cases[] = {
      {50, 10, 50, 5},    // coin short: the gem entry pays
      {500, 10, 400, 10}, // both covered: only the primary price
  };
  for (const Case& c : cases) {
    // Balances are reset and a new product is made for each row, so an earlier purchase can't
    // affect the next one.
    Balances(c.coin, c.gem);
    auto p = Product("alt", PricesOption::Alternative, {"coin", 100}, {{"gem", 5}});
    EXPECT_TRUE(p->CanBuy());
    Outcome outcome;
    p->Buy(outcome.Callback());
    EXPECT_TRUE(outcome.success);
    ExpectBalances(c.coinAfter, c.gemAfter);
  }
}

TEST_F(ProductTest, ProductThatCannotBeBoughtChangesNothing) {
  // One short of the prices in the first product: 99 of 100 coins and 4 of 5 gems. The second
  // could pay its 50 coins but not its 5 gems, so it also shows that nothing is taken before all
  // entries are known to be covered.
  Balances(99, 4);
  const std::vector<std::unique_ptr<InGameProductData>> products = [] {
    std::vector<std::unique_ptr<InGameProductData>> v;
    v.push_back(Product("alt", PricesOption::Alternative, {"coin", 100}, {{"gem", 5}}));
    v.push_back(Product("req", PricesOption::Requisite, {"coin", 50}, {{"gem", 5}}));
    return v;
  }();
  for (const auto& p : products) {
    EXPECT_FALSE(p->CanBuy()) << p->name();
    Outcome outcome;
    p->Buy(outcome.Callback());
    // A refusal is still reported, and exactly once; callers waiting for an answer depend on that.
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.message, "Cannot buy item.");
    ExpectBalances(99, 4);
    EXPECT_FALSE(p->IsBought());
  }
}

// Naming gem doesn't limit the payment to gems: 200 - 100 coins and 10 - 3 gems are both taken.
TEST_F(ProductTest, RequisitePaysEveryEntryWhicheverCurrencyIsNamed) {
  Balances(200, 10);
  auto p = Product("req", PricesOption::Requisite, {"coin", 100}, {{"gem", 3}});
  EXPECT_TRUE(p->CanBuy("gem"));
  Outcome outcome;
  p->Buy("gem", outcome.Callback());
  EXPECT_TRUE(outcome.success);
  ExpectBalances(100, 7);
  EXPECT_TRUE(p->IsBought());
}

TEST_F(ProductTest, CanBuyWithOneCurrency) {
  Balances(150, 1);
  auto p = Product("alt", PricesOption::Alternative, {"coin", 100}, {{"gem", 5}});
  EXPECT_TRUE(p->CanBuy("coin"));
  EXPECT_FALSE(p->CanBuy("gem"));   // short
  EXPECT_FALSE(p->CanBuy("ruby"));  // not a price of the product
  // The coins would cover the other price, but a purchase naming gem must not fall back to them.
  Outcome refused;
  p->Buy("gem", refused.Callback());
  EXPECT_FALSE(refused.success);
  EXPECT_EQ(refused.message, "Cannot buy item.");
  ExpectBalances(150, 1);
  Outcome bought;
  p->Buy("coin", bought.Callback());
  EXPECT_TRUE(bought.success);
  ExpectBalances(50, 1);
}

TEST_F(ProductTest, BoughtOnceProductCannotBeBoughtAgain) {
  auto p = Product("once", PricesOption::Alternative, {"coin", 10}, {}, true);
  Outcome first;
  p->Buy(first.Callback());
  ASSERT_TRUE(first.success);
  // 500 - 10 coins, paid once; the refused attempts below must leave this figure unchanged.
  ExpectBalances(490, 5);
  EXPECT_FALSE(p->CanBuy());
  EXPECT_FALSE(p->CanBuy("coin"));
  Outcome again;
  p->Buy(again.Callback());
  EXPECT_EQ(again.message, "Cannot buy item.");
  Outcome againWithCurrency;
  p->Buy("coin", againWithCurrency.Callback());
  EXPECT_FALSE(againWithCurrency.success);
  EXPECT_EQ(againWithCurrency.message, "Cannot buy item.");
  ExpectBalances(490, 5);

  // Without the flag the product can be bought again and stays recorded once.
  auto repeatable = Product("repeat", PricesOption::Alternative, {"coin", 10});
  repeatable->Buy(nullptr);  // a missing callback is allowed
  repeatable->Buy(nullptr);
  // Two more purchases at 10 coins each: 490 - 20 = 470. Each one is paid for, although the record
  // gains a single entry.
  ExpectBalances(470, 5);
  EXPECT_EQ(save->GetPurchasedItems().itemNames, (std::vector<std::string>{"once", "repeat"}));
}

TEST_F(ProductTest, PriceTexts) {
  auto p = Product("p", PricesOption::Alternative, {"coin", 1500}, {{"gem", 12}, {"ruby", 3}});
  // The amount has a thousands separator and is followed by the currency's symbol, which is why an
  // unregistered currency has no text to show.
  EXPECT_EQ(p->GetPriceText(), "1,500 C");
  EXPECT_EQ(p->GetPriceText("gem"), "12 G");
  EXPECT_EQ(p->GetPriceText("ruby"), "N/A");  // a price, but not a registered currency
  EXPECT_EQ(p->GetPriceText("none"), "N/A");
  EXPECT_EQ(Product("q", PricesOption::Alternative, {"ruby", 5})->GetPriceText(), "N/A");
}

TEST_F(ProductTest, OverrideHooksTakeOverBuying) {
  auto p = Product("p", PricesOption::Alternative, {"coin", 100});
  std::vector<std::string> calls;
  // Once set, the function replaces the whole purchase, including the affordability check, payment
  // and recording. Whatever should happen has to be done inside it.
  InGameProductData::OverrideBuyFunction() = [&](InGameProductData& product, BuyCallback callback) {
    calls.push_back("buy " + product.GetId());
    callback(false, "custom");
  };
  InGameProductData::OverrideBuyWithCurrencyIdFunction() = [&](InGameProductData& product,
                                                               const std::string& currencyId, BuyCallback) {
    calls.push_back("buy " + product.GetId() + " with " + currencyId);
  };
  Outcome outcome;
  p->Buy(outcome.Callback());
  p->Buy("coin", outcome.Callback());
  EXPECT_EQ(calls, (std::vector<std::string>{"buy p", "buy p with coin"}));
  // Only the first replacement runs its callback, so one call shows that Buy adds no report of its
  // own after handing over.
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_EQ(outcome.message, "custom");
  ExpectBalances(500, 5);
  EXPECT_FALSE(p->IsBought());
}

TEST_F(ProductTest, PackageInsidePackageGrantsBothContents) {
  auto hat = Product("hat", PricesOption::Alternative, {"coin", 999});
  auto boots = Product("boots", PricesOption::Alternative, {"coin", 999});
  auto inner = Product<InGamePackageData>("inner", PricesOption::Alternative, {"gem", 50});
  inner->currencies = {{"coin", 50}};
  // Packages refer to their contents by plain pointer, so the unique_ptrs here must outlive the
  // purchase.
  inner->items = {boots.get()};
  auto outer = Product<InGamePackageData>("outer", PricesOption::Alternative, {"coin", 100});
  outer->currencies = {{"gem", 2}, {"ruby", 7}};  // an unregistered currency is skipped
  outer->items = {inner.get(), hat.get()};

  Outcome outcome;
  outer->Buy(outcome.Callback());
  EXPECT_TRUE(outcome.success);
  // Only the outer price is charged: 500 - 100 + 50 = 450 coins and 5 + 2 = 7 gems. The prices of
  // the inner package, hat and boots are not taken.
  ExpectBalances(450, 7);
  // Contents are granted depth first: a package is recorded before its items, and the inner
  // package is finished before the hat.
  EXPECT_EQ(save->GetPurchasedItems().itemNames, (std::vector<std::string>{"outer", "inner", "boots", "hat"}));
  EXPECT_TRUE(inner->IsBought());
  EXPECT_TRUE(hat->IsBought());

  // Removing the package record leaves its contents.
  outer->RemovePurchasedItem();
  EXPECT_FALSE(outer->IsBought());
  EXPECT_TRUE(hat->IsBought());
}

// Adds no manager in SetUp, which is the condition under test.
class ProductWithoutManagerTest : public test::MonetizationFixture {};

TEST_F(ProductWithoutManagerTest, NeutralAnswersAndLoggedErrors) {
  auto p = Product("p", PricesOption::Alternative, {"coin", 10});
  EXPECT_FALSE(p->IsBought());
  EXPECT_FALSE(p->CanBuy());
  // Must return normally without a save to write to; the logged error is the only sign that
  // nothing was recorded.
  p->AddPurchasedItem();
  EXPECT_TRUE(Logged(LogLevel::Error, "there is no monetization manager"));
}

}  // namespace
}  // namespace gb
