/*
 * Builds the whole menu in code: the main menu, shop, settings and online screens, the dialogs
 * over them, and a small 3D stage for the character and bomb preview. Buttons move between screens
 * through Open, which hides the other screens and shows the wanted one. Their handlers hold a copy
 * of MenuScreens taken when the button is wired, so the screen pointers must be set before that.
 * Dialogs stand apart from this: each sits on a dimming cover and is shown or hidden by itself.
 * Equipment rows and reward tiles are registered as templates, which the list and the result
 * dialog refer to by name.
 */
#include "ui/game/MenuScreens.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "audio/AudioSlider.h"
#include "audio/AudioToggle.h"
#include "monetization/BaseMonetizationSave.h"
#include "monetization/MatchRewardHandler.h"
#include "monetization/MonetizationManager.h"
#include "platform/ads/SimulatedAdScreen.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "ui/game/UIBase.h"
#include "ui/game/UICustomEquipmentEntry.h"
#include "ui/game/UICustomEquipmentList.h"
#include "ui/game/UIInGameCurrency.h"
#include "ui/game/UILastMatchResult.h"
#include "ui/game/UIMainMenu.h"
#include "ui/game/UIProductData.h"
#include "ui/game/ShopScreen.h"
#include "ui/game/UiFactory.h"

namespace gb {

namespace {

constexpr Vec4 kBackdropColor{0.05f, 0.07f, 0.11f, 1};
// These names are used twice, when a template is registered and when a component is told its
// prefab; the two must match, hence the constants.
constexpr const char* kRewardCurrencyTemplate = "MenuRewardCurrency";
constexpr const char* kRewardItemTemplate = "MenuRewardItem";
constexpr const char* kEquipmentRowTemplate = "MenuEquipmentRow";

// A titled panel in the middle of the canvas with a UIBase on it. The title is placed 50 below the
// upper edge, so it follows the size: at 230 for the default height of 560, at 290 for the shop's
// 680.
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
  // The pointers are used unchecked, so all four must be set in the copy of MenuScreens that a
  // handler captured. Hiding comes first, so the old screen is told to go before the new one
  // appears; for the main menu this also turns off the preview camera through onHide.
  for (UIBase* s : {screens.mainMenu, screens.lobby, screens.shop, screens.settings}) {
    if (s != to) s->Hide();
  }
  to->Show();
}

// Captures `screens` by value. Later changes to the caller's struct do not reach the handler, so
// call this only once mainMenu, lobby, shop and settings are set.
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
  // Without an audio manager, or without a Text on the same object, the label is left as it is.
  void Update() override {
    AudioManager* manager = AudioManager::Singleton();
    Text* text = GetComponent<Text>();
    if (!manager || !text) return;
    std::string id = SettingId();
    // The switch wins over the level: a channel turned off at 80 percent reads "Off".
    if (!manager->GetVolumeIsOn(id)) {
      text->setText("Off");
      return;
    }
    // Rounded to the nearest percent rather than cut off, so a level of 0.746 reads 75%.
    text->setText(std::to_string(static_cast<int>(std::lround(manager->GetVolumeLevelSetting(id) * 100))) + "%");
  }
};

// `id` only names the row's objects and `caption` is what the player reads; the audio setting is
// chosen by `type`.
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
  // Rows step down by 75, at 130, 55, -20 and -95, which leaves room for the Back button at -220.
  float y = 130;
  for (const Channel& c : channels) {
    std::string id = c.id;
    Toggle* toggle = UiFactory::CheckBox(id + "Toggle", rect, c.caption, {-250, y});
    // The toggle, the slider and the readout of a row are given the same type, and that is their
    // only link here: the readout notices a change by polling the setting, not through an event
    // from the controls.
    toggle->gameObject()->AddComponentWith<AudioToggle>([&](AudioToggle& a) { a.setType(c.type); });
    Slider* slider = UiFactory::HorizontalSlider(id + "Slider", rect, {90, y});
    slider->gameObject()->AddComponentWith<AudioSlider>([&](AudioSlider& a) { a.setType(c.type); });
    Text* readout = UiFactory::Label(id + "Value", rect, "", {300, y}, {80, 34}, 22, Text::Anchor::MiddleRight);
    readout->gameObject()->AddComponentWith<VolumeReadout>([&](VolumeReadout& r) { r.setType(c.type); });
    y -= 75;
  }
}

