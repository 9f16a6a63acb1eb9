#include "ui/game/MenuScreens.h"

#include <string>
#include <vector>

#include <cmath>

#include "audio/AudioManager.h"
#include "audio/AudioSlider.h"
#include "audio/AudioToggle.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "ui/game/UIBase.h"
#include "ui/game/UiFactory.h"

namespace gb {

namespace {

UIBase* Screen(const std::string& name, RectTransform* canvas, const std::string& title, bool hidden) {
  Image* panel = UiFactory::Panel(name, canvas, {0, 0}, {720, 560});
  RectTransform* rect = panel->GetComponent<RectTransform>();
  UiFactory::Label(name + "Title", rect, title, {0, 230}, {680, 60}, 40);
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

void AddBackButton(const MenuScreens& screens, UIBase* screen) {
  RectTransform* rect = screen->GetComponent<RectTransform>();
  UiFactory::TextButton(screen->name() + "Back", rect, "Back", {0, -220})->onClick.AddListener([screens] {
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

}  // namespace

MenuScreens MenuScreens::Build(const Actions& actions) {
  RectTransform* canvas = UiFactory::Canvas("MenuCanvas");
  UiFactory::Panel("Backdrop", canvas, {0, 0}, {0, 0}, {0.05f, 0.07f, 0.11f, 1})
      ->GetComponent<RectTransform>()
      ->StretchToParent();

  MenuScreens screens;
  screens.mainMenu = Screen("MainMenu", canvas, "<color=#ffb63d>GRID</color>BLAST", false);
  screens.lobby = Screen("LobbyScreen", canvas, "Online", true);
  screens.shop = Screen("ShopScreen", canvas, "Shop", true);
  screens.settings = Screen("SettingsScreen", canvas, "Settings", true);

  RectTransform* menu = screens.mainMenu->GetComponent<RectTransform>();
  UiFactory::Label("Tagline", menu, "Plant bombs. Break bricks. Blast the others.", {0, 175}, {680, 30}, 20);
  float y = 90;
  if (actions.practice) {
    UiFactory::TextButton("PracticeButton", menu, "Practice", {0, y})->onClick.AddListener(actions.practice);
    y -= 70;
  }
  UiFactory::TextButton("LobbyButton", menu, "Play online", {0, y})->onClick.AddListener([screens] {
    Open(screens, screens.lobby);
  });
  y -= 70;
  UiFactory::TextButton("ShopButton", menu, "Shop", {0, y})->onClick.AddListener([screens] {
    Open(screens, screens.shop);
  });
  y -= 70;
  UiFactory::TextButton("SettingsButton", menu, "Settings", {0, y})->onClick.AddListener([screens] {
    Open(screens, screens.settings);
  });
  y -= 70;
  if (actions.quit) UiFactory::TextButton("QuitButton", menu, "Quit", {0, y})->onClick.AddListener(actions.quit);

  UiFactory::Label("LobbyNote", screens.lobby->GetComponent<RectTransform>(),
                   "Rooms, matchmaking and regions will be listed here.", {0, 40}, {640, 40}, 22);
  UiFactory::Label("ShopNote", screens.shop->GetComponent<RectTransform>(),
                   "Characters, heads, bombs and packages will be sold here.", {0, 40}, {640, 40}, 22);
  BuildVolumeRows(screens.settings);
  for (UIBase* s : {screens.lobby, screens.shop, screens.settings}) AddBackButton(screens, s);
  return screens;
}

}  // namespace gb
