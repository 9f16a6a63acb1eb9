#include <gtest/gtest.h>

#include <set>

#include "net/SimplePhotonNetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/net/NetworkView.h"
#include "platform/prefs/PlayerPrefs.h"
#include "tests/net/RoomScenario.h"

namespace gb::test {
namespace {

using M = SimplePhotonNetworkManager;
const std::vector<std::string> kConnectionLines{"ConnectingToMaster", "ConnectedToMaster", "JoiningLobby",
                                                "JoinedLobby", "Disconnected"};

std::string Stored(RoomPeer& p) {
  auto s = p.Scope();
  return PlayerPrefs::GetString(p.manager().saveSelectedRegionKey, "<none>");
}

const Value* RoomValue(RoomPeer& p, const std::string& key) {
  auto s = p.Scope();
  return p.net().RoomProperty(key);
}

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
  EXPECT_EQ(a.Only(kConnectionLines),
            (std::vector<std::string>{"ConnectingToMaster", "ConnectedToMaster", "ConnectingToMaster", "Disconnected",
                                      "ConnectedToMaster", "JoiningLobby", "JoinedLobby"}));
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
      if (!c.saved.empty()) PlayerPrefs::SetString(a.manager().saveSelectedRegionKey, c.saved);
      a.manager().ConnectToSavedCloudServer();
    }
    ASSERT_TRUE(world.StepUntil([&] { auto s = a.Scope(); return a.net().insideLobby(); }));
    EXPECT_EQ(Stored(a), c.reached);
    auto s = a.Scope();
    EXPECT_EQ(a.net().cloudRegion(), c.reached);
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
  EXPECT_FALSE(a.Saw("Disconnected"));
  EXPECT_FALSE(a.Saw("ConnectedToMaster"));
}

// ---------------------------------------------------------------- room list and joining

TEST(RoomList, LobbyListsWaitingRoomsFromTheirLobbyKeysButNeverMatchmakingRooms) {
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
  ASSERT_TRUE(world.StepUntil([&] {
    const Value* mm = RoomValue(seeker, M::CUSTOM_ROOM_MATCH_MAKE);
    return mm && mm->Or(false);
  }));
  world.ConnectToLobby(browser);
  world.Step(10);

  std::string hostRoom;
  {
    auto s = host.Scope();
    hostRoom = host.net().room()->name;
  }
  auto s = browser.Scope();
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
  world.Step(10);
  {
    auto s = browser.Scope();
    browser.manager().LeaveRoom();
  }
  ASSERT_TRUE(world.StepUntil([&] { return browser.Count("JoinedLobby") == 2; }));
  world.Step(5);
  std::string current;
  {
    auto s = second.Scope();
    current = second.net().room()->name;
  }
  auto s = browser.Scope();
  ASSERT_EQ(M::Rooms().size(), 1u);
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
  ASSERT_TRUE(world.StepUntil([&] { return guest.Saw("RoomConnectError:InvalidPassword"); }));
  {
    auto s = guest.Scope();
    EXPECT_FALSE(guest.net().inRoom());
    guest.manager().JoinRoom(name, "secret");
  }
  ASSERT_TRUE(world.StepUntil([&] { return guest.Saw("JoinedRoom"); }));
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
  EXPECT_FALSE(first.Saw("PlayerConnected:Guest"));
}

}  // namespace
}  // namespace gb::test
