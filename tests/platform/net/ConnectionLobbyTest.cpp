/*
 * Runs clients against an in-memory server and checks connecting, the lobby's room list, regions
 * and the reported disconnect causes. Requests return at once and their results arrive while the
 * scenario steps, so each test sends a request and then steps until a callback or a state shows
 * the outcome. A peer's client is reached through net(), which needs that peer's scope to be open.
 */
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "tests/platform/net/NetScenario.h"

namespace gb::test {
namespace {

// Returns a pointer into the given vector, valid until that vector changes, or null when no room
// has the name.
const RoomInfo* FindRoom(const std::vector<RoomInfo>& rooms, const std::string& name) {
  for (const RoomInfo& r : rooms)
    if (r.name == name) return &r;
  return nullptr;
}

TEST(NetConnection, LobbyListsRoomsWithLobbyKeysOnlyAndCounts) {
  NetScenario world;
  Peer& host = world.AddPeer("Host");
  Peer& browser = world.AddPeer("Browser");
  world.Connect(host, "host");
  RoomOptions options;
  options.maxPlayers = 4;
  options.lobbyKeys = {"R", "St"};
  // "rCD" is not among the lobby keys, so the listing must leave it out although the room has it.
  options.customProperties = Table{{"R", Value("Alpha")}, {"St", Value(std::uint8_t{0})}, {"rCD", Value(30.0f)}};
  world.CreateRoom(host, "alpha", options);

  world.Connect(browser, "browser");
  {
    auto s = browser.Scope();
    ASSERT_TRUE(browser.net().JoinLobby());
  }
  ASSERT_TRUE(world.StepUntil([&] { return browser.events.Saw("RoomList"); }));
  EXPECT_TRUE(browser.events.Saw("JoinedLobby"));
  const RoomInfo* listed = FindRoom(browser.events.lastRoomList, "alpha");
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(listed->properties, (Table{{"R", Value("Alpha")}, {"St", Value(std::uint8_t{0})}}));
  EXPECT_EQ(listed->maxPlayers, 4);
  EXPECT_EQ(listed->playerCount, 1);

  // Stays open while stepping, because the predicate and the checks below all read the browser's
  // client.
  auto s = browser.Scope();
  ASSERT_TRUE(world.StepUntil([&] { return browser.net().countOfRooms() == 1; }));
  // The host sits in the room and the browser stays on the master: 1 + 1 = 2 players in total.
  EXPECT_EQ(browser.net().countOfPlayers(), 2);
  EXPECT_EQ(browser.net().countOfPlayersInRooms(), 1);
  EXPECT_EQ(browser.net().countOfPlayersOnMaster(), 1);
  ASSERT_EQ(browser.net().roomList().size(), 1u);
}

TEST(NetConnection, LobbyDropsARoomOnceItsLastPlayerLeaves) {
  NetScenario world;
  Peer& host = world.AddPeer("Host");
  Peer& browser = world.AddPeer("Browser");
  world.Connect(host, "host");
  world.CreateRoom(host, "alpha");
  world.Connect(browser, "browser");
  {
    auto s = browser.Scope();
    browser.net().JoinLobby();
  }
  // The predicate opens the browser's scope itself, since it is called outside one.
  ASSERT_TRUE(world.StepUntil([&] { auto s = browser.Scope(); return browser.net().roomList().size() == 1; }));
  {
    auto s = host.Scope();
    host.net().LeaveRoom();
  }
  ASSERT_TRUE(world.StepUntil([&] { auto s = browser.Scope(); return browser.net().roomList().empty(); }));
  // The two views differ on purpose: roomList() no longer holds the room, while the callback's
  // list still names it, marked as removed, so that listeners learn which one went away.
  const RoomInfo* last = FindRoom(browser.events.lastRoomList, "alpha");
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->removed);
}

TEST(NetConnection, WrongApplicationIdIsRefusedWithItsCause) {
  NetScenario world;
  Peer& p = world.AddPeer("P");
  {
    auto s = p.Scope();
    // The call itself succeeds, since the refusal comes from the server later and is reported as a
    // disconnect.
    ASSERT_TRUE(p.net().ConnectToMaster(NetScenario::kHost, NetScenario::kPort, "someone-else", "u"));
  }
  ASSERT_TRUE(world.StepUntil([&] { return !p.events.disconnects.empty(); }));
  EXPECT_EQ(p.events.disconnects.front(), DisconnectCause::InvalidAuthentication);
  EXPECT_FALSE(p.events.Saw("ConnectedToMaster"));
}

TEST(NetConnection, UnreachableMasterReportsExceptionOnConnect) {
  NetScenario world;
  Peer& p = world.AddPeer("P");
  {
    auto s = p.Scope();
    // Nothing listens at this address in the scenario's network, so the attempt fails before any
    // server can answer.
    p.net().ConnectToMaster("nowhere", 1, NetScenario::kAppId, "u");
  }
  ASSERT_TRUE(world.StepUntil([&] { return !p.events.disconnects.empty(); }));
  EXPECT_EQ(p.events.disconnects.front(), DisconnectCause::ExceptionOnConnect);
}

TEST(NetConnection, RegionsBestAndNamedAndForgettingTheBest) {
  NetScenario world;
  Peer& p = world.AddPeer("P");
  auto s = p.Scope();
  ASSERT_TRUE(p.net().ConnectToBestCloudServer(NetScenario::kAppId, "u"));
  ASSERT_TRUE(world.StepUntil([&] { return p.net().state() == ClientState::ConnectedToMaster; }));
  EXPECT_TRUE(p.events.Saw("RegionList"));
  // The scenario's default configuration offers "eu" alone, so it must be the best region.
  EXPECT_EQ(p.net().cloudRegion(), "eu");
  EXPECT_EQ(p.net().bestRegion(), "eu");
  ASSERT_EQ(p.net().regions().size(), 1u);
  EXPECT_TRUE(p.net().regions()[0].pinged);

  p.net().Disconnect();
  ASSERT_TRUE(world.StepUntil([&] { return p.net().state() == ClientState::Disconnected; }));
  // The intermediate disconnect is this client's own request.
  EXPECT_EQ(p.events.disconnects.back(), DisconnectCause::DisconnectByClientLogic);
  p.net().ResetBestRegion();
  EXPECT_EQ(p.net().bestRegion(), "");

  ASSERT_TRUE(p.net().ConnectToRegion("eu", NetScenario::kAppId, "u"));
  ASSERT_TRUE(world.StepUntil([&] { return p.net().state() == ClientState::ConnectedToMaster; }));
  EXPECT_EQ(p.net().cloudRegion(), "eu");

  p.net().Disconnect();
  ASSERT_TRUE(world.StepUntil([&] { return p.net().state() == ClientState::Disconnected; }));
  ASSERT_TRUE(p.net().ConnectToRegion("mars", NetScenario::kAppId, "u"));
  // Waits for the count, not the state, because the state is already Disconnected at this point.
  // The two earlier entries are this test's own Disconnect calls, and the third is the refused
  // region.
  ASSERT_TRUE(world.StepUntil([&] { return p.events.disconnects.size() == 3; }));
  EXPECT_EQ(p.events.disconnects.back(), DisconnectCause::InvalidRegion);
}

TEST(NetConnection, ServerShutdownTellsTheCauseAndDropsNetworkedObjects) {
  NetScenario world;
  Peer& a = world.AddPeer("A");
  world.Connect(a, "a");
  world.CreateRoom(a, "room");
  // A Ref tests false once its object is destroyed, which is how the loss of the object is seen
  // below.
  Ref<GameObject> made;
  {
    auto s = a.Scope();
    made = a.net().Instantiate(NetScenario::kProbe, Vec3(1, 0, 1), IdentityQuat());
    ASSERT_TRUE(made);
  }
  world.server.Shutdown();
  ASSERT_TRUE(world.StepUntil([&] { return !a.events.disconnects.empty(); }));
  EXPECT_EQ(a.events.disconnects.front(), DisconnectCause::DisconnectByServerLogic);
  // One more step after the disconnect callback, so the removal of the networked objects has run
  // before it is checked.
  world.Step();
  EXPECT_FALSE(made);
  auto s = a.Scope();
  EXPECT_TRUE(a.net().views().empty());
}

}  // namespace
}  // namespace gb::test
