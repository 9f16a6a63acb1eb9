/*
 * Builds the whole online lobby in code: one Build call makes the room browser, its dialogs, the
 * waiting room and a separate status canvas, and returns pointers to their screens. Small builders
 * create the widgets, store them in the screen component that uses them and bind the buttons to
 * that component's methods. Rows for rooms, regions and players are handed over as builder
 * functions that take the parent list. The LobbyScreens value passes finished screens from one
 * builder to the next, so the order of calls in Build matters: a button that opens a dialog copies
 * the dialog's pointer when the button is made.
 */
#include "ui/lobby/LobbyScreens.h"

#include <string>
#include <vector>

#include "net/BaseNetworkGameInstance.h"
#include "net/BaseNetworkGameRule.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "ui/game/UIMessageDialog.h"
#include "ui/game/UiFactory.h"
#include "ui/lobby/UIEnterNetworkAddress.h"
#include "ui/lobby/UINetworkClientError.h"
#include "ui/lobby/UINetworkLoading.h"
#include "ui/lobby/UIPhotonCurrentRoom.h"
#include "ui/lobby/UIPhotonEnterPassword.h"
#include "ui/lobby/UIPhotonGameCreate.h"
#include "ui/lobby/UIPhotonJoinRoom.h"
#include "ui/lobby/UIPhotonMatchMaking.h"
#include "ui/lobby/UIPhotonNetworking.h"
#include "ui/lobby/UIPhotonNetworkingEntry.h"
#include "ui/lobby/UIPhotonStats.h"
#include "ui/lobby/UIPhotonWaitingPlayer.h"
#include "ui/lobby/UIPhotonWaitingRoom.h"
#include "ui/lobby/UIRegionEntry.h"
#include "ui/lobby/UIRegionList.h"

