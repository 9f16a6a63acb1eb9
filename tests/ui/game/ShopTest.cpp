/*
 * Runs the shop widgets on a live runtime and checks what a player would see and what ends up in
 * the save. The fixture sets up the MonetizationManager and registers the "ShopEntry" template
 * first, because lists name that template as their prefab. A test then creates products and
 * widgets, runs frames so the widgets can build and refresh, and reads texts, button states and
 * the balance. Purchase results travel from an entry to its list, whose listeners append them to
 * `feedback`. The last test follows a match reward from the handler through the result panel into
 * the same save.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "monetization/BaseMonetizationSave.h"
#include "monetization/InGameProductData.h"
#include "monetization/MatchRewardHandler.h"
#include "monetization/MonetizationManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tests/platform/prefs/TempFolder.h"
#include "ui/game/UIInGameCurrency.h"
#include "ui/game/UIInGameProductData.h"
#include "ui/game/UILastMatchResult.h"
#include "ui/game/UIProductFilter.h"
#include "ui/game/UIProductList.h"
#include "ui/game/UIProductOwningActivatator.h"
#include "ui/game/UISavedInGameCurrency.h"

namespace gb {
namespace {

// A manager with "gold" (start 300) and "gem" (start 0), products the test keeps alive and an
// entry template with a title, a price, a buy button and a gold and a gem price row.
class ShopTest : public ::testing::Test {
 protected:
  ShopTest() {
    // Only the echo is switched off. The log still records, and the warning checks below read it.
    rt.log().setEcho(false);
    GameObject::Create("Monetization")->AddComponentWith<MonetizationManager>([](MonetizationManager& m) {
      m.currencies = {{"gold", 300, "Gold", "G"}, {"gem", 0, "Gems", "g"}};
    });
    Templates::Register("ShopEntry", [] {
      GameObject* root = GameObject::Create("ShopEntry");
      auto* entry = root->AddComponent<UIInGameProductData>();
      auto part = [root](const char* name) { return GameObject::Create(name, root->transform()); };
      entry->textTitle.Reset(part("Title")->AddComponent<Text>());
      entry->textPrice.Reset(part("Price")->AddComponent<Text>());
      entry->buyButton.Reset(part("Buy")->AddComponent<Button>());
      // Rows are pushed in this order, so priceUIs[0] is gold and priceUIs[1] is gem; the buying
      // test picks them by index.
      for (const char* currency : {"gold", "gem"}) {
        UIInGameProductData::PriceUI price;
        price.currencyId = currency;
        price.textPrice.Reset(part("PriceText")->AddComponent<Text>());
        price.buyButton.Reset(part("PriceBuy")->AddComponent<Button>());
        entry->priceUIs.push_back(price);
      }
      return root;
    });
  }

  // Creates a product priced in gold and returns a raw pointer, while the fixture keeps ownership
  // in `_products`. Ids are not checked here, so calling it twice with one id gives two separate
  // products, which the duplicate test uses.
  InGameProductData* Product(const std::string& id, std::int32_t gold, const std::string& category = "") {
    auto product = std::make_shared<InGameProductData>();
    product->setName(id);
    product->title = "Title " + id;
    product->price = {"gold", gold};
    product->category = category;
    _products.push_back(product);
    return product.get();
  }

  // Builds a list whose entries go into a child object of their own. Run a frame before calling
  // Entry() on the result, since the entries are read only after one.
  UIProductList* List(std::vector<BaseProductData*> products) {
    GameObject* object = GameObject::Create("List");
    // The callback configures the component before it wakes, so products, prefab and container are
    // in place when the list first needs them. It runs during this call, which makes capturing
    // locals by reference and moving `products` out fine.
    auto* list = object->AddComponentWith<UIProductList>([&](UIProductList& l) {
      l.products = std::move(products);
      l.prefab = "ShopEntry";
      l.container.Reset(GameObject::Create("Entries", object->transform())->transform());
    });
    list->onPurchaseSuccess.AddListener([this] { feedback.push_back("success"); });
    list->onPurchaseFail.AddListener([this](const std::string& m) { feedback.push_back("fail: " + m); });
    return list;
  }

  // The cast is unchecked and holds only for entries made from "ShopEntry", which carry a
  // UIInGameProductData. Hand-placed entries may be plain UIProductData. An index past the end
  // throws through at().
  static UIInGameProductData* Entry(UIProductList* list, std::size_t i) {
    return static_cast<UIInGameProductData*>(list->GetUIs().at(i));
  }
  std::int32_t Gold() { return MonetizationManager::Save()->GetCurrency("gold"); }

  // Static because it runs inside the initializer of `rt`, while the fixture is still being built.
  // The fixed seed keeps random choices the same from run to run.
  static RuntimeOptions Options(const std::filesystem::path& dir) {
    RuntimeOptions options;
    options.profileDir = dir;
    options.seed = 3;
    return options;
  }

  // The order of these members matters: `rt` is built from the folder's path and `scope` from
  // `rt`. Destruction goes the other way, so the profile folder outlives the runtime that uses it.
  test::TempFolder folder;
  Runtime rt{Options(folder.path())};
  Runtime::Scope scope{rt};
  std::vector<std::string> feedback;

 private:
  std::vector<std::shared_ptr<InGameProductData>> _products;
};

// Generated entries come first and hand-placed ones after them, so the expected titles are sword,
// shield, placed. The placed entry without product data is left out and causes a warning.
TEST_F(ShopTest, ListBuildsOneEntryPerProductIdAndKeepsHandPlacedEntries) {
  InGameProductData* sword = Product("sword", 100);
  InGameProductData* shield = Product("shield", 50);
  InGameProductData* placed = Product("placed", 10);
  GameObject* object = GameObject::Create("List");
  Transform* container = GameObject::Create("Entries", object->transform())->transform();
  GameObject* stale = GameObject::Create("Stale", container);  // left from authoring: cleared
  auto* handPlaced = GameObject::Create("HandPlaced", container)->AddComponent<UIProductData>();
  handPlaced->productData = placed;
  auto* empty = GameObject::Create("Empty", container)->AddComponent<UIProductData>();
  auto* list = object->AddComponentWith<UIProductList>([&](UIProductList& l) {
    // Four inputs give two entries: null is skipped, and the second "sword" is dropped because its
    // id is already present. The price "100G" checked below, rather than 999, shows that the first
    // one wins.
    l.products = {sword, nullptr, Product("sword", 999), shield};
    l.prefab = "ShopEntry";
    l.container.Reset(container);
    l.uiProducts = {Ref<UIProductData>(handPlaced), Ref<UIProductData>(empty)};
  });
  // Checked before any frame has run, so the warning has to come while the component is being
  // added.
  EXPECT_TRUE(rt.log().Contains(LogLevel::Warning, "[UI Product List] Some ui's product data is empty"));
  (void)stale;
  rt.Frame(0.02f);

  std::vector<std::string> titles;
  for (UIProductData* entry : list->GetUIs()) titles.push_back(entry->productData->GetTitle());
  EXPECT_EQ(titles, (std::vector<std::string>{"Title sword", "Title shield", "Title placed"}));
  EXPECT_EQ(Entry(list, 0)->textPrice->text(), "100G");
  EXPECT_EQ(handPlaced->list.get(), list);
  EXPECT_EQ(GameObject::Find("Stale"), nullptr);

  // An unknown id and an empty id both return false and leave the three entries alone.
  EXPECT_FALSE(list->RemoveProduct("axe"));
  EXPECT_FALSE(list->RemoveProduct(""));
  EXPECT_EQ(list->GetUIs().size(), 3u);
  EXPECT_TRUE(list->RemoveProduct("sword"));
  // Clearing makes the list forget all its entries, yet it destroys only the generated objects.
  // HandPlaced and Empty stay in the container, which gives the two children counted below.
  list->ClearProducts();
  rt.Frame(0.02f);
  EXPECT_TRUE(list->GetUIs().empty());
  ASSERT_EQ(container->childCount(), 2);  // the hand-placed entries survive
}

// With 300 gold at the start, the sword at 200 is affordable and the crown at 400 is not. Products
// are priced in gold alone, so the gem row shows "N/A" and its button is off.
TEST_F(ShopTest, BuyingReportsSuccessOrTheFailureMessageAndButtonsFollowTheBalance) {
  UIProductList* list = List({Product("sword", 200), Product("crown", 400)});
  rt.Frame(0.02f);
  UIInGameProductData* sword = Entry(list, 0);
  UIInGameProductData* crown = Entry(list, 1);
  EXPECT_TRUE(sword->buyButton->interactable());
  EXPECT_FALSE(crown->buyButton->interactable());
  EXPECT_EQ(sword->priceUIs[0].textPrice->text(), "200G");
  EXPECT_EQ(sword->priceUIs[1].textPrice->text(), "N/A");
  EXPECT_FALSE(sword->priceUIs[1].buyButton->interactable());

  // Calling the handler directly passes by the disabled button, so the purchase itself must
  // refuse: 300 is less than 400. The balance stays untouched, and the sword bought next leaves
  // 300 - 200 = 100.
  crown->OnClickBuy();
  sword->OnClickBuy("gold");
  EXPECT_EQ(feedback, (std::vector<std::string>{"fail: Cannot buy item.", "success"}));
  EXPECT_EQ(Gold(), 100);
  rt.Frame(0.02f);
  EXPECT_FALSE(sword->buyButton->interactable());  // 100 left, the price is 200
}

// The activator swaps two groups of objects by ownership: one is on while the product is owned,
// the other while it is not.
TEST_F(ShopTest, OnceOnlyProductSwitchesItsOwningObjectsWhenBought) {
  InGameProductData* cape = Product("cape", 100);
  cape->canBuyOnlyOnce = true;
  UIProductList* list = List({cape});
  rt.Frame(0.02f);
  UIInGameProductData* entry = Entry(list, 0);
  GameObject* owned = GameObject::Create("Owned", entry->gameObject()->transform());
  GameObject* notOwned = GameObject::Create("NotOwned", entry->gameObject()->transform());
  entry->gameObject()->AddComponentWith<UIProductOwningActivatator>([&](UIProductOwningActivatator& a) {
    a.uiProductData.Reset(entry);
    a.activatingWhileOwningObjects = {Ref<GameObject>(owned)};
    a.activatingWhileNotOwningObjects = {Ref<GameObject>(notOwned)};
  });
  rt.Frame(0.02f);
  EXPECT_FALSE(owned->activeSelf());
  EXPECT_TRUE(notOwned->activeSelf());

  entry->OnClickBuy();
  rt.Frame(0.02f);
  EXPECT_TRUE(owned->activeSelf());
  EXPECT_FALSE(notOwned->activeSelf());
  // The 200 gold left would still cover the price of 100, so the button is off because the product
  // is already owned, not for lack of money.
  EXPECT_FALSE(entry->buyButton->interactable());
  EXPECT_EQ(Gold(), 200);
}

TEST_F(ShopTest, FilterShowsOneCategoryAndTheEmptyCategoryShowsAll) {
  UIProductList* list = List({Product("a", 1, "hats"), Product("b", 1, "bombs"), Product("c", 1, "hats")});
  GameObject* object = GameObject::Create("Filter");
  auto* label = object->AddComponent<Text>();
  auto* filter = object->AddComponentWith<UIProductFilter>([&](UIProductFilter& f) {
    f.uiProductList.Reset(list);
    f.textFilterCategory.Reset(label);
  });
  int filtered = 0;
  filter->onFilter.AddListener([&] { ++filtered; });
  rt.Frame(0.02f);
  EXPECT_EQ(label->text(), "Filter");

  // Writes one mark per entry in list order: the id if its object is on, "-" if it is off.
  // Filtering hides entries without removing them, so with hats on a and c the result is "a-c".
  auto shown = [&] {
    std::string out;
    for (UIProductData* e : list->GetUIs()) out += e->gameObject()->activeSelf() ? e->productData->GetId() : "-";
    return out;
  };
  filter->Filter("hats");
  EXPECT_EQ(shown(), "a-c");
  EXPECT_EQ(label->text(), "hats");
  filter->Filter("Hats");  // categories compare case-sensitively
  EXPECT_EQ(shown(), "---");
  filter->Filter("");
  EXPECT_EQ(shown(), "abc");
  EXPECT_EQ(label->text(), "Filter");
  // One event per Filter() call, including the call that matched nothing and the one that reset
  // the filter. The first frame adds none.
  EXPECT_EQ(filtered, 3);
  EXPECT_EQ(filter->CurrentCategory(), "");
}

// In a format, {0} is the amount with thousands separators, {1} the currency's title and {2} its
// short sign, so 1500 gold becomes "Gold 1,500 G". A currency the manager does not know turns the
// whole text into "N/A", whatever the format.
TEST_F(ShopTest, CurrencyLabelsFormatRegisteredCurrenciesAndSavedBalances) {
  struct Case {
    const char* format;
    InGameCurrency currency;
    const char* shown;
  };
  for (Case c : {Case{"{1} {0} {2}", {"gold", 1500}, "Gold 1,500 G"}, Case{"{0}{2}", {"gem", 7}, "7g"},
                 Case{"{1} {0} {2}", {"silver", 5}, "N/A"}}) {
    EXPECT_EQ(UIInGameCurrency::Format(c.format, c.currency), c.shown);
  }

  GameObject* object = GameObject::Create("Balance");
  auto* text = object->AddComponent<Text>();
  object->AddComponentWith<UIInGameCurrency>([&](UIInGameCurrency& u) { u.textCurrencyAmount.Reset(text); });
  // This component supplies the saved balance and the UIInGameCurrency on the same object formats
  // it into the label. The test later changes only the save and calls neither component, so the
  // label must follow by itself.
  object->AddComponentWith<UISavedInGameCurrency>([](UISavedInGameCurrency& s) { s.currencyId = "gold"; });
  rt.Frames(2, 0.02f);
  EXPECT_EQ(text->text(), "Gold 300 G");
  MonetizationManager::Save()->SetCurrency("gold", 12345);
  rt.Frames(2, 0.02f);
  EXPECT_EQ(text->text(), "Gold 12,345 G");
}

// An entry made for in-game products still shows the title of another kind and can buy it through
// the base interface. Only the parts that need an InGameProductData, such as buying with a named
// currency, do nothing.
TEST_F(ShopTest, InGameEntryWarnsWhenShowingAnotherKindOfProduct) {
  struct Other : BaseProductData {
    std::string GetId() const override { return "other"; }
    std::string GetTitle() const override { return "Other"; }
    std::string GetDescription() const override { return ""; }
    std::string GetPriceText() const override { return "$1"; }
    bool CanBuy() const override { return true; }
    // Answers at once with a failure. The message goes through the list's onPurchaseFail into
    // `feedback`, so no frame is needed before the check.
    void Buy(BuyCallback callback) override { callback(false, "store closed"); }
  } other;
  UIProductList* list = List({&other});
  rt.Frame(0.02f);
  UIInGameProductData* entry = Entry(list, 0);
  EXPECT_TRUE(rt.log().Contains(LogLevel::Warning, "[UIInGameProductData] productData is not InGameProductData"));
  EXPECT_EQ(entry->textTitle->text(), "Other");
  entry->OnClickBuy("gold");  // not an in-game product: nothing happens
  EXPECT_TRUE(feedback.empty());
  entry->OnClickBuy();
  EXPECT_EQ(feedback, std::vector<std::string>{"fail: store closed"});
}

// The panel has to show the reward while rank and table are still waiting, and the handler then
// pays it out and clears the rank.
TEST_F(ShopTest, LastMatchResultShowsTheWaitingRankAndRewardTilesThatTheHandlerThenPays) {
  InGameProductData* trophy = Product("trophy", 0);
  AdsReward reward;
  reward.currencies = {{"gold", 1200}, {"gem", 2}};
  reward.items = {trophy};
  reward.randomWeight = 1;
  // The table holds a single reward for rank 1, so the random choice has just one possible result.
  std::vector<MatchReward> table{MatchReward{{reward}}};
  // The rewards are kept statically and by pointer, so they can be set before a handler exists,
  // and `table` must stay alive until the handler has paid.
  MatchRewardHandler::SetRewards(1, &table);

  Templates::Register("RewardCurrency", [] {
    GameObject* tile = GameObject::Create("RewardCurrency");
    auto* text = tile->AddComponent<Text>();
    tile->AddComponentWith<UIInGameCurrency>([text](UIInGameCurrency& c) { c.textCurrencyAmount.Reset(text); });
    return tile;
  });
  Templates::Register("RewardItem", [] {
    GameObject* tile = GameObject::Create("RewardItem");
    auto* entry = tile->AddComponent<UIProductData>();
    entry->textTitle.Reset(tile->AddComponent<Text>());
    return tile;
  });
  GameObject* object = GameObject::Create("LastMatch");
  Transform* tiles = GameObject::Create("Tiles", object->transform())->transform();
  GameObject::Create("OldTile", tiles);
  auto* rank = GameObject::Create("Rank", object->transform())->AddComponent<Text>();
  auto* panel = object->AddComponentWith<UILastMatchResult>([&](UILastMatchResult& r) {
    // Starting hidden means that a visible panel at the end can only come from the handler's
    // event.
    r.setHideOnAwake(true);
    r.uiCurrencyPrefab = "RewardCurrency";
    r.uiProductPrefab = "RewardItem";
    r.container.Reset(tiles);
    r.textRank.Reset(rank);
  });
  auto* handler = GameObject::Create("Rewards")->AddComponent<MatchRewardHandler>();
  // Connected before the first frame, because the handler raises this event during the frames that
  // follow.
  handler->showLastMatchResult.AddListener([panel] { panel->Show(); });
  rt.Frames(2, 0.02f);

  EXPECT_TRUE(panel->IsVisible());
  EXPECT_EQ(rank->text(), "1");
  std::vector<std::string> shown;
  for (Transform* tile : tiles->children()) shown.push_back(tile->GetComponent<Text>()->text());
  // Currency tiles come first and item tiles after them. OldTile is gone, since showing the result
  // clears the container.
  EXPECT_EQ(shown, (std::vector<std::string>{"Gold 1,200 G", "Gems 2 g", "Title trophy"}));
  // 300 at the start plus the reward of 1200. The rank checked below is back at 0, which marks the
  // result as used up.
  EXPECT_EQ(Gold(), 1500);
  EXPECT_TRUE(trophy->IsBought());
  EXPECT_EQ(MatchRewardHandler::lastMatchRank(), 0);
}

}  // namespace
}  // namespace gb