// The preview stage: a camera clearing the screen, and one drawing the character and the bomb
// into the right part of the screen while the main menu is shown.
struct PreviewStage {
  Transform* characterAnchor = nullptr;
  Transform* bombAnchor = nullptr;
  // Kept so that Build can switch this camera together with the main menu. The backdrop camera is
  // not returned, since nothing switches it.
  GameObject* previewCamera = nullptr;
};

PreviewStage BuildPreviewStage() {
  // With a culling mask of 0 this camera draws no objects and only paints the backdrop. It stays
  // on when the preview camera is turned off, so the other screens have a cleared background too.
  GameObject* background = GameObject::Create("MenuBackgroundCamera");
  auto* clear = background->AddComponent<Camera>();
  clear->setBackgroundColor(kBackdropColor);
  clear->setCullingMask(0);
  // Lower than the preview camera's 0, so the backdrop is painted first and the models go on top.
  clear->setDepth(-1);

  PreviewStage stage;
  GameObject* root = GameObject::Create("PreviewStage");
  root->transform()->setPosition({0, -100, 0});  // far from anything else the scene may hold
  stage.characterAnchor = GameObject::Create("CharacterPreviewAnchor", root->transform())->transform();
  stage.characterAnchor->setLocalEulerAngles({0, 200, 0});
  stage.bombAnchor = GameObject::Create("BombPreviewAnchor", root->transform())->transform();
  // One unit to the side of the character and 0.4 nearer to the camera, which stands at z 5.2.
  stage.bombAnchor->setLocalPosition({-1.0f, 0, 0.4f});

  stage.previewCamera = GameObject::Create("MenuPreviewCamera", root->transform());
  auto* camera = stage.previewCamera->AddComponent<Camera>();
  // Clears depth only, so the backdrop painted before stays visible around the models.
  camera->setClearFlags(Camera::ClearFlags::Depth);
  camera->setDepth(0);
  camera->setFieldOfView(30);
  // Fractions of the screen: x runs from 0.62 to 0.98 and y from 0.12 to 0.84.
  camera->setRect({0.62f, 0.12f, 0.36f, 0.72f});
  // An x of -0.5 is halfway between the character at 0 and the bomb at -1, so the view is centred
  // between them.
  stage.previewCamera->transform()->setLocalPosition({-0.5f, 1.6f, 5.2f});
  // LookAt is given a world position, hence the root's position is added: the target is (-0.5,
  // -99.4, 0). The camera has to be placed before this, since the direction depends on where it
  // stands.
  stage.previewCamera->transform()->LookAt(root->transform()->position() + Vec3{-0.5f, 0.6f, 0});
  return stage;
}

// One row of the selection: picture, caption, back, position label, next.
Text* SelectorRow(RectTransform* panel, const std::string& id, const std::string& caption, float y,
                  UIMainMenu* menu, void (UIMainMenu::*back)(), void (UIMainMenu::*next)(), Ref<Image>& picture) {
  Image* icon = UiFactory::Panel(id + "Picture", panel, {-166, y}, {52, 52}, {1, 1, 1, 1});
  icon->setPlaceholderColor(UiFactory::kTrackColor);
  icon->setRaycastTarget(false);
  // The picture is stored through the reference and the label goes back as the return value; both
  // end up in fields of UIMainMenu.
  picture.Reset(icon);
  UiFactory::Label(id + "Caption", panel, caption, {-70, y}, {130, 46}, 24, Text::Anchor::MiddleLeft);
  // Member pointers called on `menu` let one function serve the character, head and bomb rows. The
  // handler keeps the bare pointer, so the menu must live as long as the button; the component is
  // on the screen object above this panel.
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
  // Added to the main menu's object, not to the selection panel, and before the rows, because
  // their buttons call it.
  auto* menu = screen->gameObject()->AddComponent<UIMainMenu>();
  // The rows sit at 135, 75 and 15. Below them in the same panel come the name field at -50, the
  // Equipment button that Build adds at -125, and Save at -190; keep those heights free when
  // adding a row.
  menu->textSelectCharacter.Reset(SelectorRow(panel, "Character", "Character", 135, menu,
                                              &UIMainMenu::OnClickBackCharacter, &UIMainMenu::OnClickNextCharacter,
                                              menu->imageSelectCharacter));
  menu->textSelectHead.Reset(SelectorRow(panel, "Head", "Head", 75, menu, &UIMainMenu::OnClickBackHead,
                                         &UIMainMenu::OnClickNextHead, menu->imageSelectHead));
  menu->textSelectBomb.Reset(SelectorRow(panel, "Bomb", "Bomb", 15, menu, &UIMainMenu::OnClickBackBomb,
                                         &UIMainMenu::OnClickNextBomb, menu->imageSelectBomb));
  UiFactory::Label("NameCaption", panel, "Name", {-120, -50}, {150, 46}, 24, Text::Anchor::MiddleLeft);
  InputField* name = UiFactory::TextField("NameField", panel, "Your name", {90, -50}, {220, 46});
  name->onValueChanged.AddListener([menu](const std::string& text) { menu->OnInputNameChanged(text); });
  menu->inputName.Reset(name);
  UiFactory::TextButton("SaveButton", panel, "Save", {0, -190}, {220, 50})->onClick.AddListener([menu] {
    menu->OnClickSaveData();
  });
  // The anchors belong to the preview stage and not to the canvas, so what is placed under them
  // stands in front of the preview camera.
  menu->characterModelTransform.Reset(stage.characterAnchor);
  menu->bombEntityTransform.Reset(stage.bombAnchor);
  menu->previewState = UIMainMenu::PreviewState::Idle;
  return menu;
}