namespace gb {

namespace {

using F = UiFactory;
using Anchor = Text::Anchor;

constexpr Vec4 kRowColor{0.14f, 0.17f, 0.25f, 1};
constexpr Vec4 kFieldColor{0.93f, 0.94f, 0.97f, 1};
constexpr Vec4 kFieldTextColor{0.10f, 0.11f, 0.15f, 1};
constexpr Vec4 kDimTextColor{0.70f, 0.74f, 0.82f, 1};
// Used for the locked badge of a room row and for the wrong-password message.
constexpr Vec4 kLockColor{0.85f, 0.25f, 0.25f, 1};

// Callers use the result without a null check, so the component must sit on an object that has a
// RectTransform.
RectTransform* RectOf(Component* c) { return c->GetComponent<RectTransform>(); }

// Same as UiFactory::Label but with other defaults: left-aligned at size 20 instead of centred at
// 22.
Text* Caption(const std::string& name, RectTransform* parent, const std::string& text, Vec2 at, Vec2 size,
              float fontSize = 20, Anchor alignment = Anchor::MiddleLeft) {
  return F::Label(name, parent, text, at, size, fontSize, alignment);
}

// Unlike UiFactory::TextField, this takes a content type, for numbers and passwords, and has no
// placeholder. The input component sits on the box itself, and the label it writes to is a child
// of the box.
InputField* Field(const std::string& name, RectTransform* parent, Vec2 at, Vec2 size,
                  InputField::ContentType type = InputField::ContentType::Standard) {
  Image* box = F::Panel(name, parent, at, size, kFieldColor);
  auto* field = box->gameObject()->AddComponent<InputField>();
  Text* text = F::Label(name + "Text", RectOf(box), "", {0, 0}, size, 20, Anchor::MiddleLeft);
  // Replaces the position and size given to the label: the text fills the box with an inset of 8,
  // so it follows the box if that is resized.
  RectOf(text)->StretchToParent(8);
  text->setColor(kFieldTextColor);
  field->setTextComponent(text);
  field->setContentType(type);
  return field;
}

// Builds the box and caption of a dropdown in the look of Field. No options are added here; the
// screen that receives the dropdown has to supply them.
Dropdown* Choice(const std::string& name, RectTransform* parent, Vec2 at, Vec2 size) {
  Image* box = F::Panel(name, parent, at, size, kFieldColor);
  auto* dropdown = box->gameObject()->AddComponent<Dropdown>();
  Text* caption = F::Label(name + "Caption", RectOf(box), "", {0, 0}, size, 20, Anchor::MiddleLeft);
  RectOf(caption)->StretchToParent(8);
  caption->setColor(kFieldTextColor);
  dropdown->setCaptionText(caption);
  dropdown->itemFontSize = 20;
  return dropdown;
}

// A vertical scrolling list; rows added to the returned content stack from the top.
Transform* ScrollList(const std::string& name, RectTransform* parent, Vec2 at, Vec2 size) {
  Image* view = F::Panel(name, parent, at, size, {0.05f, 0.06f, 0.10f, 0.8f});
  view->gameObject()->AddComponent<RectMask>();
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  RectTransform* content = F::Element(name + "Content", RectOf(view), {0, 0}, {0, 0});
  // Anchored to the full width of the view's top edge with the pivot at its own top, so the
  // content grows downwards as rows are added and the first row stays at the top.
  content->SetLayout({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
  content->gameObject()->AddComponentWith<LayoutGroup>([](LayoutGroup& l) {
    l.padding = {6, 6, 6, 6};
    l.spacing = 6;
    // The content starts with no height of its own; fitting it to its rows is what gives the
    // scroll view something to scroll.
    l.fitContent = true;
  });
  scroll->setContent(content);
  // The caller gets the content, not the view: rows added to the view itself would bypass the
  // layout and the scrolling.
  return content->transform();
}

// Builds a dimming layer over the whole parent with the titled panel as its child, and returns the
// layer, not the panel. Contents belong in the panel, which PanelOf finds. The title sits 36 below
// the panel's top edge: for a height of 330 its centre is at y = 165 - 36 = 129.
Image* Dialog(const std::string& name, RectTransform* parent, const std::string& title, Vec2 size) {
  Image* blocker = F::Panel(name, parent, {0, 0}, {0, 0}, {0, 0, 0, 0.55f});
  RectOf(blocker)->StretchToParent();
  Image* panel = F::Panel(name + "Panel", RectOf(blocker), {0, 0}, size, {0.10f, 0.13f, 0.20f, 1});
  F::Label(name + "Title", RectOf(panel), title, {0, size.y / 2 - 36}, {size.x - 40, 44}, 30);
  return blocker;
}

// Puts the screen component on the dimming layer, so that hiding the screen takes away the layer
// and the panel together. The hide-on-awake flag is passed in the creation callback rather than
// set on the returned component, because it concerns the component's Awake.
template <class T>
T* DialogScreen(Image* dialog) {
  return dialog->gameObject()->template AddComponentWith<T>([](T& screen) { screen.setHideOnAwake(true); });
}

// Relies on Dialog creating the panel as the first child of the dimming layer. Anything inserted
// before it there would be returned in its place.
RectTransform* PanelOf(Image* dialog) { return RectOf(dialog)->transform()->GetChild(0)->gameObject()->GetComponent<RectTransform>(); }

// A value label with its caption just to its left, the caption a child of the value so that
// hiding the value hides the caption too. `width` spans both.
Text* CaptionedValue(const std::string& name, RectTransform* parent, const std::string& caption, Vec2 at,
                     float width, float fontSize) {
  // The caption's width is estimated from its length, at 0.62 of the font size per character plus
  // a gap of 8. "Players" at size 20 takes 7 * 20 * 0.62 + 8 = 94.8, which leaves 45.2 of a width
  // of 140 for the value. A caption too long for `width` would make the value's width negative.
  float captionWidth = static_cast<float>(caption.size()) * fontSize * 0.62f + 8;
  float valueWidth = width - captionWidth;
  Text* value = F::Label(name, parent, "", {at.x + captionWidth / 2, at.y}, {valueWidth, fontSize + 10}, fontSize,
                         Anchor::MiddleLeft);
  // The offset is relative to the value's centre. With the numbers above it is -(45.2 + 94.8) / 2
  // = -70, so for `at.x` = 110 the caption covers 40 to 134.8 and the value 134.8 to 180, together
  // centred on 110.
  Text* label = F::Label(name + "Caption", RectOf(value), caption, {-(valueWidth + captionWidth) / 2, 0},
                         {captionWidth, fontSize + 10}, fontSize, Anchor::MiddleLeft);
  label->setColor(kDimTextColor);
  return value;
}

// A short value with its caption inside its own rectangle: caption at the left edge, value at
// the right edge. For rows laid out by a LayoutGroup, which places each child by its rectangle.
Text* CompactValue(const std::string& name, RectTransform* parent, const std::string& caption, float width,
                   float fontSize) {
  // Value and caption share one rectangle and differ only in alignment, so `width` has to hold
  // both texts or they run into each other.
  Text* value = F::Label(name, parent, "", {0, 0}, {width, fontSize + 10}, fontSize, Anchor::MiddleRight);
  Text* label = F::Label(name + "Caption", RectOf(value), caption, {0, 0}, {width, fontSize + 10}, fontSize,
                         Anchor::MiddleLeft);
  label->setColor(kDimTextColor);
  return value;
}

// A row of labels stacked left to right; hidden ones take no room.
RectTransform* Strip(const std::string& name, RectTransform* parent, Vec2 at, Vec2 size) {
  RectTransform* strip = F::Element(name, parent, at, size);
  strip->gameObject()->AddComponentWith<LayoutGroup>([](LayoutGroup& l) {
    l.axis = LayoutGroup::Axis::Horizontal;
    l.spacing = 18;
    // Each label keeps the width it was created with; the widths passed to CompactValue are chosen
    // per caption and would be lost if the group resized its children.
    l.controlChildSize = false;
  });
  return strip;
}

// Builds one room row for the browser's list; BuildConnected hands this function over as
// `entryPrefab`. The row gets its entry component first, since both join buttons capture it, and
// the labels start empty for the entry to fill in. The captured pointer stays on the same row as
// the buttons that use it.
UIPhotonNetworkingEntry* RoomRow(Transform* parent) {
  auto* container = parent->gameObject()->GetComponent<RectTransform>();
  Image* row = F::Panel("RoomRow", container, {0, 0}, {860, 86}, kRowColor);
  RectTransform* r = RectOf(row);
  auto* entry = row->gameObject()->AddComponent<UIPhotonNetworkingEntry>();
  // The title is the row's join button too.
  Text* title = F::Label("RoomTitle", r, "", {-245, 24}, {350, 30}, 22, Anchor::MiddleLeft);
  // The label has to receive pointer hits itself, because the Button added to it has no image of
  // its own to be clicked.
  title->setRaycastTarget(true);
  title->gameObject()->AddComponent<Button>()->onClick.AddListener([entry] { entry->OnClickJoinButton(); });
  entry->textRoomName.Reset(title);
  Image* lock = F::Panel("RoomLock", r, {-20, 24}, {80, 24}, kLockColor);
  F::Label("RoomLockLabel", RectOf(lock), "LOCKED", {0, 0}, {80, 24}, 14);
  entry->hasPasswordObject.Reset(lock->gameObject());
  entry->textPlayerCount.Reset(CaptionedValue("RoomPlayers", r, "Players", {110, 24}, 140, 20));
  entry->textRoomState.Reset(F::Label("RoomState", r, "", {245, 24}, {100, 30}, 20, Anchor::MiddleRight));
  entry->textPlayerName.Reset(CaptionedValue("RoomHost", r, "Host", {-300, -4}, 240, 16));
  entry->textSceneName.Reset(CaptionedValue("RoomMap", r, "Map", {-40, -4}, 250, 16));
  entry->textGameRule.Reset(CaptionedValue("RoomRule", r, "Rule", {190, -4}, 190, 16));
  // The limits go in a strip so that an entry can hide those a rule doesn't use and the others
  // close up. All four need 80 + 125 + 85 + 95 plus three gaps of 18, which is 439 of the 720
  // available.
  RectTransform* limits = Strip("RoomLimits", r, {-60, -30}, {720, 24});
  entry->textBotCount.Reset(CompactValue("RoomBots", limits, "Bots", 80, 16));
  entry->textMatchTime.Reset(CompactValue("RoomTime", limits, "Time (s)", 125, 16));
  entry->textMatchKill.Reset(CompactValue("RoomKills", limits, "Kills", 85, 16));
  entry->textMatchScore.Reset(CompactValue("RoomScore", limits, "Score", 95, 16));
  F::TextButton("RoomJoin", r, "Join", {370, 0}, {100, 50})->onClick.AddListener([entry] {
    entry->OnClickJoinButton();
  });
  return entry;
}

// Builds one region row, with the Button on the row's own panel so that the whole row selects the
// region.
UIRegionEntry* RegionRow(Transform* parent) {
  auto* container = parent->gameObject()->GetComponent<RectTransform>();
  Image* row = F::Panel("RegionRow", container, {0, 0}, {300, 40}, kRowColor);
  RectTransform* r = RectOf(row);
  auto* entry = row->gameObject()->AddComponent<UIRegionEntry>();
  row->gameObject()->AddComponent<Button>()->onClick.AddListener([entry] { entry->OnClickSelectRegion(); });
  entry->textRegionName.Reset(F::Label("RegionName", r, "", {-45, 0}, {190, 30}, 18, Anchor::MiddleLeft));
  entry->textPing.Reset(F::Label("RegionPing", r, "", {95, 0}, {90, 30}, 18, Anchor::MiddleRight));
  Image* current = F::Panel("RegionCurrent", r, {-145, 0}, {6, 30}, F::kAccentColor);
  // The marker lies on top of the row's button and would otherwise take the clicks that land on
  // it.
  current->setRaycastTarget(false);
  entry->currentSign.Reset(current->gameObject());
  return entry;
}

// Builds one player row for the waiting room. The host marker and the YOU label are created
// visible and put in the entry's object lists; which of them shows for a given player is left to
// the entry.
UIPhotonWaitingPlayer* PlayerRow(Transform* parent) {
  auto* container = parent->gameObject()->GetComponent<RectTransform>();
  Image* row = F::Panel("PlayerRow", container, {0, 0}, {280, 40}, kRowColor);
  RectTransform* r = RectOf(row);
  auto* entry = row->gameObject()->AddComponent<UIPhotonWaitingPlayer>();
  entry->textPlayerName.Reset(F::Label("PlayerName", r, "", {-55, 0}, {150, 30}, 20, Anchor::MiddleLeft));
  entry->textPlayerState.Reset(F::Label("PlayerState", r, "", {80, 0}, {100, 30}, 16, Anchor::MiddleRight));
  Image* host = F::Panel("PlayerHost", r, {-140, 0}, {6, 30}, F::kAccentColor);
  entry->hostObjects.emplace_back(host->gameObject());
  Text* you = F::Label("PlayerYou", r, "YOU", {45, 0}, {50, 30}, 14);
  you->setColor(F::kAccentColor);
  entry->owningObjects.emplace_back(you->gameObject());
  return entry;
}

// The disconnected panel: the ways to go online.
UIBase* BuildDisconnected(UIPhotonNetworking* browser, RectTransform* root) {
  Image* panel = F::Panel("LobbyDisconnected", root, {0, -20}, {560, 470});
  RectTransform* p = RectOf(panel);
  auto* screen = panel->gameObject()->AddComponent<UIBase>();
  F::Label("LobbyDisconnectedNote", p, "Choose how to play", {0, 190}, {500, 40}, 24);
  F::TextButton("ConnectToServerButton", p, "Connect to a server", {0, 120}, {360, 54})
      ->onClick.AddListener([browser] { browser->OnClickConnectToMaster(); });
  F::TextButton("BestRegionButton", p, "Best region", {0, 50}, {360, 54})
      ->onClick.AddListener([browser] { browser->OnClickConnectToBestCloudServer(); });
  // Shares its line with the Region button: each is 170 wide, centred at -95 and 95, which leaves
  // a gap of 20 between them.
  browser->dropdownRegion.Reset(Choice("RegionDropdown", p, {-95, -20}, {170, 54}));
  F::TextButton("ConnectToRegionButton", p, "Region", {95, -20}, {170, 54})
      ->onClick.AddListener([browser] { browser->OnClickConnectToRegion(); });
  F::TextButton("PlayOfflineButton", p, "Play offline", {0, -90}, {360, 54})
      ->onClick.AddListener([browser] { browser->OnClickPlayOffline(); });
  return screen;
}

// One quick-match preset per map, after one that matches any room.
std::vector<UIPhotonMatchMaking::FilterSetting> MatchMakingPresets() {
  // The first preset exists from the start and gets only a title, so its filter fields keep their
  // defaults. With two maps in the catalogue the result has three presets, this one at index 0.
  std::vector<UIPhotonMatchMaking::FilterSetting> presets(1);
  presets[0].title = "Any map";
  BaseNetworkGameInstance* instance = BaseNetworkGameInstance::Singleton();
  // Without a game instance there is no catalogue to read, and quick match still offers the preset
  // for any map.
  if (!instance) return presets;
  for (const MapSelection& map : instance->maps) {
    UIPhotonMatchMaking::FilterSetting preset;
    preset.title = map.mapName;
    preset.onlineScene = map.scene;
    presets.push_back(std::move(preset));
  }
  return presets;
}

// Quick match with the presets of the catalogue as it is when the panel first shows: the
// screens are built with the menu scene, before the catalogue's instance is awake.
class CatalogueMatchMaking : public UIPhotonMatchMaking {
 public:
  void Start() override {
    // Has to come before the base class's Start, so that the base starts with the complete list.
    // Any filters assigned earlier are replaced.
    filters = MatchMakingPresets();
    UIPhotonMatchMaking::Start();
  }
};

// Builds the quick-match box in the side column. The component is the catalogue version, but
// callers see it only as UIPhotonMatchMaking.
UIPhotonMatchMaking* BuildMatchMaking(RectTransform* column) {
  Image* panel = F::Panel("MatchMaking", column, {0, -175}, {320, 250}, kRowColor);
  RectTransform* p = RectOf(panel);
  UIPhotonMatchMaking* mm = panel->gameObject()->AddComponent<CatalogueMatchMaking>();
  F::Label("MatchMakingTitle", p, "Quick match", {0, 100}, {300, 34}, 24);
  mm->filterOptionDropdown.Reset(Choice("MatchMakingPreset", p, {0, 50}, {290, 46}));
  Button* start = F::TextButton("StartMatchMakingButton", p, "Find a match", {0, -10}, {290, 50});
  start->onClick.AddListener([mm] { mm->OnClickStartMatchMaking(); });
  // Takes the same place as the start button. The two go in opposite object lists below, so only
  // one of them is meant to be visible at a time.
  Button* stop = F::TextButton("StopMatchMakingButton", p, "Stop", {0, -10}, {290, 50});
  stop->onClick.AddListener([mm] { mm->OnClickStopMatchMaking(); });
  mm->hiddingObjectsWhileMatchMaking.emplace_back(start->gameObject());
  // The preset can't be changed during a search, because the dropdown is hidden along with the
  // start button.
  mm->hiddingObjectsWhileMatchMaking.emplace_back(mm->filterOptionDropdown->gameObject());
  mm->showingObjectsWhileMatchMaking.emplace_back(stop->gameObject());
  Text* count = F::Label("MatchMakingCount", p, "", {0, -82}, {290, 60}, 20);
  mm->textMatchMakingCount.Reset(count);
  mm->showingObjectsWhileMatchMaking.emplace_back(count->gameObject());
  return mm;
}

// The connected panel: the room list, the room buttons, regions, matchmaking and statistics.
UIBase* BuildConnected(LobbyScreens& s, RectTransform* root) {
  // Needs `gameCreate` and `joinRoom` already set in `s`, since the buttons below copy those
  // pointers. It sets `regionList` and `matchMaking` in `s` itself.
  UIPhotonNetworking* browser = s.browser;
  RectTransform* p = F::Stretched("LobbyConnected", root);
  auto* screen = p->gameObject()->AddComponent<UIBase>();
  F::Label("RoomListTitle", p, "Rooms", {-190, 265}, {860, 36}, 26, Anchor::MiddleLeft);
  browser->gameListContainer.Reset(ScrollList("RoomList", p, {-190, -10}, {880, 500}));
  // The browser gets the function, not a finished row, and can build a row under the list's
  // content whenever a room needs one.
  browser->entryPrefab = RoomRow;
  Text* none = F::Label("NoRooms", p, "No rooms yet - create one!", {-190, 150}, {860, 40}, 22);
  none->setColor(kDimTextColor);
  browser->noEntryObject.Reset(none->gameObject());
  float x = -555;
  // Each call places a button and moves `x` on by 172, the width of 160 plus a gap of 12, so the
  // buttons stand at -555, -383, -211 and -39 in the order of the calls. The references it
  // captures are used only during these calls.
  auto roomButton = [&](const std::string& name, const std::string& caption, std::function<void()> click) {
    F::TextButton(name, p, caption, {x, -300}, {160, 50})->onClick.AddListener(std::move(click));
    x += 172;
  };
  // Copies the dialog's pointer rather than referring to `s`, which is a local of Build and can't
  // be relied on when the button is clicked later.
  roomButton("CreateRoomButton", "Create room", [create = s.gameCreate] { create->Show(); });
  roomButton("JoinRandomButton", "Join random", [browser] { browser->OnClickJoinRandomRoom(); });
  roomButton("JoinByNameButton", "Join by name", [join = s.joinRoom] { join->Show(); });
  roomButton("DisconnectButton", "Disconnect", [browser] { browser->OnClickDisconnect(); });

  RectTransform* column = F::Element("LobbySide", p, {450, 0}, {320, 640});
  F::Label("RegionListTitle", column, "Regions", {0, 275}, {300, 34}, 24);
  s.regionList = column->gameObject()->AddComponent<UIRegionList>();
  s.regionList->regionListContainer.Reset(ScrollList("RegionList", column, {0, 145}, {320, 220}));
  s.regionList->entryPrefab = RegionRow;
  // Centred on the same point as the region list, so it appears in the middle of the empty list.
  Text* noRegions = F::Label("NoRegions", column, "Connected to a server directly", {0, 145}, {300, 30}, 18);
  noRegions->setColor(kDimTextColor);
  s.regionList->noEntryObject.Reset(noRegions->gameObject());
  s.matchMaking = BuildMatchMaking(column);

  auto* stats = p->gameObject()->AddComponent<UIPhotonStats>();
  stats->textCountOfPlayers.Reset(F::Label("StatsPlayers", column, "", {-80, -320}, {150, 26}, 18));
  stats->textCountOfRooms.Reset(F::Label("StatsRooms", column, "", {80, -320}, {150, 26}, 18));
  // Ping and region fill the gap in the column between the region list, which ends at y = 145 -
  // 110 = 35, and the quick-match box, which starts at -175 + 125 = -50.
  stats->textPing.Reset(F::Label("StatsPing", column, "", {120, 20}, {80, 26}, 16, Anchor::MiddleRight));
  stats->textConnectedRegion.Reset(
      F::Label("StatsRegion", column, "", {-40, 20}, {240, 26}, 16, Anchor::MiddleLeft));
  return screen;
}

// Builds the dialog for a direct connection. The Connect handler only calls the screen and doesn't
// hide the dialog itself; Close just hides it.
UIEnterNetworkAddress* BuildAddressDialog(RectTransform* root) {
  Image* dialog = Dialog("EnterAddressDialog", root, "Connect to a server", {560, 330});
  RectTransform* p = PanelOf(dialog);
  auto* screen = DialogScreen<UIEnterNetworkAddress>(dialog);
  Caption("AddressCaption", p, "Address", {-170, 60}, {160, 40});
  screen->inputAddress.Reset(Field("AddressField", p, {70, 60}, {320, 44}));
  // Address and port are prefilled, so Connect can be pressed without typing anything.
  screen->inputAddress->setText("127.0.0.1");
  Caption("PortCaption", p, "Port", {-170, 0}, {160, 40});
  screen->inputPort.Reset(Field("PortField", p, {70, 0}, {320, 44}, InputField::ContentType::IntegerNumber));
  screen->inputPort->setText("5055");
  F::TextButton("AddressConnectButton", p, "Connect", {-100, -100}, {180, 54})
      ->onClick.AddListener([screen] { screen->OnClickConnect(); });
  F::TextButton("AddressCloseButton", p, "Close", {100, -100}, {180, 54})->onClick.AddListener([screen] {
    screen->Hide();
  });
  return screen;
}

// Builds the dialog for a locked room. The error label is driven by the screen's own events, so
// the screen needs no reference to it.
UIPhotonEnterPassword* BuildPasswordDialog(RectTransform* root) {
  Image* dialog = Dialog("EnterPasswordDialog", root, "This room is locked", {560, 330});
  RectTransform* p = PanelOf(dialog);
  auto* screen = DialogScreen<UIPhotonEnterPassword>(dialog);
  // A second use of the room entry component: here it sits on the dialog's panel to show the
  // chosen room, with only the name label set and its other widgets left empty.
  auto* room = p->gameObject()->AddComponent<UIPhotonNetworkingEntry>();
  room->textRoomName.Reset(F::Label("PasswordRoomTitle", p, "", {0, 80}, {500, 34}, 22));
  screen->uiRoomData.Reset(room);
  screen->inputPassword.Reset(Field("PasswordField", p, {0, 20}, {420, 46}, InputField::ContentType::Password));
  Text* wrong = F::Label("WrongPassword", p, "Wrong password", {0, -30}, {420, 30}, 20);
  wrong->setColor(kLockColor);
  wrong->gameObject()->SetActive(false);
  // The listeners hold a Ref and test it before use, so an event raised after the label is gone
  // does nothing.
  Ref<GameObject> wrongRef(wrong->gameObject());
  screen->onEnterWrongPassword.AddListener([wrongRef] {
    if (wrongRef) wrongRef->SetActive(true);
  });
  // Clears the message each time the dialog opens; otherwise a failed try at one room would still
  // show when the dialog opens for the next.
  screen->onShow.AddListener([wrongRef] {
    if (wrongRef) wrongRef->SetActive(false);
  });
  F::TextButton("PasswordJoinButton", p, "Join", {-100, -105}, {180, 54})->onClick.AddListener([screen] {
    screen->OnClickJoin();
  });
  F::TextButton("PasswordCancelButton", p, "Cancel", {100, -105}, {180, 54})->onClick.AddListener([screen] {
    screen->Hide();
  });
  return screen;
}

// Builds the dialog for joining by name. It isn't ready for use on its return: Build still has to
// set `uiPhotonNetworking`.
UIPhotonJoinRoom* BuildJoinRoomDialog(RectTransform* root) {
  Image* dialog = Dialog("JoinRoomDialog", root, "Join a room by name", {560, 280});
  RectTransform* p = PanelOf(dialog);
  auto* screen = DialogScreen<UIPhotonJoinRoom>(dialog);
  screen->roomNameField.Reset(Field("RoomNameField", p, {0, 20}, {420, 46}));
  F::TextButton("JoinRoomJoinButton", p, "Join", {-100, -80}, {180, 54})->onClick.AddListener([screen] {
    // The join comes first, while the dialog is still showing. The dialog then closes whatever
    // comes of the attempt.
    screen->OnClickJoin();
    screen->Hide();
  });
  F::TextButton("JoinRoomCancelButton", p, "Cancel", {100, -80}, {180, 54})->onClick.AddListener([screen] {
    screen->Hide();
  });
  return screen;
}

// A captioned number field in a container that the dialog shows by the rule's options.
InputField* OptionField(const std::string& name, RectTransform* p, const std::string& caption, float y,
                        Ref<GameObject>& container) {
  // Caption and field are children of one box, handed back through `container`, so switching that
  // object hides both. The box is centred at x = 200 and 340 wide, in line with the map preview
  // above.
  RectTransform* box = F::Element(name + "Option", p, {200, y}, {340, 46});
  container.Reset(box->gameObject());
  Caption(name + "Caption", box, caption, {-80, 0}, {180, 40});
  return Field(name + "Field", box, {95, 0}, {150, 44}, InputField::ContentType::IntegerNumber);
}

// Builds one dialog for two tasks: creating a room, and changing the settings of the current one
// when the waiting room opens it with ShowForUpdate. Fixed settings stand on the left; the map
// preview and the options that depend on the rule stand on the right.
UIPhotonGameCreate* BuildCreateDialog(RectTransform* root) {
  Image* dialog = Dialog("CreateGameDialog", root, "Create a room", {860, 620});
  RectTransform* p = PanelOf(dialog);
  auto* screen = DialogScreen<UIPhotonGameCreate>(dialog);
  float y = 200;
  // Adds a caption and returns the place for its field, then moves `y` down by 64, so the rows
  // come out at 200, 136, 72, 8 and -56. The order of the calls is the order on screen, and each
  // call uses up a row.
  auto row = [&](const std::string& name, const std::string& caption) {
    Caption(name + "Caption", p, caption, {-340, y}, {150, 40});
    Vec2 at{-140, y};
    y -= 64;
    return at;
  };
  screen->inputRoomName.Reset(Field("RoomTitleField", p, row("RoomTitle", "Title"), {240, 46}));
  screen->inputRoomPassword.Reset(
      Field("RoomPasswordField", p, row("RoomPassword", "Password"), {240, 46}, InputField::ContentType::Password));
  screen->inputMaxPlayer.Reset(Field("MaxPlayerField", p, row("MaxPlayer", "Players"), {240, 46},
                                     InputField::ContentType::IntegerNumber));
  screen->mapList.Reset(Choice("MapDropdown", p, row("Map", "Map"), {240, 46}));
  screen->gameRuleList.Reset(Choice("RuleDropdown", p, row("Rule", "Rule"), {240, 46}));
  Image* preview = F::Panel("MapPreview", p, {200, 150}, {340, 150}, F::kTrackColor);
  screen->previewImage.Reset(preview);
  screen->inputBotCount.Reset(OptionField("BotCount", p, "Bots", 40, screen->containerBotCount));
  screen->inputMatchTime.Reset(OptionField("MatchTime", p, "Time (s)", -20, screen->containerMatchTime));
  screen->inputMatchKill.Reset(OptionField("MatchKill", p, "Kill goal", -80, screen->containerMatchKill));
  screen->inputMatchScore.Reset(OptionField("MatchScore", p, "Score goal", -140, screen->containerMatchScore));
  Button* create = F::TextButton("CreateGameButton", p, "Start now", {-290, -245}, {240, 54});
  create->onClick.AddListener([screen] { screen->OnClickCreateGame(); });
  Button* waiting = F::TextButton("CreateWaitingRoomButton", p, "Waiting room", {-30, -245}, {240, 54});
  waiting->onClick.AddListener([screen] { screen->OnClickCreateWaitingRoom(); });
  // Stands at -160, midway between the two create buttons at -290 and -30, and overlaps both. That
  // works only because the two lists below are shown one at a time.
  Button* update = F::TextButton("UpdateWaitingRoomButton", p, "Save", {-160, -245}, {240, 54});
  update->onClick.AddListener([screen] { screen->OnClickUpdateWaitingRoom(); });
  screen->createUiObjects = {Ref<GameObject>(create->gameObject()), Ref<GameObject>(waiting->gameObject())};
  screen->updateUiObjects = {Ref<GameObject>(update->gameObject())};
  F::TextButton("CreateCancelButton", p, "Cancel", {270, -245}, {200, 54})->onClick.AddListener([screen] {
    screen->Hide();
  });
  return screen;
}

// A captioned room value of the waiting room, in the column of values; the caption is a child
// of the value, so hiding the value hides it too.
Text* RoomValue(const std::string& name, RectTransform* p, const std::string& caption, float y) {
  Text* value = F::Label(name, p, "", {-360, y}, {220, 32}, 20, Anchor::MiddleLeft);
  Caption(name + "Caption", RectOf(value), caption, {-170, 0}, {130, 32}, 20)->setColor(kDimTextColor);
  return value;
}

// Builds the waiting room as an opaque panel over the whole lobby. It reads `gameCreate` from `s`
// for the Settings button, so the create dialog has to be built first. The room values run down
// from y = 230 in steps of 40; the line at 270 is left for the room id, which Build adds.
UIPhotonWaitingRoom* BuildWaitingRoom(LobbyScreens& s, RectTransform* root) {
  Image* panel = F::Panel("WaitingRoom", root, {0, 0}, {0, 0}, {0.06f, 0.08f, 0.13f, 1});
  RectTransform* p = RectOf(panel);
  p->StretchToParent();
  auto* screen = panel->gameObject()->AddComponentWith<UIPhotonWaitingRoom>(
      [](UIPhotonWaitingRoom& room) { room.setHideOnAwake(true); });
  F::Label("WaitingRoomTitle", p, "Waiting room", {0, 310}, {800, 50}, 34);
  screen->textRoomName.Reset(RoomValue("WaitingRoomName", p, "Room", 230));
  screen->textPlayerName.Reset(RoomValue("WaitingRoomHost", p, "Host", 190));
  screen->textSceneName.Reset(RoomValue("WaitingRoomMap", p, "Map", 150));
  screen->textPlayerCount.Reset(RoomValue("WaitingRoomPlayers", p, "Players", 110));
  screen->textRoomState.Reset(RoomValue("WaitingRoomState", p, "State", 70));
  screen->textGameRule.Reset(RoomValue("WaitingRoomRule", p, "Rule", 30));
  screen->textBotCount.Reset(RoomValue("WaitingRoomBots", p, "Bots", -10));
  screen->textMatchTime.Reset(RoomValue("WaitingRoomTime", p, "Time (s)", -50));
  screen->textMatchKill.Reset(RoomValue("WaitingRoomKills", p, "Kill goal", -90));
  screen->textMatchScore.Reset(RoomValue("WaitingRoomScore", p, "Score goal", -130));

  // The single list and the two team lists share the same area: this one covers x from -120 to
  // 480, the team lists together -130 to 490. Only one arrangement can be shown at a time, so each
  // list has a root object of its own to switch.
  RectTransform* all = F::Element("PlayersList", p, {180, 20}, {600, 480});
  F::Label("PlayersListTitle", all, "Players", {0, 220}, {580, 34}, 24);
  screen->waitingPlayerListRoot.Reset(all->gameObject());
  screen->waitingPlayerListContainer.Reset(ScrollList("PlayersListRows", all, {0, -20}, {320, 430}));
  RectTransform* teamA = F::Element("TeamAList", p, {20, 20}, {300, 480});
  F::Label("TeamAListTitle", teamA, "<color=#5aa9ff>Team A</color>", {0, 220}, {290, 34}, 24);
  screen->waitingPlayerTeamAListRoot.Reset(teamA->gameObject());
  screen->waitingPlayerTeamAListContainer.Reset(ScrollList("TeamAListRows", teamA, {0, -20}, {300, 430}));
  RectTransform* teamB = F::Element("TeamBList", p, {340, 20}, {300, 480});
  F::Label("TeamBListTitle", teamB, "<color=#ff6a5a>Team B</color>", {0, 220}, {290, 34}, 24);
  screen->waitingPlayerTeamBListRoot.Reset(teamB->gameObject());
  screen->waitingPlayerTeamBListContainer.Reset(ScrollList("TeamBListRows", teamB, {0, -20}, {300, 430}));
  // The single list is the one visible at first; the team lists stay off until the screen turns
  // them on.
  teamA->gameObject()->SetActive(false);
  teamB->gameObject()->SetActive(false);
  screen->waitingPlayerPrefab = PlayerRow;

  F::TextButton("LeaveRoomButton", p, "Leave", {-480, -300}, {170, 54})->onClick.AddListener([screen] {
    screen->OnClickLeaveRoom();
  });
  F::TextButton("ReadyButton", p, "Ready", {-290, -300}, {170, 54})->onClick.AddListener([screen] {
    screen->OnClickReady();
  });
  F::TextButton("ChangeTeamButton", p, "Change team", {-100, -300}, {170, 54})->onClick.AddListener([screen] {
    screen->OnClickChangeTeam();
  });
  // Opens the create dialog in its update form. The dialog's pointer is copied for the same reason
  // as in BuildConnected.
  Button* settings = F::TextButton("RoomSettingsButton", p, "Settings", {90, -300}, {170, 54});
  settings->onClick.AddListener([create = s.gameCreate] { create->ShowForUpdate(); });
  Button* start = F::TextButton("StartGameButton", p, "Start", {280, -300}, {170, 54});
  start->onClick.AddListener([screen] { screen->OnClickStartGame(); });
  // Centred at x = 185, midway between Settings at 90 and Start at 280, because it takes their
  // place for players who are not the host.
  Text* wait = F::Label("WaitForHost", p, "The host starts the match", {185, -300}, {360, 40}, 20);
  wait->setColor(kDimTextColor);
  screen->hostObjects = {Ref<GameObject>(settings->gameObject()), Ref<GameObject>(start->gameObject())};
  screen->nonHostObjects = {Ref<GameObject>(wait->gameObject())};
  return screen;
}

// The status views on a canvas of their own: they live for the whole run, and a later
// build's copy removes its whole canvas.
void BuildStatusViews(LobbyScreens& s) {
  // The sorting order of 100 puts this canvas above those left at the default of 0, so errors and
  // progress show over the lobby and its dialogs.
  RectTransform* canvas = F::Canvas("NetworkStatusCanvas", 100);
  Image* dialog = Dialog("NetworkErrorDialog", canvas, "Connection problem", {560, 280});
  RectTransform* p = PanelOf(dialog);
  s.errorDialog = DialogScreen<UIMessageDialog>(dialog);
  s.errorDialog->setTextMessage(F::Label("NetworkErrorMessage", p, "", {0, 10}, {500, 80}, 22));
  // A local copy for the listener to capture by value; `s` itself may be gone when the button is
  // clicked.
  UIMessageDialog* errorDialog = s.errorDialog;
  F::TextButton("NetworkErrorClose", p, "OK", {0, -90}, {180, 54})->onClick.AddListener([errorDialog] {
    errorDialog->Hide();
  });
  // Builds one progress box and leaves it inactive. All the boxes share one place at the top of
  // the screen, so they are meant to be shown one at a time. They take no pointer hits and leave
  // the widgets below them clickable.
  auto indicator = [&](const std::string& name, const std::string& text) {
    Image* box = F::Panel(name, canvas, {0, 320}, {360, 44});
    F::Label(name + "Label", RectOf(box), text, {0, 0}, {360, 44}, 22);
    box->setRaycastTarget(false);
    box->gameObject()->SetActive(false);
    return box->gameObject();
  };
  GameObject* connecting = indicator("ConnectingIndicator", "Connecting...");
  GameObject* joiningLobby = indicator("JoiningLobbyIndicator", "Joining the lobby...");
  GameObject* joiningRoom = indicator("JoiningRoomIndicator", "Joining the room...");
  // The component sits on the canvas and not on an indicator: an inactive object wouldn't get
  // updates and so couldn't switch itself on.
  s.loading = canvas->gameObject()->AddComponentWith<UINetworkLoading>([&](UINetworkLoading& l) {
    l.connectingObject.Reset(connecting);
    l.joiningLobbyObject.Reset(joiningLobby);
    l.joiningRoomObject.Reset(joiningRoom);
  });
  // Comes after the error dialog is built, because it takes the dialog's pointer from `s`.
  s.clientError = canvas->gameObject()->AddComponentWith<UINetworkClientError>(
      [&](UINetworkClientError& e) { e.messageDialog.Reset(s.errorDialog); });
}

}  // namespace

// Creates all the lobby's screens under `parent`, apart from the status views, which get their own
// canvas. The result holds plain pointers into the object tree, valid only as long as those
// objects exist. The browser is set to hide on awake, so the lobby has to be shown by whoever
// built it.
LobbyScreens LobbyScreens::Build(RectTransform* parent, const Actions& actions) {
  LobbyScreens s;
  Image* lobby = F::Panel("Lobby", parent, {0, 0}, {0, 0}, {0.05f, 0.07f, 0.11f, 1});
  RectTransform* root = RectOf(lobby);
  root->StretchToParent();
  s.browser = lobby->gameObject()->AddComponentWith<UIPhotonNetworking>(
      [](UIPhotonNetworking& browser) { browser.setHideOnAwake(true); });
  s.browser->selectableRegions = {{"Europe", "eu"}, {"USA, East", "us"}, {"Asia", "asia"}};
  F::Label("LobbyTitle", root, "Play online", {0, 320}, {600, 50}, 34);
  // The back action is optional; without one there is no button.
  if (actions.back)
    F::TextButton("LobbyBackButton", root, "Back", {-540, 320}, {160, 50})->onClick.AddListener(actions.back);

  // The dialogs first, so that the panels' buttons can open them; shown dialogs come to the top.
  s.gameCreate = BuildCreateDialog(root);
  // Has to exist before BuildConnected, whose button copies this pointer; built later, the button
  // would hold a pointer that was never filled in.
  s.joinRoom = BuildJoinRoomDialog(root);
  s.joinRoom->uiPhotonNetworking.Reset(s.browser);
  s.enterPassword = BuildPasswordDialog(root);
  s.browser->uiEnterPassword.Reset(s.enterPassword);
  s.enterAddress = BuildAddressDialog(root);
  s.browser->uiEnterNetworkAddress.Reset(s.enterAddress);
  // The panels and the waiting room are added to the same root after the dialogs and would cover
  // them. This matters most for the create dialog, which Settings opens over the opaque waiting
  // room.
  for (UIBase* dialog : std::initializer_list<UIBase*>{s.gameCreate, s.joinRoom, s.enterPassword, s.enterAddress})
    dialog->setMoveToLastSiblingOnShow(true);
  s.browser->uiDisconnected.Reset(BuildDisconnected(s.browser, root));
  s.browser->uiConnected.Reset(BuildConnected(s, root));
  s.waitingRoom = BuildWaitingRoom(s, root);
  s.browser->uiWaitingRoom.Reset(s.waitingRoom);
  // The room id is shown by a component of its own on the waiting room's object, with its label on
  // the line above the other room values.
  auto* currentRoom = s.waitingRoom->gameObject()->AddComponent<UIPhotonCurrentRoom>();
  currentRoom->textName.Reset(RoomValue("WaitingRoomId", s.waitingRoom->GetComponent<RectTransform>(), "Id", 270));
  BuildStatusViews(s);
  return s;
}

}  // namespace gb
