#include "ui/game/MenuScreens.h"

#include <cmath>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "audio/AudioSlider.h"
#include "audio/AudioToggle.h"
#include "catalogue/CustomEquipmentData.h"
#include "catalogue/ItemData.h"
#include "monetization/BaseMonetizationSave.h"
#include "monetization/InGameProductData.h"
#include "monetization/MatchRewardHandler.h"
#include "monetization/MonetizationManager.h"
#include "monetization/MonetizationUtils.h"
#include "monetization/UIWatchAdsButton.h"
#include "platform/ads/SimulatedAdScreen.h"
#include "platform/content/AssetLibrary.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "ui/game/UIBase.h"
#include "ui/game/UICustomEquipmentEntry.h"
#include "ui/game/UICustomEquipmentList.h"
#include "ui/game/UIEquipButton.h"
#include "ui/game/UIFilterUnlockItemList.h"
#include "ui/game/UIInGameCurrency.h"
#include "ui/game/UIInGameProductData.h"
#include "ui/game/UIItemUnlockActivatator.h"
#include "ui/game/UILastMatchResult.h"
#include "ui/game/UIMainMenu.h"
#include "ui/game/UIProductFilter.h"
#include "ui/game/UIProductList.h"
#include "ui/game/UIProductOwningActivatator.h"
#include "ui/game/UISavedInGameCurrency.h"
#include "ui/game/UITryButton.h"
#include "ui/game/UiFactory.h"

namespace gb {

namespace {

constexpr Vec4 kBackdropColor{0.05f, 0.07f, 0.11f, 1};
constexpr Vec4 kRowColor{0.14f, 0.17f, 0.25f, 1};
constexpr Vec4 kMutedTextColor{0.72f, 0.75f, 0.82f, 1};
constexpr const char* kShopEntryTemplate = "MenuShopEntry";
constexpr const char* kRewardCurrencyTemplate = "MenuRewardCurrency";
constexpr const char* kRewardItemTemplate = "MenuRewardItem";
constexpr const char* kEquipmentRowTemplate = "MenuEquipmentRow";

UIBase* Screen(const std::string& name, RectTransform* canvas, const std::string& title, bool hidden,
               Vec2 size = {720, 560}) {
  Image* panel = UiFactory::Panel(name, canvas, {0, 0}, size);
  RectTransform* rect = panel->GetComponent<RectTransform>();
  UiFactory::Label(name + "Title", rect, title, {0, size.y / 2 - 50}, {size.x - 40, 60}, 40);
  auto* screen = panel->gameObject()->AddComponent<UIBase>();
  screen->setHideOnAwake(hidden);
  return screen;
}

// Shows `to` and hides every other screen.
void Open(const MenuScreens& screens, UIBase* to) {
  for (UIBase* s : {screens.mainMenu, screens.lobby, screens.shop, screens.settings}) {
    if (s != to) s->Hide();
  }
  to->Show();
}

void AddBackButton(const MenuScreens& screens, UIBase* screen, Vec2 at) {
  RectTransform* rect = screen->GetComponent<RectTransform>();
  UiFactory::TextButton(screen->name() + "Back", rect, "Back", at)->onClick.AddListener([screens] {
    Open(screens, screens.mainMenu);
  });
}

// Shows a channel's state beside its controls: "Off", or the level setting in percent. Reads
// the setting every frame, as screens poll their data.
class VolumeReadout : public AudioComponent {
 public:
  void Update() override {
    AudioManager* manager = AudioManager::Singleton();
    Text* text = GetComponent<Text>();
    if (!manager || !text) return;
    std::string id = SettingId();
    if (!manager->GetVolumeIsOn(id)) {
      text->setText("Off");
      return;
    }
    text->setText(std::to_string(static_cast<int>(std::lround(manager->GetVolumeLevelSetting(id) * 100))) + "%");
  }
};

struct Channel {
  const char* id;
  const char* caption;
  AudioComponentSettingType type;
};

void BuildVolumeRows(UIBase* settings) {
  const std::vector<Channel> channels = {
      {"Master", "Master", AudioComponentSettingType::Master},
      {"Bgm", "Music", AudioComponentSettingType::Bgm},
      {"Sfx", "Effects", AudioComponentSettingType::Sfx},
      {"Ambient", "Ambient", AudioComponentSettingType::Ambient},
  };
  RectTransform* rect = settings->GetComponent<RectTransform>();
  float y = 130;
  for (const Channel& c : channels) {
    std::string id = c.id;
    Toggle* toggle = UiFactory::CheckBox(id + "Toggle", rect, c.caption, {-250, y});
    toggle->gameObject()->AddComponentWith<AudioToggle>([&](AudioToggle& a) { a.setType(c.type); });
    Slider* slider = UiFactory::HorizontalSlider(id + "Slider", rect, {90, y});
    slider->gameObject()->AddComponentWith<AudioSlider>([&](AudioSlider& a) { a.setType(c.type); });
    Text* readout = UiFactory::Label(id + "Value", rect, "", {300, y}, {80, 34}, 22, Text::Anchor::MiddleRight);
    readout->gameObject()->AddComponentWith<VolumeReadout>([&](VolumeReadout& r) { r.setType(c.type); });
    y -= 75;
  }
}

// A picture stand-in until pictures are loaded: a colour of its own for every texture name.
Vec4 PictureColor(const std::string& texture) {
  auto hash = static_cast<std::uint32_t>(MonetizationUtils::MakeHashId(texture));
  auto channel = [hash](int shift) { return 0.35f + static_cast<float>((hash >> shift) & 0xff) / 255.0f * 0.55f; };
  return {channel(0), channel(8), channel(16), 1};
}

// Gives the entry's icon the stand-in colour of its texture, or of the product id when the
// product has no icon.
class IconSwatch : public Component {
 public:
  void Update() override {
    auto* entry = GetComponent<UIProductData>();
    if (!entry || !entry->iconImage) return;
    std::string key = entry->iconImage->texture();
    if (key.empty() && entry->productData) key = entry->productData->GetId();
    if (key != _shown) {
      _shown = key;
      entry->iconImage->setColor(key.empty() ? UiFactory::kTrackColor : PictureColor(key));
    }
  }

