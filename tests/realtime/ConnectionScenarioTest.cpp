#include <gtest/gtest.h>

#include "tests/realtime/RealtimeWorld.h"

namespace gb::test {
namespace {

TEST(Connection, WrongApplicationIdIsRefusedAsInvalidAuthentication) {
  RealtimeWorld w;
  w.settings.appId = "someone-else";
  TestClient& c = w.AddClient();
  ASSERT_TRUE(c.client.ConnectToMaster(RealtimeWorld::kServer, "u"));
  w.Step(4);
  EXPECT_EQ(c.events.disconnects, std::vector<DisconnectCause>{DisconnectCause::InvalidAuthentication});
  EXPECT_FALSE(c.events.Saw("ConnectedToMaster"));
  EXPECT_EQ(w.server.peerCount(), 0u);
}

TEST(Connection, UserIdIsKeptOrMadeByTheServer) {
  RealtimeWorld w;
  TestClient& named = w.AddClient();
  TestClient& anonymous = w.AddClient();
  w.Connect(named, "alice");
  w.Connect(anonymous, "");
  EXPECT_EQ(named.client.userId(), "alice");
  EXPECT_EQ(anonymous.client.userId().size(), 32u);
  EXPECT_TRUE(named.client.cloudRegion().empty()) << "a direct master connection has no region";
}

TEST(Connection, UnknownAddressFailsAsExceptionOnConnect) {
  RealtimeWorld w;
  TestClient& c = w.AddClient();
  ASSERT_TRUE(c.client.ConnectToMaster("nowhere:1", "u"));
  w.Step(2);
  EXPECT_EQ(c.events.disconnects, std::vector<DisconnectCause>{DisconnectCause::ExceptionOnConnect});
  EXPECT_EQ(c.client.state(), ClientState::Disconnected);
}

TEST(Connection, OwnDisconnectIsDisconnectByClientLogic) {
  RealtimeWorld w;
  TestClient& c = w.AddClient();
  w.Connect(c, "u");
  c.client.Disconnect();
  EXPECT_EQ(c.client.state(), ClientState::Disconnecting);
  w.Step(2);
  EXPECT_EQ(c.events.disconnects, std::vector<DisconnectCause>{DisconnectCause::DisconnectByClientLogic});
  // Connecting again right away works.
  w.Connect(c, "u");
}

TEST(Connection, DisconnectThenConnectInOneGoReportsTheFirstEnd) {
  RealtimeWorld w;
  w.server.Update(0);
  TestClient& c = w.AddClient();
  w.Connect(c, "u");
  c.client.Disconnect();
  ASSERT_TRUE(c.client.ConnectToMaster(RealtimeWorld::kServer, "u"));
  w.Step(4);
  EXPECT_EQ(c.events.disconnects, std::vector<DisconnectCause>{DisconnectCause::DisconnectByClientLogic});
  EXPECT_EQ(c.client.state(), ClientState::ConnectedToMaster);
}

TEST(Connection, PeersBeyondTheLimitAreRefusedWithMaxCcuReached) {
  ServerConfig config;
  config.maxPeers = 1;
  RealtimeWorld w(config);
  TestClient& first = w.AddClient();
  TestClient& second = w.AddClient();
  w.Connect(first, "a");
  second.client.ConnectToMaster(RealtimeWorld::kServer, "b");
  w.Step(3);
  EXPECT_EQ(second.events.disconnects, std::vector<DisconnectCause>{DisconnectCause::MaxCcuReached});
  EXPECT_EQ(first.client.state(), ClientState::ConnectedToMaster);
  EXPECT_EQ(w.server.stats().refusedPeers, 1u);
}

TEST(Connection, ShutdownTellsEveryClient) {
  RealtimeWorld w;
  TestClient& a = w.AddClient();
  TestClient& b = w.AddClient();
  w.ConnectAndCreate(a, "a", "r");
  w.Connect(b, "b");
  w.server.Shutdown();
  w.Step(2);
  for (TestClient* c : {&a, &b})
    EXPECT_EQ(c->events.disconnects, std::vector<DisconnectCause>{DisconnectCause::DisconnectByServerLogic});
  EXPECT_EQ(w.server.roomCount(), 0u);
}

TEST(Connection, OperationsNeedTheRightState) {
  RealtimeWorld w;
  TestClient& c = w.AddClient();
  EXPECT_FALSE(c.client.JoinLobby()) << "not connected";
  w.Connect(c, "u");
  EXPECT_FALSE(c.client.LeaveRoom());
  EXPECT_FALSE(c.client.SendRpc(1, "X", {}, RpcTarget::All));
  EXPECT_FALSE(c.client.Instantiate("X", {}, {}));
  EXPECT_FALSE(c.client.ConnectToMaster(RealtimeWorld::kServer, "u")) << "already connected";
  // The server checks too.
  std::vector<std::uint8_t> bytes = Message::Request(OpCode::Rpc).Encode();
  c.transport.Send(1, bytes, Channel::Reliable);
  w.Step(3);
  EXPECT_TRUE(c.events.Saw("OperationFailed:Rpc:NotAllowedInCurrentState"));
}

// A name server listing three regions; "gone" has no server.
class Regions : public ::testing::Test {
 protected:
  static ServerConfig NameServer() {
    ServerConfig c;
    c.regions = {{"eu", "eu-master"}, {"gone", "gone-master"}, {"us", "us-master"}};
    return c;
  }
  void SetUp() override {
    euTransport.Listen("eu-master");
    usTransport.Listen("us-master");
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      w.Step();
      eu.Update(w.now);
      us.Update(w.now);
    }
  }
  RealtimeWorld w{NameServer()};
  InMemoryTransport euTransport{w.network};
  ServerCore eu{euTransport, ServerConfig{}};
  InMemoryTransport usTransport{w.network};
  ServerCore us{usTransport, ServerConfig{}};
};

TEST_F(Regions, BestRegionIsPingedChosenAndRemembered) {
  TestClient& c = w.AddClient();
  ASSERT_TRUE(c.client.ConnectToBestRegion("u"));
  Step(8);
  ASSERT_EQ(c.client.state(), ClientState::ConnectedToMaster);
  ASSERT_EQ(c.events.regions.size(), 3u);
  EXPECT_TRUE(c.events.regions[0].pinged);
  EXPECT_FALSE(c.events.regions[1].pinged) << "no server answers for gone";
  EXPECT_EQ(c.client.cloudRegion(), "eu");
  EXPECT_EQ(c.client.bestRegion(), "eu");
  EXPECT_EQ(eu.peerCount(), 1u);
  EXPECT_EQ(w.server.peerCount(), 0u) << "the name server link is closed";

  // The remembered region is used without pinging; forgetting it pings again.
  c.client.Disconnect();
  Step(2);
  c.events.Clear();
  c.client.ConnectToBestRegion("u");
  Step(4);
  EXPECT_EQ(c.client.cloudRegion(), "eu");
  EXPECT_FALSE(c.events.regions[0].pinged);
  c.client.Disconnect();
  Step(2);
  c.client.ResetBestRegion();
  EXPECT_TRUE(c.client.bestRegion().empty());
  c.client.ConnectToBestRegion("u");
  Step(8);
  EXPECT_TRUE(c.events.regions[0].pinged);
  EXPECT_EQ(c.client.state(), ClientState::ConnectedToMaster);
}

TEST_F(Regions, UnreachableRegionsTimeOut) {
  TestClient& c = w.AddClient();
  c.client.ConnectToRegion("gone", "u");
  Step(4);
  EXPECT_EQ(c.events.disconnects, std::vector<DisconnectCause>{DisconnectCause::ExceptionOnConnect});
}

TEST_F(Regions, NamedRegionIsUsedAndUnknownOneRefused) {
  TestClient& c = w.AddClient();
  c.client.ConnectToRegion("us", "u");
  Step(4);
  EXPECT_EQ(c.client.cloudRegion(), "us");
  EXPECT_EQ(us.peerCount(), 1u);
  TestClient& d = w.AddClient();
  d.client.ConnectToRegion("mars", "u");
  Step(4);
  EXPECT_EQ(d.events.disconnects, std::vector<DisconnectCause>{DisconnectCause::InvalidRegion});
}

TEST_F(Regions, NameServerChecksTheApplicationId) {
  w.settings.appId = "bad";
  TestClient& c = w.AddClient();
  c.client.ConnectToBestRegion("u");
  Step(4);
  EXPECT_EQ(c.events.disconnects, std::vector<DisconnectCause>{DisconnectCause::InvalidAuthentication});
}

TEST(Offline, LocalRoomBehavesAsOnlineWithTheLocalClientAsMaster) {
  InMemoryNetwork unused;
  InMemoryTransport transport(unused);
  double now = 0;
  ClientSettings settings;
  settings.clock = [&] { return now; };
  RealtimeClient client(transport, settings);
  Recorder events;
  client.AddListener(&events);

  ASSERT_TRUE(client.setOfflineMode(true));
  EXPECT_EQ(events.log, std::vector<std::string>{"ConnectedToMaster"}) << "reported at once";
  EXPECT_TRUE(client.offlineMode());
  ASSERT_TRUE(client.JoinRandomRoom());
  client.Service();
  EXPECT_EQ(events.log, (std::vector<std::string>{"ConnectedToMaster", "CreatedRoom", "JoinedRoom"}));
  ASSERT_TRUE(client.inRoom());
  EXPECT_TRUE(client.isMasterClient());
  EXPECT_TRUE(client.localPlayer()->userId.empty()) << "offline players have no user id";

  // Every RPC target that includes this client runs here; others reach nobody.
  client.SendRpc(999, "All", {}, RpcTarget::All);
  client.SendRpc(999, "Master", {}, RpcTarget::MasterClient);
  client.SendRpc(999, "Me", {}, RpcTarget::Player, client.localActorNr());
  client.SendRpc(999, "Others", {}, RpcTarget::Others);
  client.Service();
  client.Service();
  ASSERT_EQ(events.rpcs.size(), 3u);
  EXPECT_EQ(events.rpcs[2].method, "Me");

  std::optional<NetObject> bot = client.Instantiate("Bot", {}, {}, 0, {}, true);
  ASSERT_TRUE(bot);
  EXPECT_EQ(events.created.size(), 1u);
  EXPECT_TRUE(client.Destroy(bot->viewIds[0]));
  EXPECT_EQ(events.destroyed, std::vector<std::int32_t>{bot->viewIds[0]});
  client.SetRoomProperties(Table{{"St", Value(std::uint8_t{1})}});
  client.Service();
  EXPECT_EQ(*client.room()->properties.Find("St"), Value(std::uint8_t{1}));

  EXPECT_FALSE(client.ConnectToMaster("x", "u")) << "offline mode must be left first";
  client.Disconnect();
  client.Service();
  EXPECT_EQ(events.disconnects, std::vector<DisconnectCause>{DisconnectCause::DisconnectByClientLogic});
  EXPECT_FALSE(client.offlineMode());
  EXPECT_FALSE(client.inRoom());
}

TEST(Offline, CannotStartWhileConnected) {
  RealtimeWorld w;
  TestClient& c = w.AddClient();
  w.Connect(c, "u");
  EXPECT_FALSE(c.client.setOfflineMode(true));
  EXPECT_FALSE(c.client.offlineMode());
}

}  // namespace
}  // namespace gb::test
