/*
 * Assembles the shop from a row template, a product list and the widgets around it. Build
 * registers the template under a name, gives the list that name with the sorted products, and ties
 * the filter, the unlocked-first ordering and the tabs to that list. Inside a row, small helper
 * components look at the row's product in Update and adjust icon, price labels, buttons and names,
 * so a row can get its product after it is built. Purchase results return through the list's
 * events to one feedback label; a success also refreshes the menu and the row order.
 */
#include "ui/game/ShopScreen.h"

#include <string>
#include <vector>

#include "catalogue/CustomEquipmentData.h"
#include "catalogue/ItemData.h"
#include "monetization/BaseMonetizationSave.h"
#include "monetization/InGameProductData.h"
#include "monetization/MonetizationManager.h"
#include "monetization/MonetizationUtils.h"
#include "monetization/UIWatchAdsButton.h"
#include "platform/content/AssetLibrary.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "ui/game/UIBase.h"
#include "ui/game/UIEquipButton.h"
#include "ui/game/UIFilterUnlockItemList.h"
#include "ui/game/UIInGameCurrency.h"
#include "ui/game/UIInGameProductData.h"
#include "ui/game/UIItemUnlockActivatator.h"
#include "ui/game/UIMainMenu.h"
#include "ui/game/UIProductFilter.h"
#include "ui/game/UIProductList.h"
#include "ui/game/UIProductOwningActivatator.h"
#include "ui/game/UISavedInGameCurrency.h"
#include "ui/game/UITryButton.h"
#include "ui/game/UiFactory.h"

namespace gb {

namespace {

constexpr const char* kShopEntryTemplate = "MenuShopEntry";

// The colour an entry's icon shows while its picture cannot be loaded: one of its own for
// every product.
Vec4 ProductColor(const std::string& id) {
  // The colour comes from the low 24 bits of the id's hash, so two ids that agree in those bits
  // share a colour. The unsigned cast keeps a negative hash from shifting in sign bits.
  auto hash = static_cast<std::uint32_t>(MonetizationUtils::MakeHashId(id));
  // Maps one byte of the hash to the range 0.35 to 0.90, which keeps the colour clear of black:
  // byte 0 gives 0.35, 128 gives about 0.63 and 255 gives 0.90.
  auto channel = [hash](int shift) { return 0.35f + static_cast<float>((hash >> shift) & 0xff) / 255.0f * 0.55f; };
  return {channel(0), channel(8), channel(16), 1};
}

// Gives the entry's icon the colour of its product, for a product without a picture or one
// whose picture is missing.
class IconPlaceholder : public Component {
 public:
  void Update() override {
    auto* entry = GetComponent<UIProductData>();
    if (!entry || !entry->iconImage) return;
    Image& icon = *entry->iconImage;
    // Both the product and the texture name are compared, because the picture can change while the
    // product stays the same. With no product and no texture yet, both equal their initial values
    // and the icon keeps the colour it was built with.
    if (_shown == entry->productData && _texture == icon.texture()) return;
    _shown = entry->productData;
    _texture = icon.texture();
    Vec4 color = _shown ? ProductColor(_shown->GetId()) : UiFactory::kTrackColor;
    icon.setPlaceholderColor(color);
    // White shows a picture in its own colours, while an icon with no texture name becomes a plain
    // box in the product's colour. The placeholder colour set above covers the remaining case, a
    // named picture that cannot be loaded.
    icon.setColor(_texture.empty() ? color : Vec4{1, 1, 1, 1});
  }

