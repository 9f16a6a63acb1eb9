/*
 * Plays the room manager through whole sessions, online and offline, and checks room state,
 * scenes, characters, events and log lines as each peer sees them. A RoomScenario owns the peers
 * and moves them on with Step and StepUntil. A test enters a peer's Scope before it uses that
 * peer's manager, because static calls such as Singleton, Rooms and GetRoomState answer for the
 * current runtime; these scopes end before the world is stepped. Online requests are answered only
 * in later steps, so tests wait for a state or an event before they check what follows from it.
 */
#include <gtest/gtest.h>

#include <set>

#include "net/SimplePhotonNetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkView.h"
#include "platform/prefs/PlayerPrefs.h"
#include "tests/net/RoomScenario.h"

namespace gb::test {
namespace {

using M = SimplePhotonNetworkManager;
// Used as a filter for Only, so that other events between these do not disturb the comparison of
// their order.
const std::vector<std::string> kConnectionLines{"ConnectingToMaster", "ConnectedToMaster", "JoiningLobby",
                                                "JoinedLobby", "Disconnected"};

// The fallback text tells a key that was never stored from one that holds an empty string.
std::string Stored(RoomPeer& p) {
  auto s = p.Scope();
  return PlayerPrefs::GetString(p.manager().saveSelectedRegionKey, "<none>");
}

// Gives null as long as this peer does not see the property in its room. Tests wait for it before
// they dereference it, and they fetch it anew after stepping.
const Value* RoomValue(RoomPeer& p, const std::string& key) {
  auto s = p.Scope();
  return p.net().RoomProperty(key);
}

// Can be called inside another peer's scope, as the lobby test does: its own scope is current only
// until it returns.
std::string UserIdOf(RoomPeer& p) {
  auto s = p.Scope();
  return p.net().userId();
}

// ---------------------------------------------------------------- connecting

TEST(RoomConnect, MasterServerConnectionGoesOnToTheLobbyWithAFreshUserId) {
  RoomScenario world;
  RoomPeer& a = world.AddPeer("A");
  world.ConnectToLobby(a);
  EXPECT_EQ(a.Only(kConnectionLines),
            (std::vector<std::string>{"ConnectingToMaster", "ConnectedToMaster", "JoiningLobby", "JoinedLobby"}));
  std::string id = UserIdOf(a);
  EXPECT_EQ(id.size(), 36u);  // a GUID in text form
  // In the text form of a GUID the first dash follows eight digits, so it stands at index 8.
  EXPECT_EQ(id[8], '-');
  auto s = a.Scope();
  EXPECT_TRUE(a.Logged(LogLevel::Info, "OnConnectedToMaster"));
  EXPECT_TRUE(a.Logged(LogLevel::Info, "OnJoinedLobby"));
}

TEST(RoomConnect, ChosenRegionPassesThroughTheBestRegionAndItsOwnDisconnectIsNoError) {
  RoomScenario world;
  RoomPeer& a = world.AddPeer("A", [](M& m) { m.region = "us"; });
  {
    auto s = a.Scope();
    a.manager().ConnectToRegion();
  }
  ASSERT_TRUE(world.StepUntil([&] { auto s = a.Scope(); return a.net().insideLobby(); }));
  // ConnectingToMaster comes twice, first for the best region and then for us. The Disconnected
  // after it is the end of the first connection, which arrives once the second one has been
  // announced. JoiningLobby appears only once, so the manager does not enter the lobby of the
  // region it merely passes through.
  EXPECT_EQ(a.Only(kConnectionLines),
            (std::vector<std::string>{"ConnectingToMaster", "ConnectedToMaster", "ConnectingToMaster", "Disconnected",
                                      "ConnectedToMaster", "JoiningLobby", "JoinedLobby"}));
  // With start position 0, rfind can match only at the beginning, so this tests whether the line
  // starts with the word.
  for (const std::string& line : a.lines) EXPECT_EQ(line.rfind("ConnectionError", 0), std::string::npos) << line;
  EXPECT_EQ(Stored(a), "us");
  auto s = a.Scope();
  EXPECT_EQ(a.net().cloudRegion(), "us");
  EXPECT_TRUE(a.manager().isConnectedToBestRegion);
  EXPECT_FALSE(a.manager().isConnectingToSelectedRegion);
  EXPECT_EQ(M::EnabledRegions().size(), 2u);
  EXPECT_TRUE(a.Logged(LogLevel::Info, "Connecting to region us"));
}

TEST(RoomConnect, SavedRegionOrTheBestOneWhenNoneIsSaved) {
  struct Case {
    std::string saved;  // empty = nothing stored
    std::string reached;
  };
  for (const Case& c : {Case{"", "eu"}, Case{"us", "us"}, Case{"eu", "eu"}}) {
    SCOPED_TRACE("saved: " + c.saved);
    RoomScenario world;
    RoomPeer& a = world.AddPeer("A");
    {
      auto s = a.Scope();
      // The first case must leave the key absent, so nothing is written for it.
      if (!c.saved.empty()) PlayerPrefs::SetString(a.manager().saveSelectedRegionKey, c.saved);
      a.manager().ConnectToSavedCloudServer();
    }
    ASSERT_TRUE(world.StepUntil([&] { auto s = a.Scope(); return a.net().insideLobby(); }));
    EXPECT_EQ(Stored(a), c.reached);
    auto s = a.Scope();
    EXPECT_EQ(a.net().cloudRegion(), c.reached);
    // The field keeps what was asked for and the stored key what was reached: with nothing saved,
    // region stays empty while eu is stored.
    EXPECT_EQ(a.manager().region, c.saved);
  }
}

TEST(RoomConnect, RegionCodeIsStoredWithoutTheClusterWildcard) {
  ServerConfig config = RoomScenario::DefaultConfig();
  config.regions = {{"asia/*", std::string(RoomScenario::kHost) + ":" + std::to_string(RoomScenario::kPort)}};
  RoomScenario world(config);
  RoomPeer& a = world.AddPeer("A");
  {
    auto s = a.Scope();
    a.manager().ConnectToBestCloudServer();
  }
  ASSERT_TRUE(world.StepUntil([&] { auto s = a.Scope(); return a.net().insideLobby(); }));
  EXPECT_EQ(Stored(a), "asia");
}

TEST(RoomConnect, UnreachableServerRaisesTheConnectionErrorWithItsCause) {
  RoomScenario world;
  RoomPeer& a = world.AddPeer("A", [](M& m) { m.masterAddress = "nowhere"; });
  {
    auto s = a.Scope();
    a.manager().ConnectToMaster();
  }
  ASSERT_TRUE(world.StepUntil([&] { return a.Saw("ConnectionError:ExceptionOnConnect"); }));
  // No connection ever existed, so the failure is reported as ConnectionError and not as the end
  // of a connection.
  EXPECT_FALSE(a.Saw("Disconnected"));
  EXPECT_FALSE(a.Saw("ConnectedToMaster"));
}

// ---------------------------------------------------------------- room list and joining

TEST(RoomList, LobbyListsWaitingRoomsFromTheirLobbyKeysButNeverMatchmakingRooms) {
  // Three rooms of different kinds are made one after the other: a waiting room, a matchmaking
  // room and a bare one. The browser enters the lobby last, when all three exist.
  RoomScenario world;
  RoomPeer& host = world.AddPeer("Host", [](M& m) {
    m.roomName = "Alpha";
    m.roomPassword = "secret";
    m.maxConnections = 6;
  });
  RoomPeer& seeker = world.AddPeer("Seeker");
  RoomPeer& browser = world.AddPeer("Browser");
  world.ConnectToLobby(host);
  world.CreateWaitingRoom(host);
  world.ConnectToLobby(seeker);
  {
    auto s = seeker.Scope();
    seeker.manager().StartMatchMaking();
  }
  // Waits for the flag and not just for the room, so that the room is surely marked as a
  // matchmaking room before the browser looks at the list.
  ASSERT_TRUE(world.StepUntil([&] {
    const Value* mm = RoomValue(seeker, M::CUSTOM_ROOM_MATCH_MAKE);
    return mm && mm->Or(false);
  }));
  // A room without properties is no room of this game.
  RoomPeer& bare = world.AddPeer("Bare");
  world.ConnectToLobby(bare);
  {
    auto s = bare.Scope();
    DestroyImmediate(bare.manager().gameObject());  // no manager writes the room's properties
    RoomOptions options;
    // The lobby key is named but its property is never set, so the room is listed without any data
    // of the game.
    options.lobbyKeys = {M::CUSTOM_ROOM_ROOM_NAME};
    bare.net().CreateRoom("bare", options);
  }
  world.ConnectToLobby(browser);
  // Rooms that must stay out of the list raise no event to wait for, so the test gives the list a
  // fixed time to arrive.
  world.Step(10);

  std::string hostRoom;
  {
    auto s = host.Scope();
    hostRoom = host.net().room()->name;
  }
  auto s = browser.Scope();
  EXPECT_EQ(browser.net().roomList().size(), 3u);  // the service lists all three
  // The manager drops two of the three rooms: the one marked for matchmaking and the one without
  // properties.
  ASSERT_EQ(M::Rooms().size(), 1u);
  const NetworkDiscoveryData& d = M::Rooms().at(hostRoom);
  EXPECT_EQ(d.name, hostRoom);
  EXPECT_EQ(d.roomName, "Alpha");
  EXPECT_TRUE(d.hasPassword);
  EXPECT_EQ(d.playerId, UserIdOf(host));
  EXPECT_EQ(d.playerName, "Host");
  EXPECT_EQ(d.sceneName, RoomScenario::kMatch);
  EXPECT_EQ(d.state, 0);
  EXPECT_EQ(d.numPlayers, 1);
  EXPECT_EQ(d.maxPlayers, 6);
  EXPECT_EQ(d.fullProperties.size(), 7u);
  // The list handed to the event is the filtered one, just like Rooms().
  ASSERT_EQ(browser.lastRoomList.size(), 1u);
  EXPECT_EQ(browser.lastRoomList.front().name, hostRoom);
}

TEST(RoomList, RoomThatGoesAwayIsDroppedAndNoRoomOutlivesAVisitToARoom) {
  RoomScenario world;
  RoomPeer& first = world.AddPeer("First");
  RoomPeer& second = world.AddPeer("Second");
  RoomPeer& browser = world.AddPeer("Browser");
  world.ConnectToLobby(first);
  world.CreateWaitingRoom(first);
  world.ConnectToLobby(second);
  world.CreateWaitingRoom(second);
  world.ConnectToLobby(browser);
  ASSERT_TRUE(world.StepUntil([&] { auto s = browser.Scope(); return M::Rooms().size() == 2; }));
  // A closed room is dropped, and listed again once it opens.
  {
    auto s = first.Scope();
    // Closing does not end the room: its owner stays inside and can open it again.
    first.net().SetIsOpen(false);
  }
  ASSERT_TRUE(world.StepUntil([&] { auto s = browser.Scope(); return M::Rooms().size() == 1; }));
  {
    auto s = first.Scope();
    first.net().SetIsOpen(true);
  }
  ASSERT_TRUE(world.StepUntil([&] { auto s = browser.Scope(); return M::Rooms().size() == 2; }));
  std::string secondRoom;
  {
    auto s = second.Scope();
    secondRoom = second.net().room()->name;
    second.manager().LeaveRoom();
  }
  ASSERT_TRUE(world.StepUntil([&] { auto s = browser.Scope(); return M::Rooms().size() == 1; }));
  EXPECT_EQ(browser.lastRoomList.size(), 1u);
  {
    auto s = browser.Scope();
    // The size alone would not tell which of the two rooms was dropped.
    EXPECT_EQ(M::Rooms().count(secondRoom), 0u);
  }

  // The first room ends while the browser sits in another room: back in the lobby, it is
  // not listed any more.
  ASSERT_TRUE(world.StepUntil([&] { auto s = second.Scope(); return second.net().insideLobby(); }));
  world.CreateWaitingRoom(second);
  world.JoinRoomOf(browser, second);
  {
    auto s = first.Scope();
    first.manager().LeaveRoom();
  }
  // The browser is inside a room while the first one ends, so the list it had before must not come
  // back when it returns to the lobby.
  world.Step(10);
  {
    auto s = browser.Scope();
    browser.manager().LeaveRoom();
  }
  // The first JoinedLobby dates from ConnectToLobby, so Saw would be true at once; the second one
  // marks the return.
  ASSERT_TRUE(world.StepUntil([&] { return browser.Count("JoinedLobby") == 2; }));
  world.Step(5);
  std::string current;
  {
    auto s = second.Scope();
    current = second.net().room()->name;
  }
  auto s = browser.Scope();
  ASSERT_EQ(M::Rooms().size(), 1u);
  // The second peer has made a new room since, and the one entry left has to be that one.
  EXPECT_EQ(M::Rooms().begin()->first, current);
}

TEST(RoomJoin, RoomWithAPasswordIsJoinedOnlyWithIt) {
  RoomScenario world;
  RoomPeer& host = world.AddPeer("Host", [](M& m) { m.roomPassword = "secret"; });
  RoomPeer& guest = world.AddPeer("Guest");
  world.ConnectToLobby(host);
  world.CreateWaitingRoom(host);
  world.ConnectToLobby(guest);
  std::string name;
  {
    auto s = host.Scope();
    name = host.net().room()->name;
  }
  {
    auto s = guest.Scope();
    guest.manager().JoinRoom(name, "guess");
  }
  // A wrong password does not fail inside the call; the refusal comes as an event some steps
  // later.
  ASSERT_TRUE(world.StepUntil([&] { return guest.Saw("RoomConnectError:InvalidPassword"); }));
  {
    auto s = guest.Scope();
    EXPECT_FALSE(guest.net().inRoom());
    guest.manager().JoinRoom(name, "secret");
  }
  ASSERT_TRUE(world.StepUntil([&] { return guest.Saw("JoinedRoom"); }));
  // JoiningRoom is raised when a try begins, so the refused one counts too.
  EXPECT_EQ(guest.Count("JoiningRoom"), 2);
  EXPECT_TRUE(host.Saw("PlayerConnected:Guest"));
}

TEST(RoomJoin, RandomJoinTakesOnlyARoomMatchingTheFilter) {
  RoomScenario world;
  RoomPeer& first = world.AddPeer("First");
  RoomPeer& second = world.AddPeer("Second", [](M& m) { m.onlineScene.SetSceneName(RoomScenario::kOtherMatch); });
  RoomPeer& guest = world.AddPeer("Guest");
  world.ConnectToLobby(first);
  world.CreateWaitingRoom(first);
  world.ConnectToLobby(second);
  world.CreateWaitingRoom(second);
  world.ConnectToLobby(guest);
  {
    auto s = guest.Scope();
    // Two open rooms are waiting, but neither has this scene, so the search has to end without a
    // room.
    guest.manager().JoinRandomRoom(Table{{M::CUSTOM_ROOM_SCENE_NAME, Value("Nowhere")}});
  }
  ASSERT_TRUE(world.StepUntil([&] { return guest.Saw("RoomConnectError:NoMatchFound"); }));
  {
    auto s = guest.Scope();
    guest.manager().JoinRandomRoom(Table{{M::CUSTOM_ROOM_SCENE_NAME, Value(RoomScenario::kOtherMatch)}});
  }
  ASSERT_TRUE(world.StepUntil([&] { return guest.Saw("JoinedRoom"); }));
  world.Step(3);
  EXPECT_TRUE(second.Saw("PlayerConnected:Guest"));
  // The first room was open as well, so only the filter explains why the guest did not end up
  // there.
  EXPECT_FALSE(first.Saw("PlayerConnected:Guest"));
}

TEST(RoomCreate, FailedCreationIsReportedAndEndsMatchmaking) {
  RoomScenario world;
  RoomPeer& first = world.AddPeer("First");
  RoomPeer& second = world.AddPeer("Second");
  // Both draw the same room names.
  for (RoomPeer* p : {&first, &second}) p->rt->random().engine().seed(7);
  world.ConnectToLobby(first);
  world.CreateWaitingRoom(first);
  world.ConnectToLobby(second);
  {
    auto s = second.Scope();
    second.manager().CreateWaitingRoom();
  }
  // The second peer started from the same seed, so it draws the name that the first room already
  // has.
  ASSERT_TRUE(world.StepUntil([&] { return second.Count("RoomConnectError:RoomNameTaken") == 1; }));
  // No matchmaking was running, so there is none to end and only the error is reported.
  EXPECT_FALSE(second.Saw("MatchMakingStopped"));

  // Matchmaking finds no room (the waiting room does not count), creates one, and fails.
  for (RoomPeer* p : {&first, &second}) p->rt->random().engine().seed(7);
  {
    auto s = second.Scope();
    // The seed was set back to 7 just before, because the first try used up numbers. Without that
    // the second peer would draw a new name and the creation would succeed.
    second.manager().StartMatchMaking();
  }
  ASSERT_TRUE(world.StepUntil([&] { return second.Count("RoomConnectError:RoomNameTaken") == 2; }));
  EXPECT_EQ(second.Only({"MatchMakingStarted", "MatchMakingStopped"}),
            (std::vector<std::string>{"MatchMakingStarted", "MatchMakingStopped"}));
  EXPECT_FALSE(second.Saw("RoomConnectError:NoMatchFound"));  // the failed search itself is no error
  auto s = second.Scope();
  EXPECT_FALSE(second.manager().isMatchMaking);
  EXPECT_FALSE(second.net().inRoom());
}

TEST(RoomCreate, MasterClientWritesRoomSettingsThroughTheSetters) {
  RoomScenario world;
  RoomPeer& host = world.AddPeer("Host");
  RoomPeer& guest = world.AddPeer("Guest");
  world.MeetInWaitingRoom(host, guest);
  {
    auto s = host.Scope();
    // The host is master client, so these setters change the room as well as the manager's own
    // fields.
    host.manager().SetRoomName("Beta");
    host.manager().SetRoomPassword("pw");
    host.manager().SetMaxConnections(4);
    SceneNameField scene;
    scene.SetSceneName(RoomScenario::kOtherMatch);
    host.manager().SetRoomOnlineScene(scene);
  }
  {
    auto s = guest.Scope();
    guest.manager().SetRoomName("Mine");  // only the field: the guest is not master client
    EXPECT_EQ(guest.manager().roomName, "Mine");
  }
  ASSERT_TRUE(world.StepUntil([&] {
    // The player limit belongs to the room itself while the other settings are properties. The
    // test waits for the limit and then steps a little more for the rest.
    auto s = guest.Scope();
    return guest.net().room()->maxPlayers == 4;
  }));
  world.Step(5);
  // Beta and not Mine shows that the guest's call did not reach the room.
  EXPECT_EQ(*RoomValue(guest, M::CUSTOM_ROOM_ROOM_NAME), Value("Beta"));
  // The property tells only whether a password is set; the text pw is not in it.
  EXPECT_EQ(*RoomValue(guest, M::CUSTOM_ROOM_ROOM_PASSWORD), Value(true));
  EXPECT_EQ(*RoomValue(guest, M::CUSTOM_ROOM_SCENE_NAME), Value(RoomScenario::kOtherMatch));
  // The scene chosen inside the room has to be the one that loads, although the room was created
  // with another.
  world.StartGame(host);
  EXPECT_TRUE(world.StepUntilAllIn({&host, &guest}, RoomScenario::kOtherMatch));
}

// ---------------------------------------------------------------- waiting room and game start

RoomState StateOf(RoomPeer& p) {
  auto s = p.Scope();
  return M::GetRoomState();
}

// A copy of what the tests compare, so that it can be used after the peer's scope has ended.
struct Character {
  std::int32_t owner = 0;
  Vec3 position;
};

// Picks characters by the template name of their view, since other objects, such as the manager,
// have a network view too.
std::vector<Character> Characters(RoomPeer& p) {
  auto s = p.Scope();
  std::vector<Character> out;
  for (NetworkView* v : p.rt->scenes().FindObjectsOfType<NetworkView>())
    if (v->templateName() == RoomScenario::kPlayer)
      out.push_back(Character{v->ownerActorNr(), v->transform()->position()});
  return out;
}

// The two places of the start points in the kMatch scene, compared without tolerance; they have to
// change together with that scene.
bool AtAStartMarker(const Vec3& p) { return p == Vec3(2, 0, 3) || p == Vec3(-4, 0, 5); }

TEST(WaitingRoom, NothingStartsUntilTheHostStartsThenEveryClientLoadsTheSceneAndGetsItsCharacter) {
  RoomScenario world;
  RoomPeer& host = world.AddPeer("Host");
  RoomPeer& guest = world.AddPeer("Guest");
  world.MeetInWaitingRoom(host, guest);
  EXPECT_TRUE(guest.Saw("JoinedRoom"));
  EXPECT_TRUE(host.Saw("JoinedRoom"));

  // A start driven by a timer or by the number of players would show within this time.
  world.Step(150);  // three seconds
  for (RoomPeer* p : {&host, &guest}) {
    EXPECT_EQ(StateOf(*p), RoomState::Waiting);
    auto s = p->Scope();
    EXPECT_EQ(p->ActiveScene(), RoomScenario::kMenu);
    EXPECT_EQ(p->CountCharacters(), 0);
  }
  {
    auto s = guest.Scope();
    // The refusal is logged during the call, so it needs no step; the 20 steps after it show that
    // no start reached the host either.
    guest.manager().StartGame();
    EXPECT_TRUE(guest.Logged(LogLevel::Error, "Player is not master client, cannot start game"));
  }
  world.Step(20);
  EXPECT_EQ(StateOf(host), RoomState::Waiting);

  world.StartGame(host);
  ASSERT_TRUE(world.StepUntilAllIn({&host, &guest}, RoomScenario::kMatch));
  // The scene is there before the characters are, so having loaded it is not enough. Both peers
  // have to see both characters.
  ASSERT_TRUE(world.StepUntil([&] { return Characters(host).size() == 2 && Characters(guest).size() == 2; }));
  world.Step(5);
  std::int32_t hostActor = 0, guestActor = 0;
  {
    auto s = host.Scope();
    hostActor = host.net().localActorNr();
    EXPECT_TRUE(host.manager().onlineSceneLoaded);
    EXPECT_EQ(host.manager().StartPoints.size(), 2u);
  }
  {
    auto s = guest.Scope();
    guestActor = guest.net().localActorNr();
    EXPECT_TRUE(guest.manager().onlineSceneLoaded);
  }
  for (RoomPeer* p : {&host, &guest}) {
    EXPECT_EQ(StateOf(*p), RoomState::Playing);
    // A set, because the order of the characters is not fixed. It also fails if both belong to the
    // same player.
    std::set<std::int32_t> owners;
    for (const Character& c : Characters(*p)) {
      owners.insert(c.owner);
      EXPECT_TRUE(AtAStartMarker(c.position)) << c.position.x << "," << c.position.z;
    }
    EXPECT_EQ(owners, (std::set<std::int32_t>{hostActor, guestActor}));
  }
  // One character each, however long the match runs.
  world.Step(50);
  EXPECT_EQ(Characters(host).size(), 2u);

  // The diagnostic lines of the way there (isLog is on).
  auto s = host.Scope();
  for (const char* line : {"OnCreatedRoom", "OnJoinedRoom", "OnPlayerEnteredRoom", "OnSceneLoaded Match",
                           "OnPhotonCustomRoomPropertiesChanged", "OnPhotonPlayerPropertiesChanged Guest"})
    EXPECT_TRUE(host.Logged(LogLevel::Info, line)) << line;
}

TEST(WaitingRoom, CreateRoomStartsAtOnceAndALateJoinerGetsTheSceneAndItsCharacter) {
  RoomScenario world;
  RoomPeer& host = world.AddPeer("Host");
  RoomPeer& late = world.AddPeer("Late");
  world.ConnectToLobby(host);
  {
    auto s = host.Scope();
    host.manager().CreateRoom();
  }
  ASSERT_TRUE(world.StepUntilAllIn({&host}, RoomScenario::kMatch));
  // The scene and the room state are waited for separately, so the test does not depend on which
  // comes first.
  ASSERT_TRUE(world.StepUntil([&] { return StateOf(host) == RoomState::Playing; }));
  world.ConnectToLobby(late);
  world.JoinRoomOf(late, host);
  ASSERT_TRUE(world.StepUntilAllIn({&late}, RoomScenario::kMatch));
  // Two characters: the late player's own and that of the host, which was made before the late
  // player joined.
  ASSERT_TRUE(world.StepUntil([&] { return Characters(late).size() == 2; }));
  EXPECT_EQ(StateOf(late), RoomState::Playing);
}

TEST(PlayerStates, ToggleAndCountReadyPlayers) {
  RoomScenario world;
  RoomPeer& host = world.AddPeer("Host");
  RoomPeer& guest = world.AddPeer("Guest");
  world.MeetInWaitingRoom(host, guest);
  // Counts as the given peer sees it, so a change can be checked both where it was made and where
  // it has to arrive.
  auto count = [&](RoomPeer& p, PlayerState state) {
    auto s = p.Scope();
    return p.manager().CountPlayerWithState(state);
  };
  // Both players start as not ready, but the host sees this only once both states have reached it.
  ASSERT_TRUE(world.StepUntil([&] { return count(host, PlayerState::NotReady) == 2; }));
  EXPECT_EQ(count(host, PlayerState::Ready), 0);

  {
    auto s = guest.Scope();
    guest.manager().TogglePlayerState();
  }
  // Waits for both views, because the guest's change still has to travel to the host.
  ASSERT_TRUE(world.StepUntil([&] { return count(host, PlayerState::Ready) == 1 && count(guest, PlayerState::Ready) == 1; }));
  EXPECT_EQ(count(host, PlayerState::NotReady), 1);
  EXPECT_TRUE(host.Saw("PlayerProperties:Guest"));
  {
    auto s = guest.Scope();
    guest.manager().TogglePlayerState();
  }
  ASSERT_TRUE(world.StepUntil([&] { return count(host, PlayerState::NotReady) == 2; }));

  {
    auto s = host.Scope();
    host.manager().SetPlayerState(PlayerState::Ready);
  }
  // The guest went back to not ready before, so the one ready player it counts here is the host.
  ASSERT_TRUE(world.StepUntil([&] { return count(guest, PlayerState::Ready) == 1; }));
  // A value that is no player state is written back as it is.
  {
    auto s = guest.Scope();
    // Goes past the manager, whose own setter takes a PlayerState, to get the value 7 into the
    // property.
    guest.net().SetLocalPlayerProperties(Table{{M::CUSTOM_PLAYER_STATE, Value(std::uint8_t{7})}});
  }
  world.Step(5);
  {
    auto s = guest.Scope();
    guest.manager().TogglePlayerState();
  }
  world.Step(5);
  auto s = guest.Scope();
  EXPECT_EQ(*guest.net().localPlayer()->properties.Find(M::CUSTOM_PLAYER_STATE), Value(std::uint8_t{7}));
  // Players are looked up by user id and not by nickname; an id that nobody in the room has gives
  // null.
  const Player* hostPlayer = guest.manager().GetPlayerById(UserIdOf(host));
  ASSERT_NE(hostPlayer, nullptr);
  EXPECT_EQ(hostPlayer->nickname, "Host");
  EXPECT_EQ(guest.manager().GetPlayerById("someone-else"), nullptr);
}

TEST(PlayerStates, OutsideARoomTheRefusalsAreLoggedAsErrorsEvenWithoutIsLog) {
  RoomScenario world;
  RoomPeer& a = world.AddPeer("A", [](M& m) { m.isLog = false; });
  world.ConnectToLobby(a);
  auto s = a.Scope();
  // The peer is in the lobby by now, which is not enough: these three calls need a room.
  a.manager().SetPlayerState(PlayerState::Ready);
  a.manager().TogglePlayerState();
  a.manager().StartGame();
  EXPECT_TRUE(a.Logged(LogLevel::Error, "Cannot set player state because you are not in room"));
  EXPECT_TRUE(a.Logged(LogLevel::Error, "Cannot toggle player state because you are not in room"));
  EXPECT_TRUE(a.Logged(LogLevel::Error, "Player not joined room, cannot start game"));
  // The diagnostic lines stay out without isLog.
  EXPECT_FALSE(a.Logged(LogLevel::Info, "OnConnectedToMaster"));
  EXPECT_FALSE(a.Logged(LogLevel::Info, "OnJoinedLobby"));
}

// ---------------------------------------------------------------- matchmaking

TEST(Matchmaking, RoomOfTheFirstSeekerTakesTheFiltersAndStartsWhenEnoughPlayersAreThere) {
  RoomScenario world;
  // Two players are enough to start, so A has to wait alone and B completes the room.
  auto config = [](M& m) { m.matchMakingConnections = 2; };
  RoomPeer& a = world.AddPeer("A", config);
  RoomPeer& b = world.AddPeer("B", config);
  RoomPeer& c = world.AddPeer("C", config);
  world.ConnectToLobby(a);
  world.ConnectToLobby(b);
  world.ConnectToLobby(c);
  // A's search finds nothing, and the room it then creates takes this scene over. B searches with
  // the same filter and so finds that room.
  Table filters{{M::CUSTOM_ROOM_SCENE_NAME, Value(RoomScenario::kMatch)}};
  {
    auto s = a.Scope();
    a.manager().StartMatchMaking(filters);
  }
  ASSERT_TRUE(world.StepUntil([&] {
    const Value* mm = RoomValue(a, M::CUSTOM_ROOM_MATCH_MAKE);
    return mm && mm->Or(false);
  }));
  EXPECT_EQ(*RoomValue(a, M::CUSTOM_ROOM_SCENE_NAME), Value(RoomScenario::kMatch));
  world.Step(100);  // alone, nothing starts
  {
    auto s = a.Scope();
    EXPECT_EQ(a.ActiveScene(), RoomScenario::kMenu);
    EXPECT_TRUE(a.manager().isMatchMaking);
    a.manager().CreateRoom();  // refused while matchmaking
    EXPECT_TRUE(a.Logged(LogLevel::Info, "Cannot create room, match making started"));
  }
  {
    auto s = c.Scope();
    EXPECT_TRUE(M::Rooms().empty());  // never listed
  }
  {
    auto s = b.Scope();
    b.manager().StartMatchMaking(filters);
  }
  ASSERT_TRUE(world.StepUntilAllIn({&a, &b}, RoomScenario::kMatch));
  ASSERT_TRUE(world.StepUntil([&] { return Characters(b).size() == 2; }));
  for (RoomPeer* p : {&a, &b}) {
    auto s = p->Scope();
    // Matchmaking that leads to a game clears the flag without raising MatchMakingStopped; that
    // event belongs to a stop or a failure.
    EXPECT_FALSE(p->manager().isMatchMaking);
    EXPECT_EQ(p->Count("MatchMakingStarted"), 1);
    EXPECT_FALSE(p->Saw("MatchMakingStopped"));
    EXPECT_FALSE(p->Saw("JoinedRoom"));  // raised only outside matchmaking
  }
  EXPECT_TRUE(a.Saw("PlayerConnected:B"));
  EXPECT_EQ(StateOf(a), RoomState::Playing);
}

TEST(Matchmaking, TimeLimitStartsTheGameWithWhoeverIsThere) {
  // A limit of 0 means that time alone never starts the game, so one player who needs a second
  // keeps waiting.
  struct Case {
    float limit;
    bool starts;
  };
  for (const Case& c : {Case{2.0f, true}, Case{0.0f, false}}) {
    SCOPED_TRACE(c.limit);
    RoomScenario world;
    RoomPeer& a = world.AddPeer("A", [&](M& m) {
      m.matchMakingConnections = 2;
      m.maxMatchMakingTime = c.limit;
    });
    world.ConnectToLobby(a);
    {
      auto s = a.Scope();
      a.manager().StartMatchMaking();
    }
    ASSERT_TRUE(world.StepUntil([&] { auto s = a.Scope(); return a.net().inRoom(); }));
    // At 0.02 seconds a step this is 1.2 seconds. Together with the time taken to join, it has to
    // stay below the limit of 2, or the refusal checked next would not come.
    world.Step(60);  // under two seconds since the start
    {
      auto s = a.Scope();
      EXPECT_EQ(a.ActiveScene(), RoomScenario::kMenu);
      a.manager().StartGame();  // too few players, time not up
      EXPECT_TRUE(a.Logged(LogLevel::Error, "Player is not enough to start game"));
      EXPECT_FALSE(a.net().isLoadingLevel());
      EXPECT_TRUE(a.manager().isMatchMaking);
    }
    // Another 150 steps are 3 seconds, which takes the first case past its limit of 2. In the
    // second case the wait runs out and gives false, as expected.
    EXPECT_EQ(world.StepUntilAllIn({&a}, RoomScenario::kMatch, 150), c.starts);
    auto s = a.Scope();
    // Without a start the player is still searching, even after all this time.
    EXPECT_EQ(a.manager().isMatchMaking, !c.starts);
  }
}

TEST(Matchmaking, StoppingLeavesTheRoomAndEndsIt) {
  RoomScenario world;
  RoomPeer& a = world.AddPeer("A");
  world.ConnectToLobby(a);
  {
    auto s = a.Scope();
    a.manager().StartMatchMaking();
    a.manager().StartMatchMaking();  // refused while running
    EXPECT_TRUE(a.Logged(LogLevel::Info, "Cannot start match making, match making started"));
  }
  // The stop is meant to happen inside a room, so the search and the creation after it have to be
  // finished first.
  ASSERT_TRUE(world.StepUntil([&] { auto s = a.Scope(); return a.net().inRoom(); }));
  {
    auto s = a.Scope();
    a.manager().StopMatchMaking();
  }
  ASSERT_TRUE(world.StepUntil([&] { auto s = a.Scope(); return a.net().insideLobby(); }));
  // From inside a room, the stop is reported only after the room has been left. The next test
  // stops during the search, where the event comes at once.
  EXPECT_EQ(a.Only({"MatchMakingStarted", "LeftRoom", "MatchMakingStopped"}),
            (std::vector<std::string>{"MatchMakingStarted", "LeftRoom", "MatchMakingStopped"}));
}

TEST(Matchmaking, StoppingWhileStillSearchingLeavesTheRoomTheSearchEndsIn) {
  // Without another seeker the search fails quietly; with one it ends in that room, which is
  // left at once.
  for (bool otherSeeker : {false, true}) {
    SCOPED_TRACE(otherSeeker);
    RoomScenario world;
    RoomPeer& other = world.AddPeer("Other");
    RoomPeer& a = world.AddPeer("A");
    if (otherSeeker) {
      world.ConnectToLobby(other);
      {
        auto s = other.Scope();
        other.manager().StartMatchMaking();
      }
      ASSERT_TRUE(world.StepUntil([&] {
        const Value* mm = RoomValue(other, M::CUSTOM_ROOM_MATCH_MAKE);
        return mm && mm->Or(false);
      }));
    }
    world.ConnectToLobby(a);
    {
      auto s = a.Scope();
      a.manager().StartMatchMaking();
      // No step lies between start and stop, so the search is still under way and its answer
      // arrives after matchmaking has ended.
      a.manager().StopMatchMaking();
      EXPECT_FALSE(a.manager().isMatchMaking);
    }
    EXPECT_TRUE(a.Saw("MatchMakingStopped"));
    ASSERT_TRUE(world.StepUntil([&] { auto s = a.Scope(); return a.net().insideLobby(); }));
    // Gives the answer to the search, and the leaving that may follow it, time to come through.
    world.Step(30);
    auto s = a.Scope();
    EXPECT_FALSE(a.net().inRoom());
    EXPECT_EQ(a.ActiveScene(), RoomScenario::kMenu);
    EXPECT_FALSE(a.Saw("JoinedRoom"));
    EXPECT_FALSE(a.Saw("RoomConnectError:NoMatchFound"));
    // With another seeker, A must be seen to come and go, which shows that the search really ended
    // in that room. Without one, neither event may appear.
    EXPECT_EQ(other.Saw("PlayerConnected:A"), otherSeeker);
    EXPECT_EQ(other.Saw("PlayerDisconnected:A"), otherSeeker);
  }
}

// ---------------------------------------------------------------- queued room properties

TEST(QueuedRoomProperties, MasterSendsAValueOnceItIsOldEnoughAndReadsItsQueueFirst) {
  RoomScenario world;
  RoomPeer& host = world.AddPeer("Host");
  RoomPeer& guest = world.AddPeer("Guest");
  world.MeetInWaitingRoom(host, guest);
  {
    auto s = host.Scope();
    // This only puts the value into the manager's queue; it goes to the room later, from a master
    // client and once it has waited long enough.
    host.manager().SetRoomProperty("rCD", Value(30.0f));
    EXPECT_EQ(host.manager().GetRoomProperty("rCD"), Value(30.0f));
  }
  {
    auto s = guest.Scope();
    guest.manager().SetRoomProperty("x", Value(1));  // queued, but only a master client sends it
    EXPECT_TRUE(guest.manager().GetRoomProperty("x").isNull());  // or reads its queue
    EXPECT_TRUE(guest.manager().GetRoomProperty("rCD").isNull());
  }
  world.Step(40);  // 0.8 s: not old enough yet
  EXPECT_EQ(RoomValue(guest, "rCD"), nullptr);
  // These 30 steps are 0.6 seconds more, so the value has to be sent between 0.8 and 1.4 seconds
  // after it was queued.
  ASSERT_TRUE(world.StepUntil([&] { return RoomValue(guest, "rCD") != nullptr; }, 30));
  EXPECT_EQ(*RoomValue(guest, "rCD"), Value(30.0f));
  {
    auto s = guest.Scope();
    EXPECT_EQ(guest.manager().GetRoomProperty("rCD"), Value(30.0f));
  }
  // By now the guest's value has waited longer than the host's did before it was sent, so it would
  // have arrived if a guest sent its queue.
  world.Step(60);
  EXPECT_EQ(RoomValue(host, "x"), nullptr);

  // Overwritten by someone else, the queued value is sent again.
  {
    auto s = guest.Scope();
    guest.net().SetRoomProperties(Table{{"rCD", Value(5.0f)}});
  }
  // Waits until 5 is visible first. Otherwise the next wait would succeed at once on the old 30
  // and prove nothing.
  ASSERT_TRUE(world.StepUntil([&] {
    const Value* v = RoomValue(guest, "rCD");
    return v && *v == Value(5.0f);
  }));
  ASSERT_TRUE(world.StepUntil([&] {
    const Value* v = RoomValue(guest, "rCD");
    return v && *v == Value(30.0f);
  }));
}

TEST(QueuedRoomProperties, QueueOfALeftRoomIsNotSentIntoTheNextOne) {
  RoomScenario world;
  RoomPeer& host = world.AddPeer("Host");
  world.ConnectToLobby(host);
  world.CreateWaitingRoom(host);
  {
    auto s = host.Scope();
    host.manager().SetRoomProperty("rCD", Value(30.0f));
    // Leaves right after queueing, long before the value is old enough, so it is still unsent when
    // the room ends.
    host.manager().LeaveRoom();
  }
  ASSERT_TRUE(world.StepUntil([&] { auto s = host.Scope(); return host.net().insideLobby(); }));
  world.CreateWaitingRoom(host);
  // At 2 seconds this is longer than a queued value waits, and the host is master client of the
  // new room. A queue that was kept would have been sent by now.
  world.Step(100);
  EXPECT_EQ(RoomValue(host, "rCD"), nullptr);
}

// ---------------------------------------------------------------- leaving

TEST(Leaving, LeavingReturnsToTheOfflineSceneAndTheLobby) {
  RoomScenario world;
  RoomPeer& host = world.AddPeer("Host");
  RoomPeer& guest = world.AddPeer("Guest");
  world.MeetInWaitingRoom(host, guest);
  world.StartGame(host);
  ASSERT_TRUE(world.StepUntilAllIn({&host, &guest}, RoomScenario::kMatch));
  {
    auto s = guest.Scope();
    guest.manager().LeaveRoom();
  }
  ASSERT_TRUE(world.StepUntilAllIn({&guest}, RoomScenario::kMenu));
  // The second JoinedLobby is the return from the room; the first came with the connection.
  ASSERT_TRUE(world.StepUntil([&] { return guest.Count("JoinedLobby") == 2; }));
  EXPECT_TRUE(guest.Saw("LeftRoom"));
  EXPECT_TRUE(host.Saw("PlayerDisconnected:Guest"));
  auto s = guest.Scope();
  EXPECT_FALSE(guest.manager().onlineSceneLoaded);
  EXPECT_EQ(guest.CountCharacters(), 0);
  // The menu scene made a second manager; the first stays the only one.
  EXPECT_EQ(guest.rt->scenes().FindObjectsOfType<M>().size(), 1u);
}

TEST(Leaving, DisconnectingReturnsToTheOfflineSceneAndTheNewMasterNamesItselfInTheRoom) {
  RoomScenario world;
  RoomPeer& host = world.AddPeer("Host");
  RoomPeer& guest = world.AddPeer("Guest");
  world.MeetInWaitingRoom(host, guest);
  world.StartGame(host);
  ASSERT_TRUE(world.StepUntilAllIn({&host, &guest}, RoomScenario::kMatch));
  {
    auto s = host.Scope();
    host.manager().Disconnect();
  }
  ASSERT_TRUE(world.StepUntilAllIn({&host}, RoomScenario::kMenu));
  world.Step(5);
  // The host asked for this end itself, so it is reported as Disconnected and not as a connection
  // error.
  EXPECT_TRUE(host.Saw("Disconnected"));
  for (const std::string& line : host.lines) EXPECT_EQ(line.rfind("ConnectionError", 0), std::string::npos) << line;

  ASSERT_TRUE(world.StepUntil([&] { return guest.Saw("MasterClientSwitched:Guest"); }));
  // The role changes first, and the new master then writes its own id and name over those of the
  // host. Until that has come through, the room still names the player who left.
  ASSERT_TRUE(world.StepUntil([&] {
    const Value* id = RoomValue(guest, M::CUSTOM_ROOM_PLAYER_ID);
    return id && *id == Value(UserIdOf(guest));
  }));
  EXPECT_EQ(*RoomValue(guest, M::CUSTOM_ROOM_PLAYER_NAME), Value("Guest"));
  // The state of the room outlives the player who started the game.
  EXPECT_EQ(StateOf(guest), RoomState::Playing);
}

TEST(Leaving, PauseHandsTheMasterRoleToTheNextPlayer) {
  RoomScenario world;
  RoomPeer& host = world.AddPeer("Host");
  RoomPeer& guest = world.AddPeer("Guest");
  world.MeetInWaitingRoom(host, guest);
  {
    auto s = host.Scope();
    host.manager().OnApplicationPause(false);  // resuming changes nothing
    host.manager().OnApplicationPause(true);
  }
  ASSERT_TRUE(world.StepUntil([&] { auto s = guest.Scope(); return guest.net().isMasterClient(); }));
  // The host only gives up the role and stays in the room, so it sees the switch as well.
  EXPECT_TRUE(host.Saw("MasterClientSwitched:Guest"));
}

TEST(Leaving, QuittingProgramIgnoresTheEndOfItsConnection) {
  RoomScenario world;
  RoomPeer& host = world.AddPeer("Host");
  world.ConnectToLobby(host);
  {
    auto s = host.Scope();
    host.manager().CreateRoom();
  }
  ASSERT_TRUE(world.StepUntilAllIn({&host}, RoomScenario::kMatch));
  {
    auto s = host.Scope();
    // Quit has to come before Disconnect: once isQuitting is set, the end of the connection raises
    // no event and does not load the menu scene.
    host.rt->Quit();
    host.manager().Disconnect();
  }
  world.Step(10);
  auto s = host.Scope();
  EXPECT_FALSE(host.net().isConnected());
  EXPECT_TRUE(host.manager().isQuitting);
  EXPECT_FALSE(host.Saw("Disconnected"));
  EXPECT_EQ(host.ActiveScene(), RoomScenario::kMatch);
}

// ---------------------------------------------------------------- offline play

TEST(Offline, EveryWayToARoomStartsTheGameInALocalRoomAndLeavingDisconnects) {
  enum class Way { Create, CreateWaiting, MatchMaking };
  // Online, a waiting room needs StartGame and matchmaking needs enough players. Offline, each of
  // the three has to lead straight into the match.
  for (Way way : {Way::Create, Way::CreateWaiting, Way::MatchMaking}) {
    SCOPED_TRACE(static_cast<int>(way));
    RoomScenario world;
    RoomPeer& a = world.AddPeer("A");
    {
      auto s = a.Scope();
      a.manager().PlayOffline();
      // Offline mode takes effect within the call, so the event is there before any step.
      EXPECT_TRUE(a.Saw("JoinedLobby"));
      EXPECT_EQ(M::GetRoomState(), RoomState::Waiting);
      if (way == Way::Create) a.manager().CreateRoom();
      if (way == Way::CreateWaiting) a.manager().CreateWaitingRoom();
      if (way == Way::MatchMaking) a.manager().StartMatchMaking();
    }
    ASSERT_TRUE(world.StepUntilAllIn({&a}, RoomScenario::kMatch));
    // The local room has just this player, so exactly one character is expected.
    ASSERT_TRUE(world.StepUntil([&] { return Characters(a).size() == 1; }));
    {
      auto s = a.Scope();
      EXPECT_TRUE(a.net().offlineMode());
      EXPECT_TRUE(a.net().isMasterClient());
      EXPECT_EQ(M::GetRoomState(), RoomState::Playing);
      EXPECT_FALSE(a.manager().isMatchMaking);
      EXPECT_TRUE(AtAStartMarker(Characters(a).front().position));
      a.manager().LeaveRoom();
    }
    ASSERT_TRUE(world.StepUntilAllIn({&a}, RoomScenario::kMenu));
    ASSERT_TRUE(world.StepUntil([&] { return a.Saw("Disconnected"); }));
    // Leaving a local room also ends offline mode. The extra steps give a second Disconnected the
    // chance to show before the events are counted.
    world.Step(2);
    auto s = a.Scope();
    EXPECT_FALSE(a.net().offlineMode());
    EXPECT_FALSE(a.net().inRoom());
    EXPECT_EQ(a.Count("Disconnected"), 1);
    EXPECT_FALSE(a.Saw("JoinedRoom"));
  }
}

TEST(Offline, DisconnectBeforeAnyRoomStillTellsTheScreens) {
  RoomScenario world;
  RoomPeer& a = world.AddPeer("A");
  auto s = a.Scope();
  a.manager().PlayOffline();
  a.manager().Disconnect();
  // There is neither a room nor a server to answer, so the event has to be raised by the call
  // itself; no step is made before the check.
  EXPECT_EQ(a.Count("Disconnected"), 1);
}

// ---------------------------------------------------------------- authority

TEST(Authority, SceneReportsForOthersAndCharacterOrdersFromNonMastersAreDropped) {
  RoomScenario world;
  RoomPeer& host = world.AddPeer("Host");
  RoomPeer& guest = world.AddPeer("Guest");
  RoomPeer& third = world.AddPeer("Third");
  // Three players are needed, so that the guest can speak for someone who is neither itself nor
  // the host.
  world.MeetInWaitingRoom(host, guest);
  world.ConnectToLobby(third);
  world.JoinRoomOf(third, host);
  world.StartGame(host);
  ASSERT_TRUE(world.StepUntilAllIn({&host, &guest, &third}, RoomScenario::kMatch));
  ASSERT_TRUE(world.StepUntil([&] { return Characters(host).size() == 3; }));
  world.Step(5);

  std::int32_t guestActor = 0, thirdActor = 0;
  {
    auto s = third.Scope();
    thirdActor = third.net().localActorNr();
  }
  {
    auto s = guest.Scope();
    guestActor = guest.net().localActorNr();
    // Calling through the manager's view sends the messages directly, so it is the receivers that
    // have to refuse them.
    NetworkView* view = guest.net().FindView(M::UNIQUE_VIEW_ID);
    ASSERT_NE(view, nullptr);
    // Claims on behalf of the third player that its scene has changed. The host has to notice that
    // the user id does not belong to the sending actor.
    view->Rpc("RpcPlayerSceneChanged", RpcTarget::MasterClient, UserIdOf(third));
    // Orders the third player to make a character, which a client accepts only from the master
    // client.
    view->RpcTo("RpcAddPlayer", thirdActor);
  }
  world.Step(10);
  {
    auto s = host.Scope();
    EXPECT_TRUE(host.Logged(LogLevel::Warning, "RpcPlayerSceneChanged for user \"" + UserIdOf(third) +
                                                   "\" from actor " + std::to_string(guestActor) + " refused"));
  }
  {
    auto s = third.Scope();
    EXPECT_TRUE(third.Logged(LogLevel::Warning, "RpcAddPlayer from actor " + std::to_string(guestActor) + " refused"));
  }
  // One character per player on every peer: neither message has led to a fourth.
  for (RoomPeer* p : {&host, &guest, &third}) EXPECT_EQ(Characters(*p).size(), 3u);
}

// ---------------------------------------------------------------- the manager itself

TEST(Manager, GeneratedRoomNamesAreDigitsFromZeroToEight) {
  RoomScenario world;
  RoomPeer& a = world.AddPeer("A");
  auto s = a.Scope();
  std::set<char> seen;
  // The 200 names hold 1600 digits, so each of the nine allowed ones is practically certain to
  // turn up, while a single 9 would fail the test.
  for (int i = 0; i < 200; ++i) {
    std::string name = a.manager().GenerateName();
    ASSERT_EQ(name.size(), 8u);
    for (char ch : name) {
      ASSERT_TRUE(ch >= '0' && ch <= '8') << name;
      seen.insert(ch);
    }
  }
  EXPECT_EQ(seen.size(), 9u);
  a.manager().alphaNumericNameLength = 3;
  EXPECT_EQ(a.manager().GenerateName().size(), 3u);
  a.manager().randomAlphaNumericName = false;
  // An empty name leaves the choice to the service, as the next test shows.
  EXPECT_EQ(a.manager().GenerateName(), "");
}

TEST(Manager, ServiceNamesTheRoomWhenNoRandomNameIsWanted) {
  RoomScenario world;
  RoomPeer& a = world.AddPeer("A", [](M& m) { m.randomAlphaNumericName = false; });
  world.ConnectToLobby(a);
  world.CreateWaitingRoom(a);
  auto s = a.Scope();
  EXPECT_FALSE(a.net().room()->name.empty());
  // The test does not set maxConnections, so 10 is the manager's default.
  EXPECT_EQ(a.net().room()->maxPlayers, 10);
}

TEST(Manager, OneInstancePerRuntimeWithTheFixedViewId) {
  RoomScenario world;
  RoomPeer& a = world.AddPeer("A");
  RoomPeer& b = world.AddPeer("B");
  M* first = nullptr;
  {
    auto s = a.Scope();
    first = M::Singleton();
    // The menu scene has a manager of its own, so loading it again makes a second one, which has
    // to give way to the first.
    a.rt->scenes().LoadScene(RoomScenario::kMenu);
  }
  world.Step(2);
  {
    auto s = a.Scope();
    EXPECT_EQ(M::Singleton(), first);
    EXPECT_EQ(a.rt->scenes().FindObjectsOfType<M>().size(), 1u);
    NetworkView* view = a.net().FindView(M::UNIQUE_VIEW_ID);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->gameObject(), first->gameObject());
  }
  auto s = b.Scope();
  // The singleton belongs to the runtime, so the other peer has a different one in the same
  // process.
  EXPECT_NE(M::Singleton(), first);
}

TEST(Manager, RandomStartPointPicksAMarkerOrReportsTheOriginWhenThereIsNone) {
  RoomScenario world;
  RoomPeer& a = world.AddPeer("A");
  auto s = a.Scope();
  // Both start with values unlike the expected ones, so it shows that the failed call really
  // resets them.
  Vec3 position(7, 7, 7);
  Quat rotation(0, 1, 0, 0);
  EXPECT_FALSE(a.manager().RandomStartPoint(position, rotation));
  EXPECT_EQ(position, Vec3(0, 0, 0));
  EXPECT_EQ(rotation, IdentityQuat());

  // The marker of this scene is added to StartPoints, and then the scene is replaced. The list so
  // keeps an entry for an object that no longer exists.
  a.rt->scenes().LoadScene(RoomScenario::kOtherMatch);
  // The scene's objects can be found only after a frame has run, so this has to come before the
  // search.
  a.rt->Frame(RoomScenario::kFrame);
  for (SimplePhotonStartPoint* p : a.rt->scenes().FindObjectsOfType<SimplePhotonStartPoint>())
    a.manager().StartPoints.emplace_back(p);
  a.rt->scenes().LoadScene(RoomScenario::kMatch);
  a.rt->Frames(4, RoomScenario::kFrame);
  for (SimplePhotonStartPoint* p : a.rt->scenes().FindObjectsOfType<SimplePhotonStartPoint>())
    a.manager().StartPoints.emplace_back(p);
  // The marker of the scene that went is skipped.
  std::set<float> xs;
  // With two usable markers, 50 draws are practically certain to pick both, which leaves the x
  // values 2 and -4 in the set.
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(a.manager().RandomStartPoint(position, rotation));
    EXPECT_TRUE(AtAStartMarker(position));
    xs.insert(position.x);
  }
  EXPECT_EQ(xs.size(), 2u);
}

}  // namespace
}  // namespace gb::test
