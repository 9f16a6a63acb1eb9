/*
 * Checks the lobby's widgets one at a time, each built from bare game objects with only the
 * references the test needs. A test wires the labels, fields or signs into a widget, hands it data
 * or raises one of the manager's events, then reads the result back from those objects. The room
 * manager is the state they share: the region picker, the create dialog and matchmaking write
 * their choices into it, while the error and loading views listen to its static events. Some
 * changes are visible at once and others are checked only after a frame has been run, so the place
 * of each frame call matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/SimplePhotonNetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkView.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "tests/ui/lobby/LobbyFixture.h"
#include "ui/game/UIMessageDialog.h"
#include "ui/lobby/TextFormat.h"
#include "ui/lobby/UINetworkClientError.h"
#include "ui/lobby/UINetworkLoading.h"
#include "ui/lobby/UIPhotonGameCreate.h"
#include "ui/lobby/UIPhotonMatchMaking.h"
#include "ui/lobby/UIPhotonNetworking.h"
#include "ui/lobby/UIPhotonNetworkingEntry.h"
#include "ui/lobby/UIRegionEntry.h"
#include "ui/lobby/UISelectRegion.h"

namespace gb::test {
namespace {

using M = SimplePhotonNetworkManager;

// One runtime with the catalogue and a room manager that is never connected.
class LobbyWidgetsTest : public ::testing::Test {
 protected:
  // The catalogue is installed before the manager exists, and one frame is run so that the manager
  // has started before a test body uses it through M::Singleton().
  LobbyWidgetsTest() {
    rt.log().setEcho(false);
    catalogue.Install();
    GameObject::Create("NetworkManager")->AddComponent<M>();
    rt.Frame(0.02f);
  }
  Text* NewLabel(const std::string& name) { return GameObject::Create(name)->AddComponent<Text>(); }
  InputField* NewField(const std::string& name) { return GameObject::Create(name)->AddComponent<InputField>(); }

  // Order matters here: the scope needs a constructed runtime, and C++ destroys members in
  // reverse, so the catalogue goes first, then the scope, and the runtime last.
  Runtime rt{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{rt};
  LobbyCatalogue catalogue;
};

// ---------------------------------------------------------------- room row

struct RowLabels {
  // Plain pointers for reading results back; the struct owns nothing. The rule pointer stays null
  // when NewRow is told to leave that label out, so such a test must not read it.
  UIPhotonNetworkingEntry* row;
  Text *title, *players, *state, *rule, *bots, *time, *kills, *score;
  GameObject* lock;
};

// Builds a row with every label and the lock wired up but no data in it. SetData is left to the
// test, so that it controls how often the row is filled.
RowLabels NewRow(LobbyWidgetsTest& t, bool withRuleLabel = true) {
  // Value-initialised so that the rule pointer is null, not garbage, when no rule label is made.
  RowLabels r{};
  r.row = GameObject::Create("Row")->AddComponent<UIPhotonNetworkingEntry>();
  auto label = [](const std::string& name) { return GameObject::Create(name)->AddComponent<Text>(); };
  // The assignment inside the argument stores one pointer twice: in the struct for the test and in
  // the row for the widget. The lines below do the same.
  r.row->textRoomName.Reset(r.title = label("Title"));
  r.row->textPlayerCount.Reset(r.players = label("Players"));
  r.row->textRoomState.Reset(r.state = label("State"));
  if (withRuleLabel) r.row->textGameRule.Reset(r.rule = label("Rule"));
  r.row->textBotCount.Reset(r.bots = label("Bots"));
  r.row->textMatchTime.Reset(r.time = label("Time"));
  r.row->textMatchKill.Reset(r.kills = label("Kills"));
  r.row->textMatchScore.Reset(r.score = label("Score"));
  r.lock = GameObject::Create("Lock");
  r.row->hasPasswordObject.Reset(r.lock);
  return r;
}

// Fills one row twice. The first data set covers the fallback title, the thousands separator and
// the choice of visible options; the second shows which labels keep their old content when the
// state or the rule is not recognised.
TEST_F(LobbyWidgetsTest, RoomRowShowsTheRoomAndOnlyTheRuleOptionsTheRuleHas) {
  RowLabels r = NewRow(*this);
  NetworkDiscoveryData data;
  data.roomName = "";
  data.numPlayers = 1;
  data.maxPlayers = 8;
  data.state = 1;
  data.gameRule = "DeathMatch";
  data.botCount = 3;
  data.matchTime = 1500;
  data.matchKill = 20;
  data.matchScore = 7;
  data.hasPassword = true;
  r.row->SetData(data);

  EXPECT_EQ(r.title->text(), "Untitled");
  EXPECT_EQ(r.players->text(), "1/8");
  EXPECT_EQ(r.state->text(), "Playing");
  EXPECT_EQ(r.rule->text(), "Free for all");
  // The free-for-all rule has no bot-count option: the count is filled in but hidden.
  EXPECT_EQ(r.bots->text(), "3");
  // Text and visibility are separate: SetData writes the number either way, and the rule decides
  // whether the label's object is active.
  EXPECT_FALSE(r.bots->gameObject()->activeSelf());
  EXPECT_EQ(r.time->text(), "1,500");
  EXPECT_TRUE(r.time->gameObject()->activeSelf());
  EXPECT_TRUE(r.kills->gameObject()->activeSelf());
  EXPECT_FALSE(r.score->gameObject()->activeSelf());
  EXPECT_TRUE(r.lock->activeSelf());

  // The same row and data object are used again, so matchTime is still 1500 and matchKill still
  // 20. Their labels must be hidden because no rule was found that has those options, not because
  // the values are gone.
  data.roomName = "Friday fights";
  data.state = 7;  // unknown: the state label keeps its text
  data.hasPassword = false;
  data.gameRule = "NoSuchRule";
  r.row->SetData(data);
  EXPECT_EQ(r.title->text(), "Friday fights");
  EXPECT_EQ(r.state->text(), "Playing");
  EXPECT_EQ(r.rule->text(), "Free for all");  // an unknown rule leaves the label as it was
  EXPECT_FALSE(r.time->gameObject()->activeSelf());
  EXPECT_FALSE(r.kills->gameObject()->activeSelf());
  EXPECT_FALSE(r.lock->activeSelf());
}

// The rule label is what triggers the lookup. Without it the row has no rule to ask, so all four
// option labels are switched off whatever the data names, while the state label is still filled
// in.
TEST_F(LobbyWidgetsTest, RoomRowWithoutARuleLabelLooksNoRuleUpAndHidesEveryOption) {
  RowLabels r = NewRow(*this, false);
  NetworkDiscoveryData data;
  data.gameRule = "TeamDeathMatch";
  data.state = 0;
  r.row->SetData(data);
  EXPECT_EQ(r.state->text(), "Waiting");
  for (Text* option : {r.bots, r.time, r.kills, r.score}) EXPECT_FALSE(option->gameObject()->activeSelf());
}

// ---------------------------------------------------------------- room filter

TEST_F(LobbyWidgetsTest, RoomFilterMatchesEveryKeyByTypeAndValue) {
  // A room passes when every key of the filter is present in its table with the same type and the
  // same value. Keys the filter doesn't mention are ignored, which is why an empty filter lets all
  // three rooms through.
  auto* browser = GameObject::Create("Browser")->AddComponent<UIPhotonNetworking>();
  const Table meadow{{"S", Value("Match")}, {"St", Value(std::uint8_t{0})}};
  const Table foundry{{"S", Value("OtherMatch")}, {"St", Value(std::uint8_t{0})}};
  // Has no scene key at all, so it shows that a missing key counts as a mismatch.
  const Table bare{{"St", Value(std::uint8_t{0})}};
  struct Case {
    const char* what;
    Table filter;
    bool meadow, foundry, bare;
  };
  // The three flags are the expected answers for meadow, foundry and bare, in that order. The last
  // two cases hold a zero that looks equal but has another type than the stored byte, so they
  // reject every room.
  const std::vector<Case> cases = {
      {"empty filter", {}, true, true, true},
      {"scene name", {{"S", Value("Match")}}, true, false, false},
      {"scene and state", {{"S", Value("OtherMatch")}, {"St", Value(std::uint8_t{0})}}, false, true, false},
      {"int32 against a byte property", {{"St", Value(std::int32_t{0})}}, false, false, false},
      {"string against a byte property", {{"St", Value("0")}}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One browser serves all the cases, so each call has to replace the previous filter. If
    // filters added up, the scene-and-state case could not accept foundry after the case before it
    // had asked for "Match".
    browser->FilterDiscovery(c.filter);
    EXPECT_EQ(browser->PassDiscoveryFilters(meadow), c.meadow);
    EXPECT_EQ(browser->PassDiscoveryFilters(foundry), c.foundry);
    EXPECT_EQ(browser->PassDiscoveryFilters(bare), c.bare);
  }
}

TEST_F(LobbyWidgetsTest, MissingPasswordDialogIsLoggedAndNothingIsShown) {
  auto* browser = GameObject::Create("Browser")->AddComponent<UIPhotonNetworking>();
  // No password dialog was assigned to this browser, so the call has to end in a logged error
  // instead of using the empty reference.
  browser->ShowEnterPasswordDialog(NetworkDiscoveryData{});
  EXPECT_TRUE(rt.log().Contains(LogLevel::Error, "[UIPhotonNetworking] uiEnterPassword is empty"));
}

// ---------------------------------------------------------------- regions

TEST_F(LobbyWidgetsTest, RegionPingThresholdsPickSignAndColour) {
  // All three signs start active, so the checks also prove that the signs that don't apply are
  // switched off.
  auto* entry = GameObject::Create("Region")->AddComponent<UIRegionEntry>();
  GameObject* low = GameObject::Create("Low");
  GameObject* high = GameObject::Create("High");
  GameObject* veryHigh = GameObject::Create("VeryHigh");
  entry->lowPingSign.Reset(low);
  entry->highPingSign.Reset(high);
  entry->veryHighPingSign.Reset(veryHigh);
  Text* ping = NewLabel("Ping");
  entry->textPing.Reset(ping);
  struct Case {
    int ping;
    GameObject* sign;
    Vec4 color;
    std::string text;
  };
  const Vec4 green{0, 1, 0, 1}, yellow{1, 235.f / 255.f, 4.f / 255.f, 1}, red{1, 0, 0, 1};
  // The values sit on both sides of each limit: 99 is still low and 100 is high, 199 is still high
  // and 200 is very high. 1500 adds the thousands separator.
  for (const Case& c : {Case{99, low, green, "99ms"}, Case{100, high, yellow, "100ms"},
                        Case{199, high, yellow, "199ms"}, Case{200, veryHigh, red, "200ms"},
                        Case{1500, veryHigh, red, "1,500ms"}}) {
    SCOPED_TRACE(c.ping);
    entry->SetData(Region{"eu", "", c.ping, true});
    // Update is called by hand, so no frame has to run between the cases.
    entry->Update();
    // Exactly one sign may be active; the comparison gives true only for the expected one.
    for (GameObject* sign : {low, high, veryHigh}) EXPECT_EQ(sign->activeSelf(), sign == c.sign) << sign->name();
    EXPECT_EQ(ping->text(), c.text);
    EXPECT_EQ(ping->color(), c.color);
  }
  // A region without a usable ping, here -1 with the flag off, shows "N/A" and not a number.
  entry->SetData(Region{"eu", "", -1, false});
  entry->Update();
  EXPECT_EQ(ping->text(), "N/A");
}

// Uses codes from both sides of the lookup: "cae" is in the built-in table and gets its readable
// name, "mars" is not and is shown as it stands. The code label shows the raw code.
TEST_F(LobbyWidgetsTest, RegionNameComesFromTheTableOrIsTheCodeItself) {
  auto* entry = GameObject::Create("Region")->AddComponent<UIRegionEntry>();
  Text* name = NewLabel("Name");
  Text* code = NewLabel("Code");
  entry->textRegionName.Reset(name);
  entry->textRegionCode.Reset(code);
  entry->SetData(Region{"cae", "", 10, true});
  EXPECT_EQ(name->text(), "Canada, East");
  EXPECT_EQ(code->text(), "cae");
  entry->SetData(Region{"mars", "", 10, true});
  EXPECT_EQ(name->text(), "mars");
  // A later row with the same code replaces the earlier one; the map is built once.
  auto* custom = GameObject::Create("Custom")->AddComponent<UIRegionEntry>();
  custom->regionNames = {{"eu", "Old"}, {"eu", "Europe (West)"}};
  EXPECT_EQ(custom->CacheRegionNames().at("eu"), "Europe (West)");
  custom->regionNames.clear();
  // Still one entry although the rows are gone: the second call returns the map built by the
  // first, so changes to regionNames after that have no effect.
  EXPECT_EQ(custom->CacheRegionNames().size(), 1u);
}

// Index 1 of {"eu", "us"} is "us". Pressing connect puts that code into the manager, and the
// out-of-range index 5 leaves the earlier region there and logs a warning.
TEST_F(LobbyWidgetsTest, SimplePickerShowsAndConnectsToTheChosenCode) {
  auto* picker = GameObject::Create("Picker")->AddComponent<UISelectRegion>();
  picker->regions = {"eu", "us"};
  Text* shown = NewLabel("Selected");
  picker->textSelectedRegion.Reset(shown);
  picker->OnSelectRegion(1);
  // The label is read only after a frame has passed since the selection.
  rt.Frame(0.02f);
  EXPECT_EQ(shown->text(), "us");
  picker->OnClickConnectToRegion();
  EXPECT_EQ(M::Singleton()->region, "us");
  picker->OnSelectRegion(5);
  picker->OnClickConnectToRegion();
  EXPECT_EQ(M::Singleton()->region, "us");
  EXPECT_TRUE(rt.log().Contains(LogLevel::Warning, "[UISelectRegion] No region at index 5"));
}

// ---------------------------------------------------------------- create-game dialog

struct Dialog {
  // Pointers into the dialog's parts for reading and typing; nothing is owned here.
  UIPhotonGameCreate* dialog;
  Dropdown* maps;
  Dropdown* rules;
  InputField *maxPlayer, *bots, *time, *kills, *score;
  GameObject* botContainer;
};

// Wires the dialog but doesn't show it. The references must be set before Show, which fills the
// lists and fields. The bot count is the only option given a container, so it is the one whose
// visibility the tests can check, and no room-name field is wired.
Dialog NewDialog() {
  Dialog d{};
  GameObject* object = GameObject::Create("CreateGame");
  d.dialog = object->AddComponent<UIPhotonGameCreate>();
  auto field = [](const std::string& name) { return GameObject::Create(name)->AddComponent<InputField>(); };
  d.dialog->mapList.Reset(d.maps = GameObject::Create("Maps")->AddComponent<Dropdown>());
  d.dialog->gameRuleList.Reset(d.rules = GameObject::Create("Rules")->AddComponent<Dropdown>());
  d.dialog->inputMaxPlayer.Reset(d.maxPlayer = field("MaxPlayer"));
  d.dialog->inputBotCount.Reset(d.bots = field("Bots"));
  d.dialog->inputMatchTime.Reset(d.time = field("Time"));
  d.dialog->inputMatchKill.Reset(d.kills = field("Kills"));
  d.dialog->inputMatchScore.Reset(d.score = field("Score"));
  d.botContainer = GameObject::Create("BotContainer");
  d.dialog->containerBotCount.Reset(d.botContainer);
  return d;
}

// The result always lies between 1 and 32. Text that is no number and numbers above the range
// become 32, and "0" becomes 1. With the even rule on, 7 drops to 6, while 1 stays 1 because
// rounding it down would give 0.
TEST_F(LobbyWidgetsTest, PlayerCountIsNormalisedAtTheEndOfEditing) {
  Dialog d = NewDialog();
  d.dialog->Show();
  EXPECT_EQ(d.maxPlayer->text(), "32");
  struct Case {
    std::string typed;
    bool even;
    std::string shown;
  };
  for (const Case& c : {Case{"50", false, "32"}, Case{"letters", false, "32"}, Case{"300", false, "32"},
                        Case{"0", false, "1"}, Case{"7", false, "7"}, Case{"7", true, "6"}, Case{"32", true, "32"},
                        Case{"1", true, "1"}}) {
    SCOPED_TRACE(c.typed + (c.even ? " even" : ""));
    // The flag is changed while the dialog is open, so the handler has to read it at each end of
    // editing.
    d.dialog->maxPlayerMustBeEvenNumber = c.even;
    // Raises the event as the field would when the player finishes. The typed text travels as the
    // argument, and the dialog writes the corrected number back into the field.
    d.maxPlayer->onEndEdit.Invoke(c.typed);
    EXPECT_EQ(d.maxPlayer->text(), c.shown);
  }
  // Unreadable option texts become 0.
  d.bots->onEndEdit.Invoke("x");
  EXPECT_EQ(d.bots->text(), "0");
}

// Picking a map sets off a chain: the rule list is rebuilt, its first rule becomes the current
// one, and that rule decides the default option values and whether the bot container is shown.
TEST_F(LobbyWidgetsTest, ChangingTheMapRebuildsTheRulesAndResetsTheOptionsToTheirDefaults) {
  Dialog d = NewDialog();
  d.dialog->Show();
  ASSERT_EQ(d.maps->options().size(), 2u);
  EXPECT_EQ(d.rules->options().size(), 2u);
  EXPECT_EQ(d.rules->options()[0].text, "Free for all");
  EXPECT_FALSE(d.botContainer->activeSelf());
  EXPECT_EQ(d.time->text(), "300");
  // A value typed by the player, which must not survive the map change: the field reads 600
  // afterwards, the default of the new rule.
  d.time->setText("999");

  d.maps->setValue(1);  // Foundry: teams first
  EXPECT_EQ(d.rules->options()[0].text, "Teams");
  EXPECT_TRUE(d.botContainer->activeSelf());
  EXPECT_EQ(d.bots->text(), "2");
  EXPECT_EQ(d.time->text(), "600");
  EXPECT_EQ(d.kills->text(), "40");
  // The choice of map goes to the manager at once, without waiting for the create button.
  EXPECT_EQ(M::Singleton()->onlineScene.SceneName(), RoomScenario::kOtherMatch);

  // Each handler is installed once, however often the dialog is set up.
  d.dialog->Show();
  // Going back to the first map runs the handlers again after a second Show, so a listener added
  // twice would be seen in the counts below.
  d.maps->setValue(0);
  for (InputField* field : {d.maxPlayer, d.bots, d.time, d.kills, d.score})
    EXPECT_EQ(field->onEndEdit.listenerCount(), 1u) << field->gameObject()->name();
  EXPECT_EQ(d.maps->onValueChanged.listenerCount(), 1u);
  EXPECT_EQ(d.rules->onValueChanged.listenerCount(), 1u);
}

// Show opens the dialog in create mode, where the update button may only warn. Asking for update
// mode outside a room closes the dialog again.
TEST_F(LobbyWidgetsTest, WrongModePressesWarnAndCreateNothing) {
  Dialog d = NewDialog();
  d.dialog->Show();
  d.dialog->OnClickUpdateWaitingRoom();
  EXPECT_TRUE(rt.log().Contains(LogLevel::Warning,
                                "The dialog not showed for update, cannot use for update waiting room"));
  // Not in a room: update mode hides the dialog and stays in create mode.
  d.dialog->ShowForUpdate();
  EXPECT_FALSE(d.dialog->IsVisible());
  EXPECT_FALSE(d.dialog->isForUpdate());
}

// Hiding an option affects only what the player sees. On create the dialog reads all the fields,
// so the 5 reaches the rule although the free-for-all rule shows no bot count.
TEST_F(LobbyWidgetsTest, HiddenBotCountIsStillWrittenIntoTheRule) {
  Dialog d = NewDialog();
  d.dialog->Show();
  ASSERT_FALSE(d.botContainer->activeSelf());
  d.bots->setText("5");
  d.time->setText("120");
  d.dialog->OnClickCreateWaitingRoom();
  // The values are read from the catalogue's own rule object, so the dialog changes the shared
  // rule and not a private copy.
  EXPECT_EQ(catalogue.deathMatch->botCount, 5);
  EXPECT_EQ(catalogue.deathMatch->matchTime, 120);
  EXPECT_EQ(M::Singleton()->maxConnections, 32);
  // No room-name field was wired in NewDialog, so this is the default name.
  EXPECT_EQ(M::Singleton()->roomName, "Let's play together !!");
  EXPECT_FALSE(d.dialog->IsVisible());
}

// ---------------------------------------------------------------- matchmaking

TEST_F(LobbyWidgetsTest, MatchMakingPresetsGiveTheirFilterTable) {
  // GetFilters turns the selected preset into a filter table. It gives an empty table for a preset
  // with nothing set, for a rule the catalogue doesn't know, and for an index past the end.
  auto* mm = GameObject::Create("MatchMaking")->AddComponent<UIPhotonMatchMaking>();
  // Never put into the catalogue. The preset below stores a pointer to this local, so it has to
  // live until the last GetFilters call.
  DeathMatchNetworkGameRule unregistered;
  unregistered.setName("Unregistered");
  UIPhotonMatchMaking::FilterSetting empty;
  UIPhotonMatchMaking::FilterSetting full;
  full.onlineScene.SetSceneName("OtherMatch");
  full.gameplayRule = catalogue.teamDeathMatch.get();
  // Covers the three special cases for custom entries: an empty key is skipped, "G" replaces the
  // value that came from gameplayRule, and of the two "mode" entries the later one wins.
  full.customFilters = {{"", "skipped"}, {"mode", "fast"}, {"G", "Custom"}, {"mode", "slow"}};
  full.maxConnections = 6;
  UIPhotonMatchMaking::FilterSetting unknownRule;
  unknownRule.gameplayRule = &unregistered;
  mm->filters = {empty, full, unknownRule};

  mm->selectedFilter = 0;
  EXPECT_TRUE(mm->GetFilters().empty());
  mm->selectedFilter = 2;
  EXPECT_TRUE(mm->GetFilters().empty());
  // There are three presets, so index 3 is the first one out of range.
  mm->selectedFilter = 3;
  EXPECT_TRUE(mm->GetFilters().empty());
  mm->selectedFilter = 1;
  Table table = mm->GetFilters();
  EXPECT_EQ(table, (Table{{"S", Value("OtherMatch")}, {"G", Value("Custom")}, {"mode", Value("slow")}}));
  // Building the table has a side effect: the preset's scene and player limit are also written to
  // the manager.
  EXPECT_EQ(M::Singleton()->onlineScene.SceneName(), "OtherMatch");
  EXPECT_EQ(M::Singleton()->maxConnections, 6);
}

// The hour is dropped and not added to the minutes: 3725 seconds are 1 hour, 2 minutes and 5
// seconds, and the text shows 02:05.
TEST_F(LobbyWidgetsTest, WaitingTextShowsMinutesAndSecondsOfTheHour) {
  auto* mm = GameObject::Create("MatchMaking")->AddComponent<UIPhotonMatchMaking>();
  rt.Frames(10, 0.5f);
  for (auto [elapsed, shown] : std::vector<std::pair<float, std::string>>{
           {0, "Matching...\n 00:00"}, {65, "Matching...\n 01:05"}, {3725, "Matching...\n 02:05"}}) {
    // The start is set relative to the current clock, so the widget's subtraction gives back
    // exactly the wanted time.
    M::Singleton()->startMatchMakingTime = Time::unscaledTime() - elapsed;
    EXPECT_EQ(mm->GetTimeText(), shown);
  }
  // The doubled backslash puts a backslash and the letter n into the format, not a line break. The
  // widget has to turn the pair into a real one.
  mm->formatMatchMakingCount = "Waiting {0}\\nfor players";
  M::Singleton()->startMatchMakingTime = Time::unscaledTime() - 5;
  EXPECT_EQ(mm->GetTimeText(), "Waiting 00:05\nfor players");
}

// ---------------------------------------------------------------- status views

TEST_F(LobbyWidgetsTest, CauseNamesAreSpacedBeforeEveryCapitalButTheFirst) {
  // The names come from DisconnectCauseName and the spacing is added for display only. "None"
  // shows that the leading capital gets no space in front.
  for (auto [cause, shown] : std::vector<std::pair<DisconnectCause, std::string>>{
           {DisconnectCause::None, "None"},
           {DisconnectCause::ClientTimeout, "Client Timeout"},
           {DisconnectCause::DisconnectByServerReasonUnknown, "Disconnect By Server Reason Unknown"},
           {DisconnectCause::MaxCcuReached, "Max Ccu Reached"}}) {
    EXPECT_EQ(UINetworkClientError::SpacedCauseName(DisconnectCauseName(cause)), shown);
  }
}

TEST_F(LobbyWidgetsTest, OneErrorViewShowsErrorsAndALaterCopyRemovesItself) {
  GameObject* first = GameObject::Create("ErrorView");
  auto* dialog = GameObject::Create("Dialog")->AddComponent<UIMessageDialog>();
  Text* message = NewLabel("Message");
  dialog->setTextMessage(message);
  std::vector<std::string> raised;
  // The dialog and the listener are set in the callback, while the component is being added, so
  // they are in place before the view receives an error.
  auto* view = first->AddComponentWith<UINetworkClientError>([&](UINetworkClientError& e) {
    e.messageDialog.Reset(dialog);
    e.onConnectionError.AddListener([&](const std::string& cause) { raised.push_back(cause); });
  });
  GameObject* second = GameObject::Create("ErrorView2");
  // A raw pointer could not tell that the object is gone; the Ref turns false once it is
  // destroyed.
  Ref<GameObject> secondRef(second);
  second->AddComponentWith<UINetworkClientError>([&](UINetworkClientError& e) { e.messageDialog.Reset(dialog); });
  // The second view sees that one already exists and takes its whole object with it; the first
  // stays the singleton.
  rt.Frame(0.02f);
  EXPECT_EQ(UINetworkClientError::Singleton(), view);
  EXPECT_FALSE(secondRef);

  M::onConnectionError().Invoke(DisconnectCause::ClientTimeout);
  EXPECT_EQ(message->text(), "Client Timeout");
  // Listeners get the cause name unspaced, while the dialog shows the spaced form.
  EXPECT_EQ(raised, std::vector<std::string>{"ClientTimeout"});
  // The dialog shows the message as it came, without the code. This error doesn't raise
  // onConnectionError: the list still has one entry at the end.
  M::onRoomConnectError().Invoke(32758, "Game does not exist");
  EXPECT_EQ(message->text(), "Game does not exist");

  // Without a dialog nothing happens, not even the event.
  view->messageDialog.Reset(nullptr);
  M::onConnectionError().Invoke(DisconnectCause::ServerTimeout);
  EXPECT_EQ(raised.size(), 1u);
}

// Each step switches only its own indicator, so several can be on together; a connection or room
// error switches all three off.
TEST_F(LobbyWidgetsTest, LoadingIndicatorsFollowTheStepsAndAnyFailureSwitchesThemOff) {
  GameObject* connecting = GameObject::Create("Connecting");
  GameObject* lobby = GameObject::Create("JoiningLobby");
  GameObject* room = GameObject::Create("JoiningRoom");
  std::vector<std::string> errors;
  GameObject::Create("Loading")->AddComponentWith<UINetworkLoading>([&](UINetworkLoading& l) {
    l.connectingObject.Reset(connecting);
    l.joiningLobbyObject.Reset(lobby);
    l.joiningRoomObject.Reset(room);
    l.onConnectionError.AddListener([&](const std::string& cause) { errors.push_back(cause); });
    l.onRoomConnectError.AddListener([&](const std::string& message) { errors.push_back(message); });
  });
  // One frame runs so that the view has started before the first event is raised.
  rt.Frame(0.02f);
  auto states = [&] {
    return std::vector<bool>{connecting->activeSelf(), lobby->activeSelf(), room->activeSelf()};
  };
  M::onConnectingToMaster().Invoke();
  EXPECT_EQ(states(), (std::vector<bool>{true, true, true}));  // objects start active
  // Leaves only the connecting indicator on, the state a running connection attempt would have,
  // before the failure arrives.
  for (GameObject* o : {lobby, room}) o->SetActive(false);
  M::onConnectionError().Invoke(DisconnectCause::ClientTimeout);
  EXPECT_EQ(states(), (std::vector<bool>{false, false, false}));
  M::onJoiningLobby().Invoke();
  M::onJoiningRoom().Invoke();
  // Joining a room doesn't end the lobby step; the lobby indicator goes off only when the lobby
  // has been joined.
  EXPECT_EQ(states(), (std::vector<bool>{false, true, true}));
  M::onJoinedLobby().Invoke();
  EXPECT_EQ(states(), (std::vector<bool>{false, false, true}));
  M::onRoomConnectError().Invoke(32765, "Game full");
  EXPECT_EQ(states(), (std::vector<bool>{false, false, false}));
  // Each kind of error goes to its own event: the connection error passes the cause name, the room
  // error its message.
  EXPECT_EQ(errors, (std::vector<std::string>{"ClientTimeout", "Game full"}));
}

// Fill replaces every "{0}" and turns a written backslash-n into a line break. Markup such as the
// colour tag passes through untouched.
TEST_F(LobbyWidgetsTest, FormatsTakeTheValueAndWrittenLineBreaks) {
  EXPECT_EQ(TextFormat::Fill("{0} ms", "45"), "45 ms");
  EXPECT_EQ(TextFormat::Fill("<color=green>ONLINE :</color> {0}", "1,234"), "<color=green>ONLINE :</color> 1,234");
  EXPECT_EQ(TextFormat::Fill("a\\nb {0} {0}", "x"), "a\nb x x");
  // Other placeholders and a lone brace are ordinary text: they are copied and cause no error.
  EXPECT_EQ(TextFormat::Fill("{1} {", "x"), "{1} {");
}

}  // namespace
}  // namespace gb::test