 private:
  const BaseProductData* _shown = nullptr;
  std::string _texture;
};

// Hides the price label of each currency the product has no price in.
class PriceLabelsShown : public Component {
 public:
  // Checks on every frame and remembers nothing, so the labels also follow a row that is given
  // another product. Without an in-game product the labels stay as they are.
  void Update() override {
    auto* entry = GetComponent<UIInGameProductData>();
    InGameProductData* product = entry ? entry->InGameProduct() : nullptr;
    if (!product) return;
    for (const UIInGameProductData::PriceUI& price : entry->priceUIs) {
      // This tests whether a price exists, not its amount, so an existing price of zero keeps its
      // label.
      if (price.textPrice) price.textPrice->gameObject()->SetActive(product->PriceOf(price.currencyId).has_value());
    }
  }
};

// Equip and Try serve the menu's character, head and bomb; a custom equipment item is chosen in
// the equipment dialog instead, which the row says in their place.
class UseButtonsShown : public Component {
 public:
  void Update() override {
    auto* entry = GetComponent<UIProductData>();
    // The work is done once per product. While the row has none, nothing is recorded and the next
    // frame tries again.
    if (!entry || !entry->productData || _checked == entry->productData) return;
    _checked = entry->productData;
    bool equipment = dynamic_cast<const CustomEquipmentData*>(_checked) != nullptr;
    // Only the contents of the use group are switched here. The group itself follows the unlock
    // state through UIItemUnlockActivatator, so the buttons or the hint appear only when both
    // agree.
    for (const Ref<GameObject>& button : buttons) {
      if (button) button->SetActive(!equipment);
    }
    if (hint) hint->SetActive(equipment);
  }

  std::vector<Ref<GameObject>> buttons;
  Ref<GameObject> hint;

 private:
  const BaseProductData* _checked = nullptr;
};

// Names the entry and its buttons after the product once it is known ("Buy-HeadCat"), so
// scripts and logs can tell the rows apart.
class EntryNames : public Component {
 public:
  void Update() override {
    auto* entry = GetComponent<UIProductData>();
    if (!entry || !entry->productData || _named == entry->productData) return;
    _named = entry->productData;
    std::string id = _named->GetId();
    gameObject()->setName("ShopEntry-" + id);
    // The search accepts names that already carry an id, so a row that moves on to another product
    // is renamed again: "Buy-HeadCat" is still found as "Buy".
    for (const char* part : {"Buy", "Equip", "Try"}) {
      if (Transform* button = FindByPrefix(transform(), part)) button->gameObject()->setName(std::string(part) + "-" + id);
    }
  }

 private:
  // The first descendant named `prefix` or `prefix-...`.
  static Transform* FindByPrefix(Transform* node, const std::string& prefix) {
    for (Transform* child : node->children()) {
      const std::string& n = child->gameObject()->name();
      // The dash matters: a bare prefix test would stop at "BuyGroup", the parent of the "Buy"
      // button, and rename the group instead. Each child is tested before its own descendants.
      if (n == prefix || n.rfind(prefix + "-", 0) == 0) return child;
      if (Transform* found = FindByPrefix(child, prefix)) return found;
    }
    return nullptr;
  }