// A full-screen dimmer that takes the clicks meant for what lies under a dialog, named `name`,
// with the dialog's panel on it.
RectTransform* ModalPanel(const std::string& name, RectTransform* canvas, Vec2 size) {
  // The inner panel is returned, not this cover. Callers put their UIBase on the panel's parent,
  // so that hiding the dialog takes the dimmer away too; on the panel itself it would leave the
  // dimmer behind, still taking clicks.
  RectTransform* cover = UiFactory::Stretched(name, canvas);
  cover->gameObject()->AddComponent<Image>()->setColor({0, 0, 0, 0.6f});
  // The panel must stay the cover's first child: BuildPurchaseRecordDialogs finds it with
  // GetChild(0).
  return UiFactory::Panel(name + "Panel", cover, {0, 0}, size, {0.10f, 0.12f, 0.19f, 1})->GetComponent<RectTransform>();
}

void RegisterEquipmentRowTemplate() {
  Templates::Register(kEquipmentRowTemplate, [] {
    GameObject* root = GameObject::Create("EquipmentRow");
    auto* rect = root->AddComponent<RectTransform>();
    // Fits the 620-wide rows container. Across the row the icon takes -290 to -230, the texts -220
    // to 120 and the button 135 to 285, so they do not overlap.
    rect->setSizeDelta({600, 76});
    root->AddComponent<Image>()->setColor(UiFactory::kRowColor);
    auto* row = root->AddComponent<UICustomEquipmentEntry>();
    Image* icon = UiFactory::Panel("Icon", rect, {-260, 0}, {60, 60}, {1, 1, 1, 1});
    icon->setPlaceholderColor(UiFactory::kTrackColor);
    icon->setRaycastTarget(false);
    row->iconImage.Reset(icon);
    row->textTitle.Reset(UiFactory::Label("Title", rect, "", {-50, 14}, {340, 32}, 23, Text::Anchor::MiddleLeft));
    Text* description = UiFactory::Label("Description", rect, "", {-50, -16}, {340, 28}, 16, Text::Anchor::MiddleLeft);
    description->setColor(UiFactory::kMutedTextColor);
    row->textDescription.Reset(description);
    Button* select = UiFactory::TextButton("Select", rect, "Select", {210, 0}, {150, 50});
    row->selectButton.Reset(select);
    // Assumes that TextButton puts its label first under the button; the row needs that Text to
    // reach the button's caption.
    row->textSelectButton.Reset(select->transform()->GetChild(0)->GetComponent<Text>());
    select->onClick.AddListener([row] { row->OnClickSelect(); });
    // The root is handed over inactive, unlike the roots of the reward templates.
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
  // The list asks for its rows by template name, so the template is registered before the list is
  // made.
  RegisterEquipmentRowTemplate();
  RectTransform* rect = ModalPanel("EquipmentDialog", canvas, {680, 520});
  UiFactory::Label("EquipmentTitle", rect, "Equipment", {0, 215}, {600, 50}, 32);
  RectTransform* rows = UiFactory::Element("EquipmentRows", rect, {0, -40}, {620, 300});
  rows->gameObject()->AddComponentWith<LayoutGroup>([](LayoutGroup& l) { l.spacing = 8; });
  // The list goes on the dimming cover, the panel's parent, while its rows go into the container
  // inside the panel.
  auto* list = rect->transform()->parent()->gameObject()->AddComponentWith<UICustomEquipmentList>(
      [&](UICustomEquipmentList& l) {
        l.setHideOnAwake(true);
        l.prefab = kEquipmentRowTemplate;
        l.container.Reset(rows->transform());
      });
  // Two tabs of 150, centred at -80 and 80, leave a gap of 10 in the middle.
  float x = -80;
  for (EquipmentPosition p : {EquipmentPosition{"Back", 0}, EquipmentPosition{"Waist", 1}}) {
    std::int32_t position = p.position;
    // Each handler gets its own copy of the number, so a tab keeps its position after the loop has
    // moved on.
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
    // The Text sits on the same root and is added first, because the currency component is handed
    // its pointer while it is set up.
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
  // Both tile templates are registered before the result component names them as its prefabs.
  RegisterRewardTemplates();
  RectTransform* rect = ModalPanel("LastMatchResult", canvas, {520, 400});
  UiFactory::Label("LastMatchTitle", rect, "Last match", {0, 150}, {480, 50}, 34);
  UiFactory::Label("LastMatchRankCaption", rect, "Rank", {-60, 90}, {120, 44}, 26);
  Text* rank = UiFactory::Label("LastMatchRank", rect, "", {60, 90}, {120, 44}, 30);
  rank->setColor(UiFactory::kAccentColor);
  // Stacked, three tiles of 40 with 4 between them need 128 of the 130 units here; more would run
  // past the area.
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
  // Checked once, at the start of the component. Without a save object, or with no dialog set,
  // nothing is shown.
  void Start() override {
    BaseMonetizationSave* save = MonetizationManager::Save();
    if (save && save->IsPurchaseRecordDamaged() && dialog) dialog->Show();
  }

  // Filled in by BuildPurchaseRecordDialogs as the component is added.
  Ref<UIBase> dialog;
};

// A titled message on a modal cover, hidden at first and without buttons, which the caller adds to
// the panel. The UIBase returned is the one on the cover, so the panel is its child 0.
UIBase* Dialog(const std::string& name, RectTransform* canvas, const std::string& title, const std::string& message) {
  RectTransform* rect = ModalPanel(name, canvas, {640, 340});
  UiFactory::Label(name + "Title", rect, title, {0, 115}, {600, 50}, 32);
  Text* text = UiFactory::Label(name + "Message", rect, message, {0, 20}, {580, 110}, 21);
  text->setColor(UiFactory::kMutedTextColor);
  auto* dialog = rect->transform()->parent()->gameObject()->AddComponent<UIBase>();
  dialog->setHideOnAwake(true);
  return dialog;
}

// The notice of a damaged purchase record, and the reset it offers after a confirmation.
UIBase* BuildPurchaseRecordDialogs(RectTransform* canvas, UIMainMenu* menu) {
  // The reset takes two steps: the notice's button only opens `confirm`, and the button there
  // clears the record.
  UIBase* notice = Dialog("PurchaseRecordDamaged", canvas, "Purchase record damaged",
                          "Your record of bought items cannot be read. It is kept as it is, and the "
                          "shop is paused until it is repaired. Resetting it starts over with no "
                          "bought items.");
  UIBase* confirm = Dialog("PurchaseRecordReset", canvas, "Reset the purchase record?",
                           "Every item bought in the shop will be lost. Coins and gems are kept.");
  RectTransform* noticeRect = notice->transform()->GetChild(0)->GetComponent<RectTransform>();
  // The notice goes away before the confirmation appears, and cancelling does not bring it back.
  // The record is then unchanged, and the check runs again the next time the menu is built.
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
        // The reset comes before UpdateAvailableItems, so the menu refreshes after the record has
        // changed. Without a save object the reset is skipped, but the refresh and the hiding
        // still happen.
        if (BaseMonetizationSave* save = MonetizationManager::Save()) save->ResetPurchaseRecord();
        menu->UpdateAvailableItems();
        confirm->Hide();
      });
  UiFactory::TextButton("PurchaseRecordResetCancel", confirmRect, "Cancel", {150, -110}, {240, 54})
      ->onClick.AddListener([confirm] { confirm->Hide(); });
  // The check is put on the canvas and not on the notice, because the notice itself starts hidden.
  canvas->gameObject()->AddComponentWith<PurchaseRecordCheck>([notice](PurchaseRecordCheck& c) {
    c.dialog.Reset(notice);
  });
  return notice;
}

}  // namespace

