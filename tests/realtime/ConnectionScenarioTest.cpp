/*
 * Drives the realtime client and server core against each other over an in-memory network, with
 * time moved by stepped frames instead of waiting. Most tests change the world's settings, add a
 * client, issue a request, step enough frames for messages to travel both ways, then compare
 * recorded events, client state and server counters. The fixtures build on one another: a name
 * server with two live masters, a room with a host and a guest, and variants of that room with
 * tighter server limits or a third peer sending hand-built requests. The offline tests need no
 * server and pump the client through Service instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "tests/realtime/RealtimeWorld.h"

namespace gb::test {
namespace {

TEST(Connection, WrongApplicationIdIsRefusedAsInvalidAuthentication) {
  RealtimeWorld w;
  w.settings.appId = "someone-else";
  TestClient& c = w.AddClient();
  ASSERT_TRUE(c.client.ConnectToMaster(RealtimeWorld::kServer, "u"));
  // The refusal has to travel back from the server, so nothing can be checked before some frames
  // have run.
  w.Step(4);
  EXPECT_EQ(c.events.disconnects, std::vector<DisconnectCause>{DisconnectCause::InvalidAuthentication});
  EXPECT_FALSE(c.events.Saw("ConnectedToMaster"));
  // A refused client must not keep a slot on the server, or failed logins would count against the
  // peer limit.
  EXPECT_EQ(w.server.peerCount(), 0u);
}

TEST(Connection, UserIdIsKeptOrMadeByTheServer) {
  RealtimeWorld w;
  TestClient& named = w.AddClient();
  TestClient& anonymous = w.AddClient();
  w.Connect(named, "alice");
  w.Connect(anonymous, "");
  EXPECT_EQ(named.client.userId(), "alice");
  // An empty id in the connect call asks the server for one, and the test pins its length at 32
  // characters.
  EXPECT_EQ(anonymous.client.userId().size(), 32u);
  EXPECT_TRUE(named.client.cloudRegion().empty()) << "a direct master connection has no region";
}

TEST(Connection, UnknownAddressFailsAsExceptionOnConnect) {
  RealtimeWorld w;
  TestClient& c = w.AddClient();
  // Starting the attempt succeeds even though nobody listens at that address; the failure comes in
  // a later frame as a disconnect event.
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
  // Disconnecting takes two stages: the state changes inside the call, while the event with its
  // cause is recorded once frames have run.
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
  // No frame has run since Disconnect, so the first link's end is still unreported when the new
  // attempt starts. The call must be accepted in that state, and the old end must be reported once
  // without being taken for a failure of the new link.
  ASSERT_TRUE(c.client.ConnectToMaster(RealtimeWorld::kServer, "u"));
  w.Step(4);
  EXPECT_EQ(c.events.disconnects, std::vector<DisconnectCause>{DisconnectCause::DisconnectByClientLogic});
  EXPECT_EQ(c.client.state(), ClientState::ConnectedToMaster);
}

TEST(Connection, PeersBeyondTheLimitAreRefusedWithMaxCcuReached) {
  ServerConfig config;
  // With one slot, the first client fills the server and the second is turned away with its own
  // cause, not a generic connect failure.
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
  // One client is in a room and the other is only connected to the master, so the cause must be
  // the same in both states.
  for (TestClient* c : {&a, &b})
    EXPECT_EQ(c->events.disconnects, std::vector<DisconnectCause>{DisconnectCause::DisconnectByServerLogic});
  EXPECT_EQ(w.server.roomCount(), 0u);
}

TEST(Connection, OperationsNeedTheRightState) {
  RealtimeWorld w;
  TestClient& c = w.AddClient();
  EXPECT_FALSE(c.client.JoinLobby()) << "not connected";
  w.Connect(c, "u");
  // Being connected to the master is not enough here: these calls need a room, and they report
  // that by their return value without asking the server.
  EXPECT_FALSE(c.client.LeaveRoom());
  EXPECT_FALSE(c.client.SendRpc(1, "X", {}, RpcTarget::All));
  EXPECT_FALSE(c.client.Instantiate("X", {}, {}));
  EXPECT_FALSE(c.client.ConnectToMaster(RealtimeWorld::kServer, "u")) << "already connected";
  // The server checks too.
  std::vector<std::uint8_t> bytes = Message::Request(OpCode::Rpc).Encode();
  // Writing straight to the transport skips the client's own state check, so the request reaches
  // the server and its error answer comes back as a failed operation.
  c.transport.Send(1, bytes, Channel::Reliable);
  w.Step(3);
  EXPECT_TRUE(c.events.Saw("OperationFailed:Rpc:NotAllowedInCurrentState"));
}

TEST(Connection, OversizedAuthenticationAndMalformedServerMessagesAreRefused) {
  RealtimeWorld w;
  std::vector<std::string> warnings;
  w.settings.warning = [&](const std::string& line) { warnings.push_back(line); };
  TestClient& c = w.AddClient();
  // The 70000-character id alone exceeds the 65536-byte message size. The authentication message
  // is measured before a link is opened, which is why the state is still Disconnected afterwards.
  EXPECT_FALSE(c.client.ConnectToMaster(RealtimeWorld::kServer, std::string(70000, 'u')));
  EXPECT_EQ(c.client.state(), ClientState::Disconnected);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Authenticate not sent"), std::string::npos) << warnings[0];

  // A server that answers with bytes that are no message.
  InMemoryTransport fake(w.network);
  fake.Listen("fake");
  ASSERT_TRUE(c.client.ConnectToMaster("fake", "u"));
  // The frames carry the connect to the fake listener; its first polled event then supplies the
  // peer id needed to answer this client.
  w.Step(2);
  std::vector<TransportEvent> events;
  fake.Poll(events);
  ASSERT_FALSE(events.empty());
  warnings.clear();
  // Twenty bad messages would give twenty lines, so the log must stop at the limit for one peer.
  for (int i = 0; i < 20; ++i) fake.Send(events.front().peer, std::vector<std::uint8_t>{0x7F, 1, 2}, Channel::Reliable);
  w.Step(2);
  EXPECT_EQ(warnings.size(), static_cast<std::size_t>(w.settings.warningsPerPeer)) << "rate-limited";
  ASSERT_FALSE(warnings.empty());
  EXPECT_NE(warnings[0].find("Refused a malformed message of 3 bytes from the server"), std::string::npos)
      << warnings[0];
  // Malformed bytes are dropped without ending the link or advancing the login, so the client is
  // still waiting for a real answer.
  EXPECT_EQ(c.client.state(), ClientState::ConnectingToMaster);
}

// A name server listing three regions; "gone" has no server.
class Regions : public ::testing::Test {
 protected:
  // Runs in the initialiser of w, while the fixture is still being built, so it is static and
  // depends on no member.
  static ServerConfig NameServer() {
    ServerConfig c;
    c.regions = {{"eu", "eu-master"}, {"gone", "gone-master"}, {"us", "us-master"}};
    return c;
  }
  // Nothing listens on gone-master, which makes that region listed by the name server yet
  // unreachable.
  void SetUp() override {
    euTransport.Listen("eu-master");
    usTransport.Listen("us-master");
  }
  // The world's step does not cover the two region masters, so each frame updates them as well, at
  // the world's current time. Tests in this fixture must call this Step and not w.Step, or the
  // masters never answer.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      w.Step();
      eu.Update(w.now);
      us.Update(w.now);
    }
  }
  // Declaration order matters: the transports refer to the network inside w and each core refers
  // to its transport, so they are built in this order and destroyed in reverse.
  RealtimeWorld w{NameServer()};
  InMemoryTransport euTransport{w.network};
  ServerCore eu{euTransport, ServerConfig{}};
  InMemoryTransport usTransport{w.network};
  ServerCore us{usTransport, ServerConfig{}};
};

TEST_F(Regions, BestRegionIsPingedChosenAndRemembered) {
  TestClient& c = w.AddClient();
  ASSERT_TRUE(c.client.ConnectToBestRegion("u"));
  // Finding the best region takes a name server link, pings and then a master link, so it gets
  // eight frames; the run with a remembered region below needs four.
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
  // Clearing the recorder makes sure the region list checked next comes from the second connect
  // and not from the pinged first one.
  c.events.Clear();
  c.client.ConnectToBestRegion("u");
  Step(4);
  EXPECT_EQ(c.client.cloudRegion(), "eu");
  // The list is still reported when the choice is remembered, but its entries carry no ping
  // result.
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
  // The name server knows this region and hands out its address, so the failure comes from
  // connecting to the master. A region missing from the list ends with InvalidRegion instead.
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
  // A second client is used because the first one stays connected to its region.
  TestClient& d = w.AddClient();
  d.client.ConnectToRegion("mars", "u");
  Step(4);
  EXPECT_EQ(d.events.disconnects, std::vector<DisconnectCause>{DisconnectCause::InvalidRegion});
}

// The application id is checked on the first link already, so a wrong one ends the attempt before
// a region is chosen.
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
  // Entering offline mode reports the connection inside the call, with no Service needed; the room
  // events below are checked after a Service call.
  EXPECT_EQ(events.log, std::vector<std::string>{"ConnectedToMaster"}) << "reported at once";
  EXPECT_TRUE(client.offlineMode());
  // No room exists yet, so joining a random one creates it, which is why CreatedRoom comes before
  // JoinedRoom.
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
  // A second pass would expose an RPC that is delivered again instead of being removed from the
  // queue.
  client.Service();
  // Four calls were made and the one for Others has no receiver, which leaves three in sending
  // order: All, Master, Me.
  ASSERT_EQ(events.rpcs.size(), 3u);
  EXPECT_EQ(events.rpcs[2].method, "Me");

  std::optional<NetObject> bot = client.Instantiate("Bot", {}, {}, 0, {}, true);
  ASSERT_TRUE(bot);
  // Creation and destruction are recorded without a Service call in between, unlike the RPCs
  // above.
  EXPECT_EQ(events.created.size(), 1u);
  EXPECT_TRUE(client.Destroy(bot->viewIds[0]));
  EXPECT_EQ(events.destroyed, std::vector<std::int32_t>{bot->viewIds[0]});
  client.SetRoomProperties(Table{{"St", Value(std::uint8_t{1})}});
  client.Service();
  EXPECT_EQ(*client.room()->properties.Find("St"), Value(std::uint8_t{1}));

  EXPECT_FALSE(client.ConnectToMaster("x", "u")) << "offline mode must be left first";
  // Disconnect is also the way out of offline mode; it drops the room and reports the same cause
  // as leaving an online server.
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

// A host and a guest in a room, each with its own warning log, and room for a third peer.
class RoomEdge : public ::testing::Test {
 protected:
  // Adds the refused creations to what Recorder collects. The object is stored by value, so its
  // ids can still be compared after the client has removed it.
  struct Listener : Recorder {
    std::vector<std::pair<NetObject, ReturnCode>> refusedCreations;
    void OnInstantiateRefused(const NetObject& o, ReturnCode c, const std::string&) override {
      refusedCreations.emplace_back(o, c);
    }
  };
  // Derived fixtures pass their server limits through here, because the world takes its
  // configuration when it is constructed.
  explicit RoomEdge(ServerConfig config = {}) : w(config) {}
  // The order fixes the actor numbers: the host creates the room as actor 1 and the guest joins as
  // actor 2, so a later peer becomes actor 3. View ids such as 1001 and 3001 in the tests depend
  // on this.
  void SetUp() override {
    host = &Add(hostWarnings);
    guest = &Add(guestWarnings);
    host->client.AddListener(&hostHeard);
    w.ConnectAndCreate(*host, "h", "room");
    w.ConnectAndJoin(*guest, "g", "room");
  }
  // The settings belong to the world and are shared, so the warning sink is replaced right before
  // the client is added; that is how each client gets its own log. Bomb is the one template these
  // clients accept from the network.
  TestClient& Add(std::vector<std::string>& warnings) {
    w.settings.warning = [&warnings](const std::string& line) { warnings.push_back(line); };
    w.settings.canCreateOverNetwork = [](const std::string& name) { return name == "Bomb"; };
    return w.AddClient();
  }
  static std::size_t Mentioning(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(text) != std::string::npos;
    }));
  }

  RealtimeWorld w;
  // Both point at clients held by w and are null until SetUp has run.
  TestClient* host = nullptr;
  TestClient* guest = nullptr;
  Listener hostHeard;
  std::vector<std::string> hostWarnings, guestWarnings;
};

TEST_F(RoomEdge, RequestsLargerThanTheMessageSizeAreRefusedAtTheCall) {
  const Value big(ByteArray(70000, 7));
  // Pairs a call with the operation name its warning must contain, so one loop can check all the
  // request kinds.
  struct Attempt {
    const char* op;
    std::function<bool()> call;
  };
  const Attempt attempts[] = {
      {"RaiseEvent", [&] { return host->client.RaiseEvent(1, big, ReceiverGroup::Others); }},
      {"SetProperties", [&] { return host->client.SetRoomProperties(Table{{"k", big}}); }},
      {"Rpc", [&] { return host->client.SendRpc(1001, "M", ValueArray{big}, RpcTarget::All); }},
      {"Instantiate", [&] { return host->client.Instantiate("Bomb", {}, {}, 0, big).has_value(); }},
      {"Transform", [&] {
         // Here no single value is large, the sum is: 3000 updates of a four-byte id and seven
         // floats hold 96000 bytes, well over 65536.
         return host->client.SendTransforms(std::vector<TransformUpdate>(3000, TransformUpdate{1001, {}, {}}));
       }},
  };
  for (const Attempt& a : attempts) {
    SCOPED_TRACE(a.op);
    hostWarnings.clear();
    // An RPC to All also runs on the sender, so the count shows whether the local half ran
    // although the send was refused.
    std::size_t rpcsBefore = hostHeard.rpcs.size();
    EXPECT_FALSE(a.call());
    ASSERT_EQ(hostWarnings.size(), 1u);
    EXPECT_NE(hostWarnings[0].find(a.op), std::string::npos) << hostWarnings[0];
    EXPECT_NE(hostWarnings[0].find("more than the message size of 65536"), std::string::npos) << hostWarnings[0];
    EXPECT_EQ(hostHeard.rpcs.size(), rpcsBefore) << "nothing of a refused call runs here";
  }
  EXPECT_TRUE(host->client.objects().empty()) << "a refused creation keeps no object";

  // The link is not stalled: what follows arrives at once.
  ASSERT_TRUE(host->client.SendRpc(1001, "After", {}, RpcTarget::Others));
  w.Step(2);
  ASSERT_EQ(guest->events.rpcs.size(), 1u);
  EXPECT_EQ(guest->events.rpcs[0].method, "After");
  EXPECT_TRUE(host->client.inRoom());
  EXPECT_TRUE(guest->client.inRoom());
  EXPECT_EQ(w.server.stats().oversize, 0u) << "nothing oversized reached the server";
}

TEST_F(RoomEdge, AnOversizedJoinLeavesTheClientWhereItWas) {
  TestClient& late = Add(guestWarnings);
  w.Connect(late, "l");
  RoomOptions options;
  options.customProperties = Table{{"k", Value(ByteArray(70000, 1))}};
  // The refusal must leave the state untouched; a client already marked as joining could not make
  // the JoinRoom call that follows.
  EXPECT_FALSE(late.client.CreateRoom("other", options));
  EXPECT_EQ(late.client.state(), ClientState::ConnectedToMaster);
  EXPECT_TRUE(late.client.JoinRoom("room"));
  w.Step(3);
  EXPECT_TRUE(late.client.inRoom());
}

class CreationLimits : public RoomEdge, public ::testing::WithParamInterface<ServerConfig> {
 protected:
  // The test parameter is set before the fixture is constructed, so GetParam can already supply
  // the limits for the world.
  CreationLimits() : RoomEdge(GetParam()) {}
};

TEST_P(CreationLimits, ARefusedCreationIsRemovedFromItsCreatorWithTheCause) {
  // Two payloads of 600 bytes suit both limits: the first fits under 1000 cached bytes, the second
  // would bring the total to 1200, and with a limit of one object the second is one too many.
  std::optional<NetObject> kept = host->client.Instantiate("Bomb", {}, {}, 0, Value(ByteArray(600, 1)));
  std::optional<NetObject> refused = host->client.Instantiate("Bomb", {}, {}, 0, Value(ByteArray(600, 1)));
  ASSERT_TRUE(kept && refused);
  // The creator does not wait for the server: both objects exist locally first, and the refused
  // one is taken back when the answer arrives.
  EXPECT_EQ(host->client.objects().size(), 2u) << "created here at once";
  w.Step(3);
  ASSERT_EQ(hostHeard.refusedCreations.size(), 1u);
  // The refusal must carry the ids of the second object, since removing the wrong one would leave
  // host and guest with different worlds.
  EXPECT_EQ(hostHeard.refusedCreations[0].first.viewIds, refused->viewIds);
  EXPECT_EQ(hostHeard.refusedCreations[0].second, ReturnCode::LimitReached);
  EXPECT_TRUE(host->events.Saw("OperationFailed:Instantiate:LimitReached"));
  EXPECT_EQ(host->client.FindObject(refused->viewIds[0]), nullptr);
  ASSERT_NE(host->client.FindObject(kept->viewIds[0]), nullptr);
  // The worlds agree: every peer has exactly the kept object.
  ASSERT_EQ(guest->client.objects().size(), 1u);
  EXPECT_EQ(guest->client.objects().begin()->first, kept->viewIds[0]);
  EXPECT_EQ(host->client.objects().size(), 1u);
}

ServerConfig ObjectCountLimit() {
  ServerConfig c;
  c.maxObjectsPerRoom = 1;
  return c;
}
ServerConfig CacheBytesLimit() {
  ServerConfig c;
  c.maxCacheBytesPerRoom = 1000;
  return c;
}
INSTANTIATE_TEST_SUITE_P(Room, CreationLimits, ::testing::Values(ObjectCountLimit(), CacheBytesLimit()),
                         [](const ::testing::TestParamInfo<ServerConfig>& info) {
                           // The name is derived from the one field that sets the two
                           // configurations apart. Test names must be unique within a suite, so a
                           // further configuration needs its own branch here.
                           return info.param.maxObjectsPerRoom == 1 ? "ObjectCount" : "CacheBytes";
                         });

// Fixes the cache limit without a parameter, for a test that depends on payload size and not on
// object count.
class CreationCacheLimit : public RoomEdge {
 protected:
  CreationCacheLimit() : RoomEdge(CacheBytesLimit()) {}
};

TEST_F(CreationCacheLimit, ARefusalNamesOnlyTheRefusedObjectEvenWhenItsIdIsFreedAtOnce) {
  std::optional<NetObject> kept = host->client.Instantiate("Bomb", {}, {});
  // The 2000-byte payload exceeds the 1000-byte cache by itself, while the creations without a
  // payload before and after it fit.
  std::optional<NetObject> refused = host->client.Instantiate("Bomb", {}, {}, 0, Value(ByteArray(2000, 1)));
  ASSERT_TRUE(kept && refused);
  // Gone here before the refusal arrives, and a new object made at once.
  ASSERT_TRUE(host->client.Destroy(refused->viewIds[0]));
  // This is made while the refusal is still on its way. Had it taken over the freed id, the late
  // refusal would match it and remove an object the server has accepted.
  std::optional<NetObject> next = host->client.Instantiate("Bomb", {}, {});
  ASSERT_TRUE(next);
  EXPECT_NE(next->viewIds[0], refused->viewIds[0]) << "a freed id is not reused at once";
  w.Step(4);
  EXPECT_TRUE(hostHeard.refusedCreations.empty()) << "the refused object was already gone";
  for (TestClient* c : {host, guest}) {
    EXPECT_NE(c->client.FindObject(kept->viewIds[0]), nullptr);
    EXPECT_NE(c->client.FindObject(next->viewIds[0]), nullptr);
    EXPECT_EQ(c->client.objects().size(), 2u);
  }
}

TEST(Offline, OversizedRequestsAreRefusedAtTheCallToo) {
  InMemoryNetwork network;
  InMemoryTransport unused(network);
  std::vector<std::string> warnings;
  ClientSettings settings;
  settings.warning = [&](const std::string& line) { warnings.push_back(line); };
  RealtimeClient client(unused, settings);
  ASSERT_TRUE(client.setOfflineMode(true));
  ASSERT_TRUE(client.CreateRoom("solo", RoomOptions{}));
  // Entering the room takes Service calls even offline; the bound keeps a failing run from looping
  // forever.
  for (int i = 0; i < 4 && !client.inRoom(); ++i) client.Service();
  ASSERT_TRUE(client.inRoom());
  // The size limit holds although no server is involved, so code tested offline does not start
  // failing once it is online.
  EXPECT_FALSE(client.RaiseEvent(1, Value(ByteArray(70000, 0)), ReceiverGroup::All));
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(client.RaiseEvent(1, Value(ByteArray(100, 0)), ReceiverGroup::All));
}

// A third room member that speaks raw requests.
class HostileRoomPeer : public RoomEdge {
 protected:
  // Third to join after the host and the guest; the view ids and the expected warning texts are
  // built on this number.
  static constexpr std::int32_t kActor = 3;
  // The order is connect, authenticate, join, with frames run after each step so that the server
  // has handled one request before the next. The logs are cleared last, so tests count only their
  // own warnings.
  void SetUp() override {
    RoomEdge::SetUp();
    peer = raw.Connect(RealtimeWorld::kServer);
    w.Step(1);
    Send(Message::Request(OpCode::Authenticate).With(ParamKey::AppId, w.settings.appId).With(ParamKey::UserId, "x"));
    Send(Message::Request(OpCode::JoinRoom).With(ParamKey::RoomName, "room"));
    ASSERT_EQ(host->client.room()->players.size(), 3u);
    hostWarnings.clear();
    guestWarnings.clear();
  }
  // Sends one request and steps three frames, enough for the server to pass it on and for the
  // receivers to react. The answers are polled and thrown away, as the tests look at the other
  // clients.
  void Send(const Message& m) {
    raw.Send(peer, m.Encode(), Channel::Reliable);
    w.Step(3);
    std::vector<TransportEvent> drained;
    raw.Poll(drained);
  }
  // View ids are the actor number times 1000 plus the slot, so slot 1 of actor 3 is 3001.
  Message Creation(const std::string& templ, WireVec3 position, WireQuat rotation, std::int32_t slot = 1) {
    return Message::Request(OpCode::Instantiate)
        .With(ParamKey::Template, templ)
        .With(ParamKey::ViewIds, Int32Array{kActor * 1000 + slot})
        .With(ParamKey::Position, position)
        .With(ParamKey::Rotation, rotation);
  }

  // Sits directly on the network without a RealtimeClient, so none of the client's checks run
  // before a message leaves.
  InMemoryTransport raw{w.network};
  PeerId peer = 0;
};

TEST_F(HostileRoomPeer, CreationEventsAreCheckedOnEveryReceiver) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    Message creation;
    const char* why;
  };
  // Each case takes its own slot, so no result depends on a view id used by an earlier one. A zero
  // rotation counts as not finite because it has no length to normalise by.
  std::vector<Case> cases = {
      {"template not creatable", Creation("Forbidden", {}, {}, 1), "may not be created over the network"},
      {"position NaN", Creation("Bomb", {nan, 0, 0}, {}, 2), "not finite"},
      {"position infinite", Creation("Bomb", {0, 0, -inf}, {}, 3), "not finite"},
      {"rotation infinite", Creation("Bomb", {}, {0, inf, 0, 1}, 4), "not finite"},
      {"rotation zero", Creation("Bomb", {}, {0, 0, 0, 0}, 5), "not finite"},
  };
  cases.push_back({"a forged log line as template",
                   Creation("X\n[server] fake line \x1b[2J" + std::string(500, 'y'), {}, {}, 6),
                   "may not be created over the network"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w.now += w.settings.warningWindow;  // a fresh warning budget for each case
    hostWarnings.clear();
    guestWarnings.clear();
    Send(c.creation);
    for (TestClient* receiver : {host, guest}) {
      EXPECT_TRUE(receiver->events.created.empty());
      EXPECT_TRUE(receiver->client.objects().empty());
    }
    for (const auto* lines : {&hostWarnings, &guestWarnings}) {
      ASSERT_EQ(lines->size(), 1u) << "one line on every receiver";
      EXPECT_EQ(Mentioning(*lines, c.why), 1u) << lines->front();
      EXPECT_EQ(Mentioning(*lines, "from actor 3"), 1u) << lines->front();
      EXPECT_EQ(lines->front().find_first_of("\n\x1b"), std::string::npos) << "peer text is escaped";
      EXPECT_LT(lines->front().size(), 250u) << "peer text is cut";
    }
  }

  hostWarnings.clear();
  // A rotation need not have unit length to be accepted: {0, 0, 0, 2} has length 2 and arrives as
  // {0, 0, 0, 1}.
  Send(Creation("Bomb", {1, 2, 3}, {0, 0, 0, 2}, 9));
  for (TestClient* receiver : {host, guest}) {
    ASSERT_EQ(receiver->events.created.size(), 1u);
    EXPECT_EQ(receiver->events.created[0].rotation, (WireQuat{0, 0, 0, 1})) << "rotations arrive normalised";
    EXPECT_EQ(receiver->events.created[0].position, (WireVec3{1, 2, 3}));
  }
  EXPECT_TRUE(hostWarnings.empty());
}

TEST_F(HostileRoomPeer, TransformsThatAreNotFiniteAreDropped) {
  Send(Creation("Bomb", {}, {}, 1));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Transforms travel as one flat array of id, position, rotation triples. The first triple holds
  // a NaN and is dropped alone; the second is kept, and its rotation of length 3 becomes {0, 0, 1,
  // 0}.
  ValueArray flat{Value(3001), Value(WireVec3{nan, 0, 0}), Value(WireQuat{}),
                  Value(3001), Value(WireVec3{1, 1, 1}), Value(WireQuat{0, 0, 3, 0})};
  Send(Message::Request(OpCode::Transform).With(ParamKey::Transforms, Value(std::move(flat))));
  ASSERT_EQ(guest->events.transforms.size(), 1u);
  ASSERT_EQ(guest->events.transforms[0].second.size(), 1u);
  EXPECT_EQ(guest->events.transforms[0].second[0].position, (WireVec3{1, 1, 1}));
  EXPECT_EQ(guest->events.transforms[0].second[0].rotation, (WireQuat{0, 0, 1, 0}));
  EXPECT_EQ(Mentioning(guestWarnings, "Refused 1 transforms from actor 3"), 1u);
}

TEST_F(HostileRoomPeer, WarningsAboutOnePeerAreRateLimited) {
  // Each send steps three frames, so the 40 sends span 120 frames, which must fit inside one
  // warning window for the count to hold.
  for (int i = 0; i < 40; ++i) Send(Creation("Forbidden", {}, {}, 1 + i));
  const int limit = w.settings.warningsPerPeer;
  EXPECT_EQ(guestWarnings.size(), static_cast<std::size_t>(limit));
  // Another peer's warnings have their own budget.
  guestWarnings.clear();
  host->client.WarnAbout(1, "about the host");
  // Each client writes to its own log, so of these two calls only this one appears in the guest's.
  guest->client.WarnAbout(1, "about the host");
  EXPECT_EQ(guestWarnings, std::vector<std::string>{"about the host"});
  // After the window the peer gets lines again, the first one counting what was held back.
  w.now += w.settings.warningWindow;
  guestWarnings.clear();
  Send(Creation("Forbidden", {}, {}, 100));
  ASSERT_EQ(guestWarnings.size(), 1u);
  // With 40 refusals and a limit of 5, for example, the line would report 35 earlier warnings.
  EXPECT_NE(guestWarnings[0].find("(" + std::to_string(40 - limit) + " earlier warnings about this peer not logged)"),
            std::string::npos)
      << guestWarnings[0];
}

}  // namespace
}  // namespace gb::test