  const BaseProductData* _named = nullptr;
};

// The builder makes one complete row, wiring its components to each other by reference. The
// product is not known here; title, description and prices start blank and the helper components
// wait for it.
void RegisterShopEntryTemplate() {
  Templates::Register(kShopEntryTemplate, [] {
    GameObject* root = GameObject::Create("ShopEntry");
    auto* rect = root->AddComponent<RectTransform>();
    rect->setSizeDelta({1040, 84});
    root->AddComponent<Image>()->setColor(UiFactory::kRowColor);
    auto* entry = root->AddComponent<UIInGameProductData>();

    entry->iconImage.Reset(UiFactory::Panel("Icon", rect, {-475, 0}, {72, 72}, {1, 1, 1, 1}));
    entry->iconImage->setRaycastTarget(false);
    root->AddComponent<IconPlaceholder>();
    entry->textTitle.Reset(UiFactory::Label("Title", rect, "", {-215, 15}, {420, 32}, 24, Text::Anchor::MiddleLeft));
    Text* description = UiFactory::Label("Description", rect, "", {-215, -18}, {420, 28}, 17, Text::Anchor::MiddleLeft);
    description->setColor(UiFactory::kMutedTextColor);
    entry->textDescription.Reset(description);

    GameObject* owned = UiFactory::Label("Owned", rect, "Owned", {55, 15}, {100, 30}, 18)->gameObject();
    owned->GetComponent<Text>()->setColor(UiFactory::kAccentColor);

    // The prices and the buy button while the product can be bought.
    RectTransform* buyGroup = UiFactory::Element("BuyGroup", rect, {255, 0}, {500, 84});
    // The two prices sit evenly about the row's middle, coin at 14 and gem at -14. The currency id
    // stored with each label is what PriceLabelsShown later looks up in the product.
    float y = 14;
    for (const char* currency : {"coin", "gem"}) {
      UIInGameProductData::PriceUI price;
      price.currencyId = currency;
      price.textPrice.Reset(UiFactory::Label(std::string("Price-") + currency, buyGroup, "", {-20, y}, {180, 28}, 20,
                                             Text::Anchor::MiddleRight));
      entry->priceUIs.push_back(price);
      y -= 28;
    }
    Button* buy = UiFactory::TextButton("Buy", buyGroup, "Buy", {165, 0}, {150, 50});
    buy->onClick.AddListener([entry] { entry->OnClickBuy(); });

    // Equip and try while the item is unlocked.
    RectTransform* useGroup = UiFactory::Element("UseGroup", rect, {255, 0}, {500, 84});
    Button* equip = UiFactory::TextButton("Equip", useGroup, "Equip", {165, 0}, {150, 50});
    auto* equipButton = root->AddComponentWith<UIEquipButton>([&](UIEquipButton& e) {
      e.uiProductData.Reset(entry);
      e.buttonEquip.Reset(equip);
    });
    equip->onClick.AddListener([equipButton] { equipButton->OnClickEquip(); });
    Button* tryIt = UiFactory::TextButton("Try", useGroup, "Try", {5, 0}, {130, 50});
    auto* tryButton =
        root->AddComponentWith<UITryButton>([&](UITryButton& t) { t.uiProductData.Reset(entry); });
    tryIt->onClick.AddListener([tryButton] { tryButton->OnClickTry(); });
    Text* hint = UiFactory::Label("EquipmentHint", useGroup, "Choose it under Equipment", {85, 0}, {320, 40}, 18,
                                  Text::Anchor::MiddleRight);
    hint->setColor(UiFactory::kMutedTextColor);
    root->AddComponentWith<UseButtonsShown>([&](UseButtonsShown& u) {
      u.buttons = {Ref<GameObject>(equip->gameObject()), Ref<GameObject>(tryIt->gameObject())};
      u.hint.Reset(hint->gameObject());
    });
    hint->gameObject()->SetActive(false);
    // The row starts in its buyable look, with the use group off, so the overlapping groups are
    // not both on before the unlock component has run.
    useGroup->gameObject()->SetActive(false);

    root->AddComponentWith<UIItemUnlockActivatator>([&](UIItemUnlockActivatator& a) {
      a.uiProductData.Reset(entry);
      a.activatingWhileUnlockObjects = {Ref<GameObject>(useGroup->gameObject())};
      a.activatingWhileNotUnlockObjects = {Ref<GameObject>(buyGroup->gameObject())};
    });
    // Owning is tracked apart from unlocking: this component drives only the "Owned" label, and
    // the groups above are left to the unlock component.
    root->AddComponentWith<UIProductOwningActivatator>([&](UIProductOwningActivatator& a) {
      a.uiProductData.Reset(entry);
      a.activatingWhileOwningObjects = {Ref<GameObject>(owned)};
    });
    owned->SetActive(false);
    root->AddComponent<PriceLabelsShown>();
    root->AddComponent<EntryNames>();
    // The row leaves the builder switched off and stays unseen until its root is switched on.
    root->SetActive(false);
    return root;
  });
}

// Shows the shop's notice while purchases are refused for a damaged record.
class PurchaseRecordNotice : public Component {
 public:
  // Reading the state each frame lets the notice come and go with the damaged flag without an
  // event. A missing save counts as undamaged. The component must sit on the object that carries
  // the Text.
  void Update() override {
    BaseMonetizationSave* save = MonetizationManager::Save();
    if (Text* text = GetComponent<Text>()) {
      text->setText(save && save->IsPurchaseRecordDamaged() ? BaseMonetizationSave::kPurchaseRecordDamagedMessage : "");
    }
  }
};

// What the shop sells: the in-game products, items first, in content order.
std::vector<BaseProductData*> ShopProducts() {
  // Two passes with opposite tests place each product once and keep the order within both groups:
  // pack A, head, pack B, bomb becomes head, bomb, pack A, pack B.
  std::vector<BaseProductData*> products;
  for (InGameProductData* product : AssetLibrary::Current().All<InGameProductData>()) {
    if (dynamic_cast<ItemData*>(product)) products.push_back(product);
  }
  for (InGameProductData* product : AssetLibrary::Current().All<InGameProductData>()) {
    if (!dynamic_cast<ItemData*>(product)) products.push_back(product);
  }
  return products;
}

// The caption also names the tab's button, as in "TabHeads", so changing it changes the name the
// button is found by.
struct Tab {
  const char* caption;
  const char* category;
};

}  // namespace

UIProductList* ShopScreen::Build(UIBase* shop, UIMainMenu* menu) {
  RectTransform* rect = shop->GetComponent<RectTransform>();
  // Registered before the list below is given the same name as its prefab.
  RegisterShopEntryTemplate();

  // Each currency takes 190 units, which puts the labels at 260 and 450. A label is 180 wide, so
  // the coin's ends at 350 and its icon, centred at 372 and 36 wide, starts at 354.
  float x = 260;
  for (const char* currency : {"coin", "gem"}) {
    Image* icon = UiFactory::Panel(std::string("BalanceIcon-") + currency, rect, {x + 112, 290}, {36, 36}, {1, 1, 1, 1});
    icon->setTexture(std::string("icons/") + currency);
    // A fully transparent placeholder means that a missing currency icon leaves a gap instead of a
    // coloured box.
    icon->setPlaceholderColor({0, 0, 0, 0});
    icon->setRaycastTarget(false);
    Text* balance = UiFactory::Label(std::string("Balance-") + currency, rect, "", {x, 290}, {180, 40}, 24,
                                     Text::Anchor::MiddleRight);
    balance->setColor(UiFactory::kAccentColor);
    balance->gameObject()->AddComponentWith<UIInGameCurrency>([&](UIInGameCurrency& c) {
      c.textCurrencyAmount.Reset(balance);
      c.displayFormat = "{1}: {0}";
    });
    balance->gameObject()->AddComponentWith<UISavedInGameCurrency>([&](UISavedInGameCurrency& s) {
      s.currencyId = currency;
    });
    x += 190;
  }

  // The list scrolls inside a masked viewport.
  RectTransform* viewport = UiFactory::Panel("ShopViewport", rect, {0, -20}, {1080, 420}, {0, 0, 0, 0.25f})
                                ->GetComponent<RectTransform>();
  viewport->gameObject()->AddComponent<RectMask>();
  RectTransform* content = UiFactory::Element("ShopEntries", viewport, {0, 0}, {0, 0});
  // Anchored across the viewport's top edge with the pivot at the top, so the content keeps its
  // first row in place and grows downwards as rows are added.
  content->SetLayout({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
  content->gameObject()->AddComponentWith<LayoutGroup>([](LayoutGroup& l) {
    // The side padding of 20 each leaves 1040 of the viewport's 1080 units, the width of a row.
    l.padding = {20, 20, 10, 10};
    l.spacing = 8;
    l.fitContent = true;
  });
  viewport->gameObject()->AddComponentWith<ScrollRect>([&](ScrollRect& s) {
    s.setContent(content);
    s.setViewport(viewport);
  });

  auto* list = shop->gameObject()->AddComponentWith<UIProductList>([&](UIProductList& l) {
    l.products = ShopProducts();
    l.prefab = kShopEntryTemplate;
    l.container.Reset(content->transform());
  });
  // Kept in a variable because the purchase handler below has to run it again.
  auto* unlockedFirst =
      shop->gameObject()->AddComponentWith<UIFilterUnlockItemList>([&](UIFilterUnlockItemList& f) {
        f.uiProductList.Reset(list);
      });

  auto* filter = shop->gameObject()->AddComponentWith<UIProductFilter>([&](UIProductFilter& f) {
    f.uiProductList.Reset(list);
  });
  const std::vector<Tab> tabs = {{"All", ""},          {"Characters", "character"}, {"Heads", "head"},
                                 {"Bombs", "bomb"},    {"Equipment", "equipment"},  {"Cosmetics", "cosmetic"},
                                 {"Coins", "currency"}};
  // Seven tabs at steps of 155 run from -465 to 465, centred on the screen. At 148 wide they leave
  // gaps of 7, so another tab needs a new start or step.
  float tabX = -465;
  for (const Tab& tab : tabs) {
    // The listener captures its own copy of the id, since the tab list is local and gone by the
    // time a tab is clicked.
    std::string categoryId = tab.category;
    UiFactory::TextButton(std::string("Tab") + tab.caption, rect, tab.caption, {tabX, 228}, {148, 44})
        ->onClick.AddListener([filter, viewport, categoryId] {
          filter->Filter(categoryId);
          viewport->GetComponent<ScrollRect>()->setVerticalNormalizedPosition(0);
        });
    tabX += 155;
  }

  // One label serves purchases and ads, and the latest message replaces the one before. Each
  // handler therefore sets the colour as well as the text, or a success could appear in the red of
  // an earlier failure.
  Text* feedback = UiFactory::Label("ShopFeedback", rect, "", {0, -260}, {700, 36}, 24);
  Text* notice = UiFactory::Label("ShopRecordNotice", rect, "", {-240, 290}, {560, 40}, 20, Text::Anchor::MiddleLeft);
  notice->setColor({1, 0.45f, 0.4f, 1});
  notice->gameObject()->AddComponent<PurchaseRecordNotice>();
  list->onPurchaseSuccess.AddListener([feedback, menu, unlockedFirst] {
    feedback->setColor(UiFactory::kAccentColor);
    feedback->setText("Purchase complete.");
    // A purchase can unlock an item, so the menu's selection is updated and the rows are put in
    // unlocked-first order again.
    menu->UpdateAvailableItems();
    unlockedFirst->Filter();
  });
  list->onPurchaseFail.AddListener([feedback](const std::string& message) {
    feedback->setColor({1, 0.45f, 0.4f, 1});
    feedback->setText(message);
  });
  // Clears the message of the previous visit each time the shop opens.
  shop->onShow.AddListener([feedback] { feedback->setText(""); });

  // The handler only reports the outcome and grants nothing itself. Every result other than
  // Finished gets the same "no reward" text.
  Button* watch = UiFactory::TextButton("WatchAdButton", rect, "Watch ad for coins", {400, -300}, {300, 54});
  watch->gameObject()->AddComponent<UIWatchAdsButton>()->onShowAdResult.AddListener(
      [feedback](RemakeShowResult result) {
        feedback->setColor(UiFactory::kTextColor);
        feedback->setText(result == RemakeShowResult::Finished ? "Thanks for watching: reward added."
                                                               : "No reward: the video did not finish.");
      });
  return list;
}

}  // namespace gb
