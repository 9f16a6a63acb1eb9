/*
 * Runs the lobby screens of several peers against one simulated server and checks what each player
 * sees while listing, joining, setting up and starting rooms. A test presses a screen's handlers
 * inside that peer's scope, steps the world outside it, and reads the other peer's labels once the
 * change has crossed the network. Peers share state only through the world, so most checks wait
 * with StepUntil instead of assuming a fixed delay. The browser tests need no server: they fill
 * the room table and fire the list event themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/SimplePhotonNetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkView.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "tests/ui/lobby/LobbyFixture.h"
#include "ui/game/UIMessageDialog.h"
#include "ui/lobby/UIEnterNetworkAddress.h"
#include "ui/lobby/UIPhotonEnterPassword.h"
#include "ui/lobby/UIPhotonGameCreate.h"
#include "ui/lobby/UIPhotonJoinRoom.h"
#include "ui/lobby/UIPhotonMatchMaking.h"
#include "ui/lobby/UIPhotonNetworking.h"
#include "ui/lobby/UIPhotonNetworkingEntry.h"
#include "ui/lobby/UIPhotonWaitingPlayer.h"
#include "ui/lobby/UIPhotonWaitingRoom.h"
#include "ui/lobby/UIRegionEntry.h"
#include "ui/lobby/UIRegionList.h"

namespace gb::test {
namespace {

using M = SimplePhotonNetworkManager;

// Rows come in child order of the list container. The pointers belong to the screen, so fetch them
// anew after anything that rebuilds the list, such as a filter.
std::vector<UIPhotonNetworkingEntry*> Rows(LobbyPeer& p) {
  std::vector<UIPhotonNetworkingEntry*> rows;
  Transform* list = p.screens.browser->gameListContainer.get();
  for (int i = 0; i < list->childCount(); ++i)
    rows.push_back(list->GetChild(i)->gameObject()->GetComponent<UIPhotonNetworkingEntry>());
  return rows;
}

// Player nicknames of one list of a waiting room, by the rows' name labels.
std::vector<std::string> Names(const std::map<std::string, Ref<UIPhotonWaitingPlayer>>& rows) {
  std::vector<std::string> names;
  // The order is that of the map's keys, not the order of joining, and empty references are
  // skipped.
  for (const auto& [key, row] : rows)
    if (row) names.push_back(row->textPlayerName->text());
  return names;
}

// A null object counts as inactive, so a false result does not tell a hidden object from one that
// was not found.
bool Active(GameObject* object) { return object && object->activeInHierarchy(); }

// The host fills the create dialog and makes a waiting room on "Foundry" with `ruleIndex`.
void CreateWaitingRoom(RoomScenario& world, LobbyPeer& host, const std::string& title, const std::string& password,
                       int ruleIndex = 0, const std::string& matchTime = {}) {
  {
    // The inner block ends the host's scope before the world is stepped. The predicate below opens
    // a scope of its own each time it is called.
    auto s = host.Scope();
    UIPhotonGameCreate* create = host.screens.gameCreate;
    create->Show();
    create->inputRoomName->setText(title);
    create->inputRoomPassword->setText(password);
    create->inputMaxPlayer->setText("8");
    // Index 1 is "Foundry", the second map of the catalogue. The rule index counts within that
    // map's rules, so 0 means teams and 1 free-for-all, the reverse of "Meadow".
    create->mapList->setValue(1);
    create->gameRuleList->setValue(ruleIndex);
    if (!matchTime.empty()) create->inputMatchTime->setText(matchTime);
    create->OnClickCreateWaitingRoom();
  }
  // A failed ASSERT returns from this helper alone, which is also why the helper has to return
  // void. The room counts as made once its state property can be read by the host.
  ASSERT_TRUE(world.StepUntil([&] {
    auto s = host.Scope();
    return host.peer.net().RoomProperty(M::CUSTOM_ROOM_STATE) != nullptr;
  }));
}

// Steps until the guest's browser lists `count` rooms.
void StepUntilListed(RoomScenario& world, LobbyPeer& guest, int count) {
  ASSERT_TRUE(world.StepUntil([&] {
    auto s = guest.Scope();
    return guest.screens.browser->gameListContainer->childCount() == count;
  }));
}

// The host makes a protected room before the guest connects. The guest then finds it in the list,
// fails twice with near misses and gets in with the exact text.
TEST(LobbyRooms, ProtectedRoomIsListedAndJoinedOnlyWithTheExactPassword) {
  RoomScenario world;
  LobbyPeer host(world, "Host");
  LobbyPeer guest(world, "Guest");
  {
    auto s = guest.Scope();
    EXPECT_TRUE(guest.screens.browser->uiDisconnected->IsVisible());
    EXPECT_FALSE(guest.screens.browser->uiConnected->IsVisible());
  }
  world.ConnectToLobby(host.peer);
  CreateWaitingRoom(world, host, "Locked room", "secret");
  {
    auto s = host.Scope();
    EXPECT_TRUE(host.screens.waitingRoom->IsVisible());
    EXPECT_FALSE(host.screens.gameCreate->IsVisible());
  }
  world.ConnectToLobby(guest.peer);
  StepUntilListed(world, guest, 1);

  // Both live outside the scoped blocks because the attempts further down use them again. The
  // listener holds the counter by reference, so it adds up over all attempts.
  UIPhotonEnterPassword* dialog = nullptr;
  int wrong = 0;
  {
    auto s = guest.Scope();
    EXPECT_TRUE(guest.screens.browser->uiConnected->IsVisible());
    EXPECT_FALSE(guest.screens.browser->uiDisconnected->IsVisible());
    UIPhotonNetworkingEntry* row = Rows(guest).at(0);
    EXPECT_EQ(row->textRoomName->text(), "Locked room");
    EXPECT_EQ(row->textSceneName->text(), "Foundry");
    // The host is alone in the room, and 8 is the limit typed by CreateWaitingRoom.
    EXPECT_EQ(row->textPlayerCount->text(), "1/8");
    EXPECT_EQ(row->textPlayerName->text(), "Host");
    EXPECT_TRUE(row->hasPasswordObject->activeSelf());
    EXPECT_TRUE(row->Data().hasPassword);
    dialog = guest.screens.enterPassword;
    dialog->onEnterWrongPassword.AddListener([&] { ++wrong; });
    row->OnClickJoinButton();
    ASSERT_TRUE(dialog->IsVisible());
    EXPECT_EQ(dialog->uiRoomData->textRoomName->text(), "Locked room");
  }
  auto attempt = [&](const std::string& password) {
    auto s = guest.Scope();
    dialog->inputPassword->setText(password);
    dialog->OnClickJoin();
  };
  // The first try differs from "secret" just in case, the second is a prefix one letter short. A
  // comparison that ignored case or stopped at the shorter length would let one of them in.
  for (const std::string& typed : {"Secret", "secre"}) {
    SCOPED_TRACE(typed);
    int before = wrong;
    attempt(typed);
    // The answer comes over the network, so the result may be judged only after the pending flag
    // has dropped.
    ASSERT_TRUE(world.StepUntil([&] {
      auto s = guest.Scope();
      return !dialog->joinPending();
    }));
    auto s = guest.Scope();
    // Each refusal fires the event exactly once and keeps the dialog open with the typed text, so
    // the player can correct it.
    EXPECT_EQ(wrong, before + 1);
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_EQ(dialog->inputPassword->text(), typed);
    EXPECT_FALSE(guest.peer.net().inRoom());
  }
  attempt("secret");
  ASSERT_TRUE(world.StepUntil([&] {
    auto s = guest.Scope();
    return guest.peer.net().inRoom() && guest.screens.waitingRoom->IsVisible();
  }));
  world.Step(3);
  auto s = guest.Scope();
  EXPECT_FALSE(dialog->IsVisible());
  // Still two: the accepted password did not raise the wrong-password event.
  EXPECT_EQ(wrong, 2);
  // Nothing of the password reached the guest: the room tells only that it has one.
  const Value* stored = guest.peer.net().RoomProperty(M::CUSTOM_ROOM_ROOM_PASSWORD);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(*stored, Value(true));
}

// Two peers in one waiting room of the team rule, the guest's screen and the host's.
class WaitingRoomTest : public ::testing::Test {
 protected:
  // The order matters: the room must exist before the guest can join it, and both peers must be in
  // the lobby first. Rule index 0 on "Foundry" is the team rule.
  void SetUp() override {
    world.ConnectToLobby(host.peer);
    CreateWaitingRoom(world, host, "Teams room", "", 0);
    world.ConnectToLobby(guest.peer);
    world.JoinRoomOf(guest.peer, host.peer);
    // The rule reaches the room once its master client sends what the dialog queued.
    ASSERT_TRUE(world.StepUntil([&] {
      auto s = guest.Scope();
      return guest.peer.net().RoomProperty("G") != nullptr && guest.screens.waitingRoom->waitingPlayers().size() == 2;
    }));
  }
  UIPhotonWaitingRoom* Screen(LobbyPeer& p) { return p.screens.waitingRoom; }
  // Looks through the screen's host objects first, then its non-host objects, and returns null
  // when neither list has the name. Call it inside the peer's scope, as the tests do.
  GameObject* Named(LobbyPeer& p, const std::string& name) {
    for (const auto& o : Screen(p)->hostObjects)
      if (o && o->name() == name) return o.get();
    for (const auto& o : Screen(p)->nonHostObjects)
      if (o && o->name() == name) return o.get();
    return nullptr;
  }

  // The world is declared first because both peers are built on it. Members are destroyed in
  // reverse order, so it also outlives them.
  RoomScenario world;
  LobbyPeer host{world, "Host"};
  LobbyPeer guest{world, "Guest"};
};

TEST_F(WaitingRoomTest, ShowsTheRoomAndListsPlayersInTheirTeams) {
  {
    auto s = guest.Scope();
    UIPhotonWaitingRoom* room = Screen(guest);
    EXPECT_EQ(room->textRoomName->text(), "Teams room");
    EXPECT_EQ(room->textSceneName->text(), "Foundry");
    EXPECT_EQ(room->textPlayerCount->text(), "2/8");
    EXPECT_EQ(room->textRoomState->text(), "Waiting");
    EXPECT_EQ(room->textGameRule->text(), "Teams");
    EXPECT_EQ(room->textBotCount->text(), "2");
    EXPECT_TRUE(room->textBotCount->gameObject()->activeSelf());
    EXPECT_FALSE(room->textMatchScore->gameObject()->activeSelf());
    // A team rule shows the two team lists instead of the one list.
    EXPECT_FALSE(room->waitingPlayerListRoot->activeSelf());
    EXPECT_TRUE(room->waitingPlayerTeamAListRoot->activeSelf());
    EXPECT_TRUE(room->waitingPlayerTeamBListRoot->activeSelf());
    // Nobody has a team yet; the host marked itself ready.
    EXPECT_EQ(Names(room->waitingPlayers()).size(), 2u);
    // The host's id is read under the host's own scope, which ends with the lambda, so the lines
    // that follow act as the guest again.
    EXPECT_EQ(room->HostPlayerID(), [&] { auto h = host.Scope(); return host.peer.net().userId(); }());
    EXPECT_FALSE(Active(Named(guest, "StartGameButton")));
    EXPECT_TRUE(Active(Named(guest, "WaitForHost")));
    room->OnClickChangeTeam();
  }
  // Takes the list's getter as a member pointer, so one helper reads any of the three lists on
  // either peer. The names are returned by value and stay valid after the scope has closed.
  auto inTeam = [&](LobbyPeer& p, const std::map<std::string, Ref<UIPhotonWaitingPlayer>>& (UIPhotonWaitingRoom::*list)() const) {
    auto s = p.Scope();
    return Names((Screen(p)->*list)());
  };
  // The guest pressed the button, so waiting on the host's screen proves that the change travelled
  // through the room. The first press moves a player without a team into team A; the next one,
  // below, moves the player from A to B.
  ASSERT_TRUE(world.StepUntil([&] { return inTeam(host, &UIPhotonWaitingRoom::waitingTeamAPlayers).size() == 1; }));
  for (LobbyPeer* p : {&host, &guest}) {
    EXPECT_EQ(inTeam(*p, &UIPhotonWaitingRoom::waitingTeamAPlayers), std::vector<std::string>{"Guest"});
    EXPECT_EQ(inTeam(*p, &UIPhotonWaitingRoom::waitingPlayers), std::vector<std::string>{"Host"});
  }
  {
    auto s = guest.Scope();
    Screen(guest)->OnClickChangeTeam();
  }
  ASSERT_TRUE(world.StepUntil([&] { return inTeam(host, &UIPhotonWaitingRoom::waitingTeamBPlayers).size() == 1; }));
  for (LobbyPeer* p : {&host, &guest}) {
    auto s = p->Scope();
    EXPECT_TRUE(Screen(*p)->waitingTeamAPlayers().empty());
    EXPECT_EQ(Names(Screen(*p)->waitingTeamBPlayers()), std::vector<std::string>{"Guest"});
    // One row per player across the three lists, each under its list's container.
    int rows = Screen(*p)->waitingPlayerListContainer->childCount() +
               Screen(*p)->waitingPlayerTeamAListContainer->childCount() +
               Screen(*p)->waitingPlayerTeamBListContainer->childCount();
    // One row for the host in the plain list and one for the guest in team B. A stale row left
    // behind in team A would make it three.
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(Screen(*p)->waitingPlayerTeamBListContainer->childCount(), 1);
  }
}

// The first press by the host comes with one ready player, itself, against a threshold of two, and
// must have no effect. The guest's press is refused for not being master client. After the guest
// is ready, the same press by the host starts the match.
TEST_F(WaitingRoomTest, StartNeedsEnoughReadyPlayersAndOnlyTheMasterClientStarts) {
  {
    auto s = host.Scope();
    Screen(host)->canStartWhenPlayersReadyAtLeast = 2;
    Screen(host)->OnClickStartGame();
  }
  {
    auto s = guest.Scope();
    // The guest's press reaches the manager, which refuses it.
    Screen(guest)->OnClickStartGame();
    EXPECT_TRUE(guest.peer.Logged(LogLevel::Error, "Player is not master client, cannot start game"));
    Screen(guest)->OnClickReady();
  }
  world.Step(10);
  {
    auto s = host.Scope();
    // Ten steps after the early presses the host is still in the menu scene, so neither press
    // started the match, and both players now count as ready.
    EXPECT_EQ(host.peer.ActiveScene(), RoomScenario::kMenu);
    EXPECT_EQ(host.peer.manager().CountPlayerWithState(PlayerState::Ready), 2);
    std::vector<std::string> states;
    for (const auto& [key, r] : Screen(host)->waitingPlayers()) states.push_back(r->textPlayerState->text());
    EXPECT_EQ(states, (std::vector<std::string>{"Ready", "Ready"}));
    Screen(host)->OnClickStartGame();
  }
  // "Foundry" plays in the scene OtherMatch, and both peers have to arrive there, not just the one
  // that pressed start.
  EXPECT_TRUE(world.StepUntilAllIn({&host.peer, &guest.peer}, RoomScenario::kOtherMatch));
}

// Nobody presses start here. The threshold of two is set on the host's screen, and the guest's
// ready press is what fulfils it.
TEST_F(WaitingRoomTest, MasterClientStartsByItselfOnceEnoughPlayersAreReady) {
  {
    auto s = host.Scope();
    Screen(host)->autoStartWhenPlayersReadyAtLeast = 2;
  }
  // Gives an early start time to show itself: with the host alone ready, one of two, the scene
  // must not change.
  world.Step(10);
  {
    auto s = host.Scope();
    EXPECT_EQ(host.peer.ActiveScene(), RoomScenario::kMenu);
  }
  {
    auto s = guest.Scope();
    Screen(guest)->OnClickReady();
  }
  EXPECT_TRUE(world.StepUntilAllIn({&host.peer, &guest.peer}, RoomScenario::kOtherMatch));
}

TEST_F(WaitingRoomTest, HostOnlyButtonsMoveToTheNewHostWhenTheHostLeaves) {
  {
    auto s = host.Scope();
    EXPECT_TRUE(Active(Named(host, "StartGameButton")));
    EXPECT_FALSE(Active(Named(host, "WaitForHost")));
    Screen(host)->OnClickLeaveRoom();
  }
  // The id is copied out under the guest's scope so that the predicate can compare against it on
  // each step.
  std::string guestId = [&] { auto s = guest.Scope(); return guest.peer.net().userId(); }();
  ASSERT_TRUE(world.StepUntil([&] {
    auto s = guest.Scope();
    return Screen(guest)->HostPlayerID() == guestId;
  }));
  // The new host id is known at this point; the extra steps let the buttons, the player list and
  // the ready state follow it.
  world.Step(3);
  auto s = guest.Scope();
  EXPECT_TRUE(Active(Named(guest, "StartGameButton")));
  EXPECT_TRUE(Active(Named(guest, "RoomSettingsButton")));
  EXPECT_FALSE(Active(Named(guest, "WaitForHost")));
  EXPECT_EQ(Names(Screen(guest)->waitingPlayers()), std::vector<std::string>{"Guest"});
  EXPECT_EQ(Screen(guest)->textPlayerCount->text(), "1/8");
  // The new master client marked itself ready.
  EXPECT_EQ(guest.peer.manager().CountPlayerWithState(PlayerState::Ready), 1);
}

// The room is made with values that differ from the first choices, map 1, rule 1 and match time
// 123, so a dialog that merely showed its initial selections would fail the checks.
TEST(LobbyCreateDialog, UpdateModeLoadsTheRoomsValuesAndOnlyTheHostMayOpenIt) {
  RoomScenario world;
  LobbyPeer host(world, "Host");
  LobbyPeer guest(world, "Guest");
  world.ConnectToLobby(host.peer);
  CreateWaitingRoom(world, host, "Settings room", "pw", 1, "123");
  world.ConnectToLobby(guest.peer);
  // Joining goes by the room's network name, which is kept apart from the title on screen, as name
  // and roomName are in Listed. It is copied so that it can be used under the guest's scope.
  std::string room = [&] { auto s = host.Scope(); return host.peer.net().room()->name; }();
  {
    auto s = guest.Scope();
    guest.peer.manager().JoinRoom(room, "pw");
  }
  ASSERT_TRUE(world.StepUntil([&] {
    auto s = guest.Scope();
    return guest.peer.net().RoomProperty("Gmt") != nullptr;
  }));
  {
    auto s = guest.Scope();
    // The guest is in the room but is not its host, so the call must leave the dialog both hidden
    // and out of update mode.
    guest.screens.gameCreate->ShowForUpdate();
    EXPECT_FALSE(guest.screens.gameCreate->IsVisible());
    EXPECT_FALSE(guest.screens.gameCreate->isForUpdate());
  }
  {
  auto s = host.Scope();
  UIPhotonGameCreate* create = host.screens.gameCreate;
  create->ShowForUpdate();
  ASSERT_TRUE(create->IsVisible());
  EXPECT_TRUE(create->isForUpdate());
  EXPECT_EQ(create->mapList->value(), 1);
  // Compares the text of the selected option instead of its index, since the same index means
  // another rule on another map.
  EXPECT_EQ(create->gameRuleList->options()[create->gameRuleList->value()].text, "Free for all");
  EXPECT_EQ(create->inputMatchTime->text(), "123");
  EXPECT_EQ(create->inputMatchKill->text(), "20");
  EXPECT_EQ(create->inputRoomName->text(), "Settings room");
  // The host's dialog can still show the password itself, although the room property that others
  // read holds only true.
  EXPECT_EQ(create->inputRoomPassword->text(), "pw");
  EXPECT_EQ(create->inputMaxPlayer->text(), "8");
  EXPECT_FALSE(Active(GameObject::Find("CreateWaitingRoomButton")));
  EXPECT_TRUE(Active(GameObject::Find("UpdateWaitingRoomButton")));

  // In update mode the create button's handler just logs a warning. The dialog stays open with its
  // values, so the update below carries on from the same state.
  create->OnClickCreateGame();
  EXPECT_TRUE(host.peer.Logged(LogLevel::Warning, "The dialog showed for update, cannot use for create game or room"));
  EXPECT_TRUE(create->IsVisible());
  create->inputRoomName->setText("Renamed");
  create->inputMatchTime->setText("240");
  create->OnClickUpdateWaitingRoom();
  EXPECT_FALSE(create->IsVisible());
  }
  // The host's dialog closes at once, but the guest's labels change only after the new properties
  // have arrived, so both are waited for together.
  EXPECT_TRUE(world.StepUntil([&] {
    auto s = guest.Scope();
    return guest.screens.waitingRoom->textRoomName->text() == "Renamed" &&
           guest.screens.waitingRoom->textMatchTime->text() == "240";
  }));
}

// ---------------------------------------------------------------- the browser without a server

NetworkDiscoveryData Listed(int i) {
  // Builds a distinct listing for each index. Index 0 gives "room0" with an empty title in
  // OtherMatch, index 1 gives "room1" titled "Room 1" in Match. Odd indices use Match, so 100
  // listings split into 50 and 50, and each tenth one has no title.
  NetworkDiscoveryData d;
  d.name = "room" + std::to_string(i);
  d.roomName = i % 10 == 0 ? "" : "Room " + std::to_string(i);
  d.sceneName = i % 2 ? RoomScenario::kMatch : RoomScenario::kOtherMatch;
  d.numPlayers = 1;
  d.maxPlayers = 4;
  d.fullProperties = Table{{"S", Value(d.sceneName)}};
  return d;
}

// Nothing connects here: the connected panel is shown by hand, the room table is filled directly
// and the update event is invoked as if a list had arrived. Frames are run on the peer's own
// runtime, inside its scope.
TEST(LobbyBrowser, ListsAHundredRoomsInAScrollingListAndFiltersThem) {
  RoomScenario world;
  LobbyPeer p(world, "Solo");
  auto s = p.Scope();
  UIPhotonNetworking* browser = p.screens.browser;
  browser->uiConnected->Show();
  p.peer.rt->Frame(RoomScenario::kFrame);
  EXPECT_TRUE(Active(browser->noEntryObject.get()));
  for (int i = 0; i < 100; ++i) M::Rooms()[Listed(i).name] = Listed(i);
  // The listener rebuilds the rows during this call, so all 100 are there at once. The sign for an
  // empty list is refreshed by the frame update, which is why it lags by one frame.
  M::onReceivedRoomListUpdate().Invoke({});
  EXPECT_EQ(browser->gameListContainer->childCount(), 100);
  EXPECT_TRUE(Active(browser->noEntryObject.get())) << "hides in the next frame";
  p.peer.rt->Frame(RoomScenario::kFrame);
  EXPECT_FALSE(Active(browser->noEntryObject.get()));
  // An empty title, as Listed gives to room0, is shown as "Untitled".
  EXPECT_EQ(Rows(p)[0]->textRoomName->text(), "Untitled");

  auto* scroll = browser->gameListContainer->gameObject()->parentObject()->GetComponent<ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  // Arranging by hand gives the content its full height before the scroll position is set, without
  // waiting for a frame.
  browser->gameListContainer->gameObject()->GetComponent<LayoutGroup>()->Arrange();
  scroll->setVerticalNormalizedPosition(1);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);  // the list is taller than its view

  // The filter is matched against each listing's properties, where Listed stores the scene under
  // "S". The 50 odd indices pass; the empty table below sets no condition, so all 100 return.
  browser->FilterDiscovery(Table{{"S", Value(RoomScenario::kMatch)}});
  EXPECT_EQ(browser->gameListContainer->childCount(), 50);
  for (UIPhotonNetworkingEntry* row : Rows(p)) EXPECT_EQ(row->Data().sceneName, RoomScenario::kMatch);
  browser->FilterDiscovery(Table{});
  EXPECT_EQ(browser->gameListContainer->childCount(), 100);

  // A hidden browser neither rebuilds nor listens.
  browser->Hide();
  M::Rooms().clear();
  M::onReceivedRoomListUpdate().Invoke({});
  EXPECT_EQ(browser->gameListContainer->childCount(), 100);
}

// The field takes the network name "room1", not the title "Room 1". Since the listing is marked as
// protected, the password dialog opens for that room, and this happens without a server.
TEST(LobbyBrowser, JoinByNameTakesProtectedListedRoomsThroughThePasswordDialog) {
  RoomScenario world;
  LobbyPeer p(world, "Solo");
  auto s = p.Scope();
  NetworkDiscoveryData locked = Listed(1);
  locked.hasPassword = true;
  M::Rooms()[locked.name] = locked;
  p.screens.joinRoom->roomNameField->setText(locked.name);
  p.screens.joinRoom->OnClickJoin();
  EXPECT_TRUE(p.screens.enterPassword->IsVisible());
  EXPECT_EQ(p.screens.enterPassword->Data().name, locked.name);
}

// Tries first without a port, then with one. The first press must not begin a connection; the
// second begins one that fails later, so the error is awaited outside the scope.
TEST(LobbyConnect, UnreachableServerIsReportedInWordsAndTheDisconnectedPanelStays) {
  RoomScenario world;
  LobbyPeer p(world, "Solo");
  {
    auto s = p.Scope();
    p.screens.browser->OnClickConnectToMaster();
    UIEnterNetworkAddress* address = p.screens.enterAddress;
    ASSERT_TRUE(address->IsVisible());
    address->inputAddress->setText("nowhere");
    address->inputPort->setText("");
    address->OnClickConnect();
    // The address is stored even though the missing port keeps the connection from starting.
    EXPECT_EQ(p.peer.manager().masterAddress, "nowhere");
    EXPECT_FALSE(p.peer.Saw("ConnectingToMaster"));
    address->inputPort->setText("5055");
    address->OnClickConnect();
    EXPECT_TRUE(address->IsVisible());
  }
  ASSERT_TRUE(world.StepUntil([&] { return p.peer.Saw("ConnectionError:ExceptionOnConnect"); }));
  world.Step();
  auto s = p.Scope();
  EXPECT_TRUE(p.screens.errorDialog->IsVisible());
  // The error code ExceptionOnConnect is split into words for the player. The step before gives
  // the dialog time to open after the event was seen.
  EXPECT_EQ(p.screens.errorDialog->textMessage()->text(), "Exception On Connect");
  EXPECT_TRUE(p.screens.browser->uiDisconnected->IsVisible());
  EXPECT_FALSE(Active(GameObject::Find("ConnectingIndicator")));
}

TEST(LobbyConnect, StatisticsNameTheServerConnectedToDirectlyAndSayOfflineWithoutOne) {
  RoomScenario world;
  LobbyPeer online(world, "Online");
  LobbyPeer offline(world, "Offline");
  // Find looks in the runtime whose scope is open, so the same label name gives each peer's own
  // text. Call this only inside a scope.
  auto label = [](const char* name) { return GameObject::Find(name)->GetComponent<Text>()->text(); };
  world.ConnectToLobby(online.peer);
  {
    auto s = offline.Scope();
    offline.screens.browser->OnClickPlayOffline();
  }
  // Waits for the label as well as the ping, because the text may be refreshed later than the
  // value it shows.
  ASSERT_TRUE(world.StepUntil([&] {
    auto s = online.Scope();
    return online.peer.net().ping() >= 0 && label("StatsPing") != "-- ms";
  }));
  {
    auto s = online.Scope();
    EXPECT_EQ(label("StatsRegion"), "Connected to master:5055");
    EXPECT_EQ(label("StatsPing"), std::to_string(online.peer.net().ping()) + " ms");
  }
  // Offline play shows the connected panel, but there is no server to name or to ping.
  world.Step(2);
  auto s = offline.Scope();
  ASSERT_TRUE(offline.screens.browser->uiConnected->IsVisible());
  EXPECT_EQ(label("StatsRegion"), "Offline");
  EXPECT_EQ(label("StatsPing"), "-- ms");
}

// One peer connects directly and the other by region, yet both reach the same server, so the
// player count of 2 proves that the region's address was used.
TEST(LobbyConnect, RegionsAreListedWithTheConnectedOneMarkedAndStatisticsShown) {
  RoomScenario world;
  LobbyPeer p(world, "Solo");
  LobbyPeer other(world, "Other");
  world.ConnectToLobby(other.peer);
  {
    auto s = p.Scope();
    p.screens.browser->dropdownRegion->setValue(1);  // "USA, East"
    p.screens.browser->OnClickConnectToRegion();
  }
  ASSERT_TRUE(world.StepUntil([&] {
    auto s = p.Scope();
    return p.peer.net().insideLobby() && p.peer.net().countOfPlayers() == 2;
  }));
  world.Step(2);
  auto s = p.Scope();
  EXPECT_EQ(p.peer.net().cloudRegion(), "us");
  UIRegionList* list = p.screens.regionList;
  ASSERT_EQ(list->regionListContainer->childCount(), 2);
  // Keyed by region code, so the comparison does not depend on the order of the rows.
  std::map<std::string, bool> current;
  for (int i = 0; i < 2; ++i) {
    auto* row = list->regionListContainer->GetChild(i)->gameObject()->GetComponent<UIRegionEntry>();
    current[row->Data()->code] = row->currentSign->activeSelf();
  }
  EXPECT_EQ(current, (std::map<std::string, bool>{{"eu", false}, {"us", true}}));
  EXPECT_FALSE(Active(list->noEntryObject.get()));
  EXPECT_EQ(GameObject::Find("StatsPlayers")->GetComponent<Text>()->text(), "<color=green>ONLINE :</color> 2");
  EXPECT_EQ(GameObject::Find("StatsRegion")->GetComponent<Text>()->text(), "Connected to us");
}

TEST(LobbyConnect, RegionListedWithClusterMarksIsNamedAndMarkedByItsPlainCode) {
  ServerConfig config = RoomScenario::DefaultConfig();
  config.regions = {{"eu/*", std::string(RoomScenario::kHost) + ":" + std::to_string(RoomScenario::kPort)}};
  RoomScenario world(config);
  LobbyPeer p(world, "Solo");
  {
    auto s = p.Scope();
    p.screens.browser->OnClickConnectToBestCloudServer();
  }
  ASSERT_TRUE(world.StepUntil([&] {
    auto s = p.Scope();
    return p.peer.net().insideLobby();
  }));
  world.Step(2);
  auto s = p.Scope();
  ASSERT_EQ(p.screens.regionList->regionListContainer->childCount(), 1);
  auto* row = p.screens.regionList->regionListContainer->GetChild(0)->gameObject()->GetComponent<UIRegionEntry>();
  EXPECT_EQ(row->textRegionName->text(), "Europe");
  EXPECT_TRUE(row->currentSign->activeSelf());
}

// Both players pick the same map filter, and the first one searches alone for a while before the
// second starts. The time limit is set to 0, and the search must still be running after those two
// seconds.
TEST(LobbyMatchMaking, TwoPlayersMatchIntoOneRoomWhileTheWaitingTextCounts) {
  RoomScenario world;
  LobbyPeer a(world, "A", [](M& m) { m.maxMatchMakingTime = 0; });
  LobbyPeer b(world, "B", [](M& m) { m.maxMatchMakingTime = 0; });
  world.ConnectToLobby(a.peer);
  world.ConnectToLobby(b.peer);
  for (LobbyPeer* p : {&a, &b}) {
    auto s = p->Scope();
    ASSERT_EQ(p->screens.matchMaking->filters.size(), 3u);  // any map, then one per map
    // Filter 0 is any map, 1 is "Meadow" and 2 is "Foundry", so a match must end in the scene
    // OtherMatch.
    p->screens.matchMaking->selectedFilter = 2;             // Foundry
    EXPECT_FALSE(Active(GameObject::Find("StopMatchMakingButton")));
  }
  {
    auto s = a.Scope();
    a.screens.matchMaking->OnClickStartMatchMaking();
  }
  world.Step(100);  // two seconds alone
  {
    auto s = a.Scope();
    EXPECT_TRUE(a.peer.manager().isMatchMaking);
    EXPECT_TRUE(Active(GameObject::Find("StopMatchMakingButton")));
    EXPECT_FALSE(Active(GameObject::Find("StartMatchMakingButton")));
    EXPECT_EQ(a.screens.matchMaking->textMatchMakingCount->text(), "Matching...\n 00:02");
  }
  {
    auto s = b.Scope();
    b.screens.matchMaking->OnClickStartMatchMaking();
  }
  // The second player's start completes the match, and both peers must load the map without a
  // further press.
  EXPECT_TRUE(world.StepUntilAllIn({&a.peer, &b.peer}, RoomScenario::kOtherMatch));
}

}  // namespace
}  // namespace gb::test