// The order of the steps matters: the stage comes before the listeners that switch its camera, the
// four screens before the buttons that lead to them, and the item selection before the shop list
// and the Equipment button, which both use it. Each of the three actions may be empty: without
// `practice` or `quit` that button is left out, and without `onlineScreens` a simple panel is made
// instead.
MenuScreens MenuScreens::Build(const Actions& actions) {
  PreviewStage stage = BuildPreviewStage();
  RectTransform* canvas = UiFactory::Canvas("MenuCanvas");

  MenuScreens screens;
  RectTransform* menu = UiFactory::Stretched("MainMenu", canvas);
  screens.mainMenu = menu->gameObject()->AddComponent<UIBase>();
  GameObject* previewCamera = stage.previewCamera;
  // The camera draws the models apart from the canvas, so hiding the menu's widgets would not
  // remove them; it is switched along with the screen.
  screens.mainMenu->onShow.AddListener([previewCamera] { previewCamera->SetActive(true); });
  screens.mainMenu->onHide.AddListener([previewCamera] { previewCamera->SetActive(false); });

  // Shop and settings are made ahead of the online screen because the Back button of the simple
  // lobby panel copies `screens`, and Open needs these pointers in that copy.
  screens.shop = Screen("ShopScreen", canvas, "Shop", true, {1180, 680});
  screens.settings = Screen("SettingsScreen", canvas, "Settings", true);
  if (actions.onlineScreens) {
    // The online screens are given their way back before the screen it has to hide exists. The
    // shared Ref solves this: the callback holds it from the start, and it is filled once
    // onlineScreens has returned.
    auto online = std::make_shared<Ref<UIBase>>();
    UIBase* mainMenu = screens.mainMenu;
    screens.lobby = actions.onlineScreens(canvas, [online, mainMenu] {
      if (UIBase* screen = online->get()) screen->Hide();
      mainMenu->Show();
    });
    *online = Ref<UIBase>(screens.lobby);
  } else {
    // The simple panel keeps `lobby` set, which Open relies on, and gives the "Play online" button
    // somewhere to lead.
    screens.lobby = Screen("LobbyScreen", canvas, "Online", true);
    UiFactory::Label("LobbyNote", screens.lobby->GetComponent<RectTransform>(),
                     "Rooms, matchmaking and regions will be listed here.", {0, 40}, {640, 40}, 22);
    AddBackButton(screens, screens.lobby, {0, -220});
  }

  UiFactory::Label("GameTitle", menu, "<color=#ffb63d>GRID</color>BLAST", {-400, 270}, {420, 70}, 52);
  UiFactory::Label("Tagline", menu, "Plant bombs. Break bricks. Blast the others.", {-400, 215}, {460, 30}, 19)
      ->setColor(UiFactory::kMutedTextColor);
  // Height of the next button, lowered by 70 after each one. With practice and quit the column
  // sits at 110, 40, -30, -100 and -170; without practice the others move up and leave no gap.
  float y = 110;
  if (actions.practice) {
    UiFactory::TextButton("PracticeButton", menu, "Practice", {-400, y})->onClick.AddListener(actions.practice);
    y -= 70;
  }
  // From here the handlers copy `screens` with all four screen pointers set. Its itemSelection,
  // shopList and lastMatchResult are filled further down, so these handlers must not use them.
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

  BuildVolumeRows(screens.settings);
  screens.shopList = ShopScreen::Build(screens.shop, screens.itemSelection);
  AddBackButton(screens, screens.settings, {0, -220});
  AddBackButton(screens, screens.shop, {-420, -300});

  UICustomEquipmentList* equipment = BuildEquipmentDialog(canvas);
  // Finds the panel by the name BuildItemSelection gives it; renaming it there would break this
  // lookup.
  UiFactory::TextButton("EquipmentButton", menu->transform()->Find("ItemSelection")->GetComponent<RectTransform>(),
                        "Equipment", {0, -125}, {220, 50})
      ->onClick.AddListener([equipment] { equipment->Show(); });
  screens.lastMatchResult = BuildLastMatchResult(canvas);
  BuildPurchaseRecordDialogs(canvas, screens.itemSelection);
  GameObject::Create("SimulatedAdScreen")->AddComponent<SimulatedAdScreen>();
  UILastMatchResult* result = screens.lastMatchResult;
  // The reward handler raises the event and the dialog answers it. The handler has an object of
  // its own outside the canvas, so switching screens does not affect it.
  GameObject::Create("MatchRewardHandler")->AddComponent<MatchRewardHandler>()->showLastMatchResult.AddListener(
      [result] { result->Show(); });
  return screens;
}

}  // namespace gb