 private:
  std::string _shown;
};

// The stored choices the menu loads into the preview stage: a camera clearing the screen, and
// one drawing the character and the bomb into the right part of the screen while the main menu
// is shown.
struct PreviewStage {
  Transform* characterAnchor = nullptr;
  Transform* bombAnchor = nullptr;
  GameObject* previewCamera = nullptr;
};

PreviewStage BuildPreviewStage() {
  GameObject* background = GameObject::Create("MenuBackgroundCamera");
  auto* clear = background->AddComponent<Camera>();
  clear->setBackgroundColor(kBackdropColor);
  clear->setCullingMask(0);
  clear->setDepth(-1);

  PreviewStage stage;
  GameObject* root = GameObject::Create("PreviewStage");
  root->transform()->setPosition({0, -100, 0});  // far from anything else the scene may hold
  stage.characterAnchor = GameObject::Create("CharacterPreviewAnchor", root->transform())->transform();
  stage.characterAnchor->setLocalEulerAngles({0, 200, 0});
  stage.bombAnchor = GameObject::Create("BombPreviewAnchor", root->transform())->transform();
  stage.bombAnchor->setLocalPosition({-1.0f, 0, 0.4f});

  stage.previewCamera = GameObject::Create("MenuPreviewCamera", root->transform());
  auto* camera = stage.previewCamera->AddComponent<Camera>();
  camera->setClearFlags(Camera::ClearFlags::Depth);
  camera->setDepth(0);
  camera->setFieldOfView(30);
  camera->setRect({0.62f, 0.12f, 0.36f, 0.72f});
  stage.previewCamera->transform()->setLocalPosition({-0.5f, 1.6f, 5.2f});
  stage.previewCamera->transform()->LookAt(root->transform()->position() + Vec3{-0.5f, 0.6f, 0});
  return stage;
}

// One row of the selection: caption, back, position label, next.
Text* SelectorRow(RectTransform* panel, const std::string& id, const std::string& caption, float y,
                  UIMainMenu* menu, void (UIMainMenu::*back)(), void (UIMainMenu::*next)()) {
  UiFactory::Label(id + "Caption", panel, caption, {-120, y}, {150, 46}, 24, Text::Anchor::MiddleLeft);
  UiFactory::TextButton(id + "Back", panel, "<", {10, y}, {56, 46})->onClick.AddListener([menu, back] {
    (menu->*back)();
  });
  Text* label = UiFactory::Label(id + "Label", panel, "", {90, y}, {90, 46}, 24);
  UiFactory::TextButton(id + "Next", panel, ">", {170, y}, {56, 46})->onClick.AddListener([menu, next] {
    (menu->*next)();
  });
  return label;
}

UIMainMenu* BuildItemSelection(RectTransform* screen, const PreviewStage& stage) {
  RectTransform* panel = UiFactory::Panel("ItemSelection", screen, {-10, -20}, {420, 470})
                             ->GetComponent<RectTransform>();
  UiFactory::Label("ItemSelectionTitle", panel, "Your fighter", {0, 195}, {380, 44}, 30);
  auto* menu = screen->gameObject()->AddComponent<UIMainMenu>();
  menu->textSelectCharacter.Reset(SelectorRow(panel, "Character", "Character", 135, menu,
                                              &UIMainMenu::OnClickBackCharacter, &UIMainMenu::OnClickNextCharacter));
  menu->textSelectHead.Reset(
      SelectorRow(panel, "Head", "Head", 75, menu, &UIMainMenu::OnClickBackHead, &UIMainMenu::OnClickNextHead));
  menu->textSelectBomb.Reset(
      SelectorRow(panel, "Bomb", "Bomb", 15, menu, &UIMainMenu::OnClickBackBomb, &UIMainMenu::OnClickNextBomb));
  UiFactory::Label("NameCaption", panel, "Name", {-120, -50}, {150, 46}, 24, Text::Anchor::MiddleLeft);
  InputField* name = UiFactory::TextField("NameField", panel, "Your name", {90, -50}, {220, 46});
  name->onValueChanged.AddListener([menu](const std::string& text) { menu->OnInputNameChanged(text); });
  menu->inputName.Reset(name);
  UiFactory::TextButton("SaveButton", panel, "Save", {0, -190}, {220, 50})->onClick.AddListener([menu] {
    menu->OnClickSaveData();
  });
  menu->characterModelTransform.Reset(stage.characterAnchor);
  menu->bombEntityTransform.Reset(stage.bombAnchor);
  menu->previewState = UIMainMenu::PreviewState::Idle;
  return menu;
}

// Hides the price label of each currency the product has no price in.
class PriceLabelsShown : public Component {
 public:
  void Update() override {
    auto* entry = GetComponent<UIInGameProductData>();
    InGameProductData* product = entry ? entry->InGameProduct() : nullptr;
    if (!product) return;
    for (const UIInGameProductData::PriceUI& price : entry->priceUIs) {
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
    if (!entry || !entry->productData || _checked == entry->productData) return;
    _checked = entry->productData;
    bool equipment = dynamic_cast<const CustomEquipmentData*>(_checked) != nullptr;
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
    for (const char* part : {"Buy", "Equip", "Try"}) {
      if (Transform* button = FindByPrefix(transform(), part)) button->gameObject()->setName(std::string(part) + "-" + id);
    }
  }

 private:
  // The first descendant named `prefix` or `prefix-...`.
  static Transform* FindByPrefix(Transform* node, const std::string& prefix) {
    for (Transform* child : node->children()) {
      const std::string& n = child->gameObject()->name();
      if (n == prefix || n.rfind(prefix + "-", 0) == 0) return child;
      if (Transform* found = FindByPrefix(child, prefix)) return found;
    }
    return nullptr;
  }

  const BaseProductData* _named = nullptr;
};

void RegisterShopEntryTemplate() {
  Templates::Register(kShopEntryTemplate, [] {
    GameObject* root = GameObject::Create("ShopEntry");
    auto* rect = root->AddComponent<RectTransform>();
    rect->setSizeDelta({1040, 84});
    root->AddComponent<Image>()->setColor(kRowColor);
    auto* entry = root->AddComponent<UIInGameProductData>();

    entry->iconImage.Reset(UiFactory::Panel("Icon", rect, {-475, 0}, {64, 64}));
    root->AddComponent<IconSwatch>();
    entry->textTitle.Reset(UiFactory::Label("Title", rect, "", {-215, 15}, {420, 32}, 24, Text::Anchor::MiddleLeft));
    Text* description = UiFactory::Label("Description", rect, "", {-215, -18}, {420, 28}, 17, Text::Anchor::MiddleLeft);
    description->setColor(kMutedTextColor);
    entry->textDescription.Reset(description);

    GameObject* owned = UiFactory::Label("Owned", rect, "Owned", {55, 15}, {100, 30}, 18)->gameObject();
    owned->GetComponent<Text>()->setColor(UiFactory::kAccentColor);

    // The prices and the buy button while the product can be bought.
    RectTransform* buyGroup = UiFactory::Element("BuyGroup", rect, {255, 0}, {500, 84});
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
    hint->setColor(kMutedTextColor);
    root->AddComponentWith<UseButtonsShown>([&](UseButtonsShown& u) {
      u.buttons = {Ref<GameObject>(equip->gameObject()), Ref<GameObject>(tryIt->gameObject())};
      u.hint.Reset(hint->gameObject());
    });
    hint->gameObject()->SetActive(false);
    useGroup->gameObject()->SetActive(false);

    root->AddComponentWith<UIItemUnlockActivatator>([&](UIItemUnlockActivatator& a) {
      a.uiProductData.Reset(entry);
      a.activatingWhileUnlockObjects = {Ref<GameObject>(useGroup->gameObject())};
      a.activatingWhileNotUnlockObjects = {Ref<GameObject>(buyGroup->gameObject())};
    });
    root->AddComponentWith<UIProductOwningActivatator>([&](UIProductOwningActivatator& a) {
      a.uiProductData.Reset(entry);
      a.activatingWhileOwningObjects = {Ref<GameObject>(owned)};
    });
    owned->SetActive(false);
    root->AddComponent<PriceLabelsShown>();
    root->AddComponent<EntryNames>();
    root->SetActive(false);
    return root;
  });
}

// Shows the shop's notice while purchases are refused for a damaged record.
class PurchaseRecordNotice : public Component {
 public:
  void Update() override {
    BaseMonetizationSave* save = MonetizationManager::Save();
    if (Text* text = GetComponent<Text>()) {
      text->setText(save && save->IsPurchaseRecordDamaged() ? BaseMonetizationSave::kPurchaseRecordDamagedMessage : "");
    }
  }
};

// What the shop sells: the in-game products, items first, in content order.
std::vector<BaseProductData*> ShopProducts() {
  std::vector<BaseProductData*> products;
  for (InGameProductData* product : AssetLibrary::Current().All<InGameProductData>()) {
    if (dynamic_cast<ItemData*>(product)) products.push_back(product);
  }
  for (InGameProductData* product : AssetLibrary::Current().All<InGameProductData>()) {
    if (!dynamic_cast<ItemData*>(product)) products.push_back(product);
  }
  return products;
}

struct Tab {
  const char* caption;
  const char* category;
};

UIProductList* BuildShop(UIBase* shop, UIMainMenu* menu) {
  RectTransform* rect = shop->GetComponent<RectTransform>();
  RegisterShopEntryTemplate();

  float x = 300;
  for (const char* currency : {"coin", "gem"}) {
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
  content->SetLayout({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
  content->gameObject()->AddComponentWith<LayoutGroup>([](LayoutGroup& l) {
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
  float tabX = -465;
  for (const Tab& tab : tabs) {
    std::string categoryId = tab.category;
    UiFactory::TextButton(std::string("Tab") + tab.caption, rect, tab.caption, {tabX, 228}, {148, 44})
        ->onClick.AddListener([filter, viewport, categoryId] {
          filter->Filter(categoryId);
          viewport->GetComponent<ScrollRect>()->setVerticalNormalizedPosition(0);
        });
    tabX += 155;
  }

  Text* feedback = UiFactory::Label("ShopFeedback", rect, "", {0, -260}, {700, 36}, 24);
  Text* notice = UiFactory::Label("ShopRecordNotice", rect, "", {-240, 290}, {560, 40}, 20, Text::Anchor::MiddleLeft);
  notice->setColor({1, 0.45f, 0.4f, 1});
  notice->gameObject()->AddComponent<PurchaseRecordNotice>();
  list->onPurchaseSuccess.AddListener([feedback, menu, unlockedFirst] {
    feedback->setColor(UiFactory::kAccentColor);
    feedback->setText("Purchase complete.");
    menu->UpdateAvailableItems();
    unlockedFirst->Filter();
  });
  list->onPurchaseFail.AddListener([feedback](const std::string& message) {
    feedback->setColor({1, 0.45f, 0.4f, 1});
    feedback->setText(message);
  });
  shop->onShow.AddListener([feedback] { feedback->setText(""); });

  Button* watch = UiFactory::TextButton("WatchAdButton", rect, "Watch ad for coins", {400, -300}, {300, 54});
  watch->gameObject()->AddComponent<UIWatchAdsButton>()->onShowAdResult.AddListener(
      [feedback](RemakeShowResult result) {
        feedback->setColor(UiFactory::kTextColor);
        feedback->setText(result == RemakeShowResult::Finished ? "Thanks for watching: reward added."
                                                               : "No reward: the video did not finish.");
      });
  return list;
}

// A full-screen dimmer that takes the clicks meant for what lies under a dialog, named `name`,
// with the dialog's panel on it.
RectTransform* ModalPanel(const std::string& name, RectTransform* canvas, Vec2 size) {
  RectTransform* cover = UiFactory::Stretched(name, canvas);
  cover->gameObject()->AddComponent<Image>()->setColor({0, 0, 0, 0.6f});
  return UiFactory::Panel(name + "Panel", cover, {0, 0}, size, {0.10f, 0.12f, 0.19f, 1})->GetComponent<RectTransform>();
}

void RegisterEquipmentRowTemplate() {
  Templates::Register(kEquipmentRowTemplate, [] {
    GameObject* root = GameObject::Create("EquipmentRow");
    auto* rect = root->AddComponent<RectTransform>();
    rect->setSizeDelta({600, 76});
    root->AddComponent<Image>()->setColor(kRowColor);
    auto* row = root->AddComponent<UICustomEquipmentEntry>();
    row->textTitle.Reset(UiFactory::Label("Title", rect, "", {-90, 14}, {380, 32}, 23, Text::Anchor::MiddleLeft));
    Text* description = UiFactory::Label("Description", rect, "", {-90, -16}, {380, 28}, 16, Text::Anchor::MiddleLeft);
    description->setColor(kMutedTextColor);
    row->textDescription.Reset(description);
    Button* select = UiFactory::TextButton("Select", rect, "Select", {210, 0}, {150, 50});
    row->selectButton.Reset(select);
    row->textSelectButton.Reset(select->transform()->GetChild(0)->GetComponent<Text>());
    select->onClick.AddListener([row] { row->OnClickSelect(); });
    root->SetActive(false);
    return root;
  });
}

struct EquipmentPosition {
  const char* caption;
  std::int32_t position;
};

// One custom equipment item per position: a tab per position and the rows of that position.
UICustomEquipmentList* BuildEquipmentDialog(RectTransform* canvas) {
  RegisterEquipmentRowTemplate();
  RectTransform* rect = ModalPanel("EquipmentDialog", canvas, {680, 520});
  UiFactory::Label("EquipmentTitle", rect, "Equipment", {0, 215}, {600, 50}, 32);
  RectTransform* rows = UiFactory::Element("EquipmentRows", rect, {0, -40}, {620, 300});
  rows->gameObject()->AddComponentWith<LayoutGroup>([](LayoutGroup& l) { l.spacing = 8; });
  auto* list = rect->transform()->parent()->gameObject()->AddComponentWith<UICustomEquipmentList>(
      [&](UICustomEquipmentList& l) {
        l.setHideOnAwake(true);
        l.prefab = kEquipmentRowTemplate;
        l.container.Reset(rows->transform());
      });
  float x = -80;
  for (EquipmentPosition p : {EquipmentPosition{"Back", 0}, EquipmentPosition{"Waist", 1}}) {
    std::int32_t position = p.position;
    UiFactory::TextButton(std::string("EquipmentTab") + p.caption, rect, p.caption, {x, 160}, {150, 44})
        ->onClick.AddListener([list, position] { list->SetEquipPosition(position); });
    x += 160;
  }
  UiFactory::TextButton("EquipmentClose", rect, "Close", {0, -210}, {220, 54})->onClick.AddListener([list] {
    list->Hide();
  });
  return list;
}

void RegisterRewardTemplates() {
  Templates::Register(kRewardCurrencyTemplate, [] {
    GameObject* root = GameObject::Create("RewardCurrency");
    root->AddComponent<RectTransform>()->setSizeDelta({360, 40});
    auto* text = root->AddComponent<Text>();
    text->setFontSize(26);
    text->setColor(UiFactory::kAccentColor);
    root->AddComponentWith<UIInGameCurrency>([text](UIInGameCurrency& c) {
      c.textCurrencyAmount.Reset(text);
      c.displayFormat = "+{0}{2}";
    });
    return root;
  });
  Templates::Register(kRewardItemTemplate, [] {
    GameObject* root = GameObject::Create("RewardItem");
    auto* rect = root->AddComponent<RectTransform>();
    rect->setSizeDelta({360, 40});
    auto* entry = root->AddComponent<UIProductData>();
    entry->textTitle.Reset(UiFactory::Label("Title", rect, "", {0, 0}, {360, 40}, 24));
    return root;
  });
}

UILastMatchResult* BuildLastMatchResult(RectTransform* canvas) {
  RegisterRewardTemplates();
  RectTransform* rect = ModalPanel("LastMatchResult", canvas, {520, 400});
  UiFactory::Label("LastMatchTitle", rect, "Last match", {0, 150}, {480, 50}, 34);
  UiFactory::Label("LastMatchRankCaption", rect, "Rank", {-60, 90}, {120, 44}, 26);
  Text* rank = UiFactory::Label("LastMatchRank", rect, "", {60, 90}, {120, 44}, 30);
  rank->setColor(UiFactory::kAccentColor);
  RectTransform* tiles = UiFactory::Element("LastMatchRewards", rect, {0, -10}, {400, 130});
  tiles->gameObject()->AddComponentWith<LayoutGroup>([](LayoutGroup& l) { l.spacing = 4; });
  auto* result = rect->transform()->parent()->gameObject()->AddComponentWith<UILastMatchResult>([&](UILastMatchResult& r) {
    r.setHideOnAwake(true);
    r.uiCurrencyPrefab = kRewardCurrencyTemplate;
    r.uiProductPrefab = kRewardItemTemplate;
    r.container.Reset(tiles->transform());
    r.textRank.Reset(rank);
  });
  UiFactory::TextButton("LastMatchOk", rect, "OK", {0, -150})->onClick.AddListener([result] { result->Hide(); });
  return result;
}

// Opens the purchase-record dialog before the first frame when the stored record of bought
// products cannot be read.
class PurchaseRecordCheck : public Component {
 public:
  void Start() override {
    BaseMonetizationSave* save = MonetizationManager::Save();
    if (save && save->IsPurchaseRecordDamaged() && dialog) dialog->Show();
  }

  Ref<UIBase> dialog;
};

UIBase* Dialog(const std::string& name, RectTransform* canvas, const std::string& title, const std::string& message) {
  RectTransform* rect = ModalPanel(name, canvas, {640, 340});
  UiFactory::Label(name + "Title", rect, title, {0, 115}, {600, 50}, 32);
  Text* text = UiFactory::Label(name + "Message", rect, message, {0, 20}, {580, 110}, 21);
  text->setColor(kMutedTextColor);
  auto* dialog = rect->transform()->parent()->gameObject()->AddComponent<UIBase>();
  dialog->setHideOnAwake(true);
  return dialog;
}

// The notice of a damaged purchase record, and the reset it offers after a confirmation.
UIBase* BuildPurchaseRecordDialogs(RectTransform* canvas, UIMainMenu* menu) {
  UIBase* notice = Dialog("PurchaseRecordDamaged", canvas, "Purchase record damaged",
                          "Your record of bought items cannot be read. It is kept as it is, and the "
                          "shop is paused until it is repaired. Resetting it starts over with no "
                          "bought items.");
  UIBase* confirm = Dialog("PurchaseRecordReset", canvas, "Reset the purchase record?",
                           "Every item bought in the shop will be lost. Coins and gems are kept.");
  RectTransform* noticeRect = notice->transform()->GetChild(0)->GetComponent<RectTransform>();
  UiFactory::TextButton("PurchaseRecordResetOpen", noticeRect, "Reset record", {-150, -110}, {240, 54})
      ->onClick.AddListener([notice, confirm] {
        notice->Hide();
        confirm->Show();
      });
  UiFactory::TextButton("PurchaseRecordLater", noticeRect, "Not now", {150, -110}, {240, 54})
      ->onClick.AddListener([notice] { notice->Hide(); });
  RectTransform* confirmRect = confirm->transform()->GetChild(0)->GetComponent<RectTransform>();
  UiFactory::TextButton("PurchaseRecordResetConfirm", confirmRect, "Reset", {-150, -110}, {240, 54})
      ->onClick.AddListener([confirm, menu] {
        if (BaseMonetizationSave* save = MonetizationManager::Save()) save->ResetPurchaseRecord();
        menu->UpdateAvailableItems();
        confirm->Hide();
      });
  UiFactory::TextButton("PurchaseRecordResetCancel", confirmRect, "Cancel", {150, -110}, {240, 54})
      ->onClick.AddListener([confirm] { confirm->Hide(); });
  canvas->gameObject()->AddComponentWith<PurchaseRecordCheck>([notice](PurchaseRecordCheck& c) {
    c.dialog.Reset(notice);
  });
  return notice;
}

}  // namespace

MenuScreens MenuScreens::Build(const Actions& actions) {
  PreviewStage stage = BuildPreviewStage();
  RectTransform* canvas = UiFactory::Canvas("MenuCanvas");

  MenuScreens screens;
  RectTransform* menu = UiFactory::Stretched("MainMenu", canvas);
  screens.mainMenu = menu->gameObject()->AddComponent<UIBase>();
  GameObject* previewCamera = stage.previewCamera;
  screens.mainMenu->onShow.AddListener([previewCamera] { previewCamera->SetActive(true); });
  screens.mainMenu->onHide.AddListener([previewCamera] { previewCamera->SetActive(false); });

  screens.lobby = Screen("LobbyScreen", canvas, "Online", true);
  screens.shop = Screen("ShopScreen", canvas, "Shop", true, {1180, 680});
  screens.settings = Screen("SettingsScreen", canvas, "Settings", true);

  UiFactory::Label("GameTitle", menu, "<color=#ffb63d>GRID</color>BLAST", {-400, 270}, {420, 70}, 52);
  UiFactory::Label("Tagline", menu, "Plant bombs. Break bricks. Blast the others.", {-400, 215}, {460, 30}, 19)
      ->setColor(kMutedTextColor);
  float y = 110;
  if (actions.practice) {
    UiFactory::TextButton("PracticeButton", menu, "Practice", {-400, y})->onClick.AddListener(actions.practice);
    y -= 70;
  }
  UiFactory::TextButton("LobbyButton", menu, "Play online", {-400, y})->onClick.AddListener([screens] {
    Open(screens, screens.lobby);
  });
  y -= 70;
  UiFactory::TextButton("ShopButton", menu, "Shop", {-400, y})->onClick.AddListener([screens] {
    Open(screens, screens.shop);
  });
  y -= 70;
  UiFactory::TextButton("SettingsButton", menu, "Settings", {-400, y})->onClick.AddListener([screens] {
    Open(screens, screens.settings);
  });
  y -= 70;
  if (actions.quit) UiFactory::TextButton("QuitButton", menu, "Quit", {-400, y})->onClick.AddListener(actions.quit);

  screens.itemSelection = BuildItemSelection(menu, stage);

  UiFactory::Label("LobbyNote", screens.lobby->GetComponent<RectTransform>(),
                   "Rooms, matchmaking and regions will be listed here.", {0, 40}, {640, 40}, 22);
  BuildVolumeRows(screens.settings);
  screens.shopList = BuildShop(screens.shop, screens.itemSelection);
  AddBackButton(screens, screens.lobby, {0, -220});
  AddBackButton(screens, screens.settings, {0, -220});
  AddBackButton(screens, screens.shop, {-420, -300});

  UICustomEquipmentList* equipment = BuildEquipmentDialog(canvas);
  UiFactory::TextButton("EquipmentButton", menu->transform()->Find("ItemSelection")->GetComponent<RectTransform>(),
                        "Equipment", {0, -125}, {220, 50})
      ->onClick.AddListener([equipment] { equipment->Show(); });
  screens.lastMatchResult = BuildLastMatchResult(canvas);
  BuildPurchaseRecordDialogs(canvas, screens.itemSelection);
  GameObject::Create("SimulatedAdScreen")->AddComponent<SimulatedAdScreen>();
  UILastMatchResult* result = screens.lastMatchResult;
  GameObject::Create("MatchRewardHandler")->AddComponent<MatchRewardHandler>()->showLastMatchResult.AddListener(
      [result] { result->Show(); });
  return screens;
}

}  // namespace gb
