/*
 * Feeds the server malformed, oversized and excessive input over an in-memory network and checks
 * that honest players are still served. The fixture puts a host and a guest in one room and
 * attaches a third peer directly to the transport without logging it in. Tests send, step the
 * world so that the server handles the input, then read the server's counters or the peer's
 * transport events. The ServerLimits tests use ordinary clients instead and push a room past its
 * configured limits for objects, properties and cached bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <random>

#include "realtime/codec/Codec.h"
#include "tests/realtime/RealtimeWorld.h"

namespace gb::test {
namespace {

// Two well-behaved players in a room and a hostile peer speaking raw bytes.
class Hostile : public ::testing::Test {
 protected:
  // Low enough that a test passes them with little traffic: 150 pings exceed 100 operations, a
  // 5000-character room name exceeds 1024 bytes. Static because the initializer of w needs it, and
  // the corpus test sorts files by it.
  static ServerConfig Limits() {
    ServerConfig c;
    c.maxOpsPerSecond = 100;
    c.maxMessageSize = 1024;
    return c;
  }
  // The host enters first and the guest second, which gives them actor numbers 1 and 2; tests rely
  // on this in "Left:2" and in the master client check.
  void SetUp() override {
    w.ConnectAndCreate(host, "h", "room");
    w.ConnectAndJoin(guest, "g", "room");
    hostilePeer = hostile.Connect(RealtimeWorld::kServer);
    w.Step(2);
  }
  void SendRaw(std::span<const std::uint8_t> bytes) { hostile.Send(hostilePeer, bytes, Channel::Reliable); }
  void SendRaw(const Message& m) { SendRaw(m.Encode()); }
  // The honest players can still talk through the server.
  void ExpectStillServing() {
    // Compared as a difference so that a test can call this several times. The ping goes from
    // guest to server to host, and a failed ASSERT leaves only this helper, not the calling test.
    std::size_t before = host.events.rpcs.size();
    guest.client.SendRpc(2001, "Ping", {}, RpcTarget::MasterClient);
    w.Step(2);
    ASSERT_EQ(host.events.rpcs.size(), before + 1) << "the server stopped serving";
    EXPECT_TRUE(host.client.inRoom());
    EXPECT_TRUE(guest.client.inRoom());
  }
  std::vector<TransportEvent> HostileEvents() {
    std::vector<TransportEvent> e;
    hostile.Poll(e);
    return e;
  }

  // Must stay first: the members below are initialized from it in declaration order, and hostile
  // is destroyed before the network it refers to.
  RealtimeWorld w{Limits()};
  TestClient& host = w.AddClient();
  TestClient& guest = w.AddClient();
  InMemoryTransport hostile{w.network};
  PeerId hostilePeer = 0;
};

TEST_F(Hostile, GarbageIsRefusedAndCounted) {
  // The fixed seed repeats the same bytes on each run. Lengths of 0 to 199 and 60 messages stay
  // under both limits, so only the decoding is tried.
  std::mt19937 random(7);
  for (int i = 0; i < 60; ++i) {
    std::vector<std::uint8_t> junk(random() % 200);
    for (auto& b : junk) b = static_cast<std::uint8_t>(random());
    SendRaw(junk);
  }
  w.Step(1);
  // Not all 60 are required, because random bytes can happen to form a valid message.
  EXPECT_GT(w.server.stats().malformed, 40u);
  EXPECT_EQ(w.server.peerCount(), 3u) << "garbage within the limits does not cost the connection";
  ExpectStillServing();
}

TEST_F(Hostile, OversizeMessagesAreRefused) {
  SendRaw(Message::Request(OpCode::Authenticate).With(ParamKey::AppId, "gridblast"));
  w.Step(1);
  Message big = Message::Request(OpCode::CreateRoom).With(ParamKey::RoomName, std::string(5000, 'x'));
  SendRaw(big);
  w.Step(1);
  EXPECT_EQ(w.server.stats().oversize, 1u);
  // Only the room made in SetUp exists, so the oversize request created nothing.
  EXPECT_EQ(w.server.roomCount(), 1u);
  ExpectStillServing();
}

TEST_F(Hostile, FloodIsCutOffWithDisconnectByOperationLimit) {
  std::vector<std::uint8_t> ping = Message::Request(OpCode::Ping).Encode();
  // No step in between, so all 150 meet the budget of 100 as one burst.
  for (int i = 0; i < 150; ++i) SendRaw(ping);
  w.Step(1);
  std::vector<TransportEvent> events = HostileEvents();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().type, TransportEvent::Type::Disconnected);
  EXPECT_EQ(events.back().data, static_cast<std::uint32_t>(DisconnectCause::DisconnectByOperationLimit));
  EXPECT_EQ(w.server.stats().operationLimitKicks, 1u);
  ExpectStillServing();

  // The budget refills with time: a steady client under the limit is never cut off.
  for (int second = 0; second < 3; ++second)
    for (int frame = 0; frame < 60; ++frame) {
      // One call per frame is 60 a second, under the limit of 100, but 180 over the whole loop,
      // which a budget without refill would not allow.
      guest.client.SendRpc(2001, "Tick", {}, RpcTarget::Others);
      w.Step(1);
    }
  EXPECT_TRUE(guest.client.inRoom());
}

TEST_F(Hostile, FloodingClientInARoomLeavesIt) {
  for (int i = 0; i < 150; ++i) guest.client.SendRpc(2001, "Spam", {}, RpcTarget::Others);
  w.Step(3);
  // Comparing the whole vector also proves that the client reports the disconnect exactly once.
  EXPECT_EQ(guest.events.disconnects, std::vector<DisconnectCause>{DisconnectCause::DisconnectByOperationLimit});
  EXPECT_TRUE(host.events.Saw("Left:2"));
  EXPECT_EQ(host.client.room()->players.size(), 1u);
}

// Replays every file of the malformed corpus, first outside a room, then as a room member,
// and checks that the server keeps serving. The same files seed the fuzz targets.
TEST_F(Hostile, MalformedCorpusNeverStopsTheServer) {
  std::filesystem::path dir = std::filesystem::path(GB_SOURCE_DIR) / "tests/realtime/corpus";
  // Oversized files close the sender on the second one, so they are replayed by a peer of their own.
  std::vector<std::vector<std::uint8_t>> corpus, oversized;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // Binary mode keeps line-end translation from altering the corpus bytes.
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    (bytes.size() > Limits().maxMessageSize ? oversized : corpus).push_back(std::move(bytes));
  }
  // Without these lower bounds an empty corpus directory would let the test pass with nothing
  // replayed.
  ASSERT_GE(corpus.size(), 30u);
  ASSERT_GE(oversized.size(), 2u);
  for (const auto& bytes : corpus) {
    Value v;
    std::string error;
    Codec::Decode(bytes, v, error);  // must not crash; most are not values at all
  }
  for (const auto& bytes : corpus) SendRaw(bytes);
  w.Step(1);
  ExpectStillServing();
  // Uses the same connection, so the join also shows that the first replay did not close it.
  SendRaw(Message::Request(OpCode::Authenticate).With(ParamKey::AppId, "gridblast"));
  SendRaw(Message::Request(OpCode::JoinRoom).With(ParamKey::RoomName, "room"));
  w.Step(1);
  for (const auto& bytes : corpus) SendRaw(bytes);
  w.Step(2);
  EXPECT_GT(w.server.stats().malformed, 30u);
  ExpectStillServing();
  EXPECT_EQ(host.client.room()->players.size(), 3u) << "the hostile peer is still a member";
  EXPECT_EQ(host.client.room()->masterClient, 1);

  InMemoryTransport flooder{w.network};
  PeerId flooderPeer = flooder.Connect(RealtimeWorld::kServer);
  w.Step(1);
  for (const auto& bytes : oversized) flooder.Send(flooderPeer, bytes, Channel::Reliable);
  w.Step(2);
  EXPECT_EQ(w.server.stats().oversizeKicks, 1u);
  ExpectStillServing();
}

}  // namespace
}  // namespace gb::test

namespace gb::test {
namespace {

TEST(ServerLimits, RoomsRefuseEndlessObjectsAndProperties) {
  ServerConfig config;
  config.maxObjectsPerRoom = 3;
  // 4 MiB is far more than these objects need, so the object limit of 3 is the one that refuses
  // the fourth.
  config.maxCacheBytesPerRoom = 4 << 20;
  config.maxPropertyKeys = 4;
  RealtimeWorld w(config);
  TestClient& a = w.AddClient();
  TestClient& b = w.AddClient();
  w.ConnectAndCreate(a, "a", "r");
  w.ConnectAndJoin(b, "b", "r");
  for (int i = 0; i < 4; ++i) a.client.Instantiate("Bomb", {}, {});
  w.Step(3);
  EXPECT_TRUE(a.events.Saw("OperationFailed:Instantiate:LimitReached"));
  EXPECT_EQ(b.client.objects().size(), 3u);

  // The first call fills all four keys. The second would add k5 as a fifth and is refused whole,
  // so k1 stays 1. The third removes k4 with a null and adds k5, which ends at four again and is
  // accepted.
  a.client.SetRoomProperties(Table{{"k1", Value(1)}, {"k2", Value(2)}, {"k3", Value(3)}, {"k4", Value(4)}});
  a.client.SetRoomProperties(Table{{"k1", Value(9)}, {"k5", Value(5)}});
  a.client.SetRoomProperties(Table{{"k4", Value()}, {"k5", Value(5)}});  // one out, one in
  b.client.SetPlayerProperties(2, Table{{"p1", Value(1)}, {"p2", Value(1)}, {"p3", Value(1)}, {"p4", Value(1)}, {"p5", Value(1)}});
  w.Step(3);
  EXPECT_EQ(std::count(a.events.log.begin(), a.events.log.end(), "OperationFailed:SetProperties:LimitReached"), 1);
  EXPECT_TRUE(b.events.Saw("OperationFailed:SetProperties:LimitReached"));
  const Table& props = b.client.room()->properties;
  EXPECT_EQ(*props.Find("k1"), Value(1)) << "a refused update changes nothing";
  EXPECT_EQ(*props.Find("k5"), Value(5));
  EXPECT_FALSE(props.Contains("k4"));
  EXPECT_TRUE(b.client.localPlayer()->properties.empty());
}

TEST(ServerLimits, CachedBytesAreBoundedAndFreedOnDestroy) {
  ServerConfig config;
  config.maxCacheBytesPerRoom = 3000;
  RealtimeWorld w(config);
  TestClient& a = w.AddClient();
  w.ConnectAndCreate(a, "a", "r");
  // Three payloads of 1000 bytes already make up the limit of 3000, so with anything else counted
  // per object the third does not fit.
  Value big(ByteArray(1000, 1));
  std::optional<NetObject> first = a.client.Instantiate("Big", {}, {}, 0, big);
  a.client.Instantiate("Big", {}, {}, 0, big);
  a.client.Instantiate("Big", {}, {}, 0, big);
  w.Step(3);
  EXPECT_TRUE(a.events.Saw("OperationFailed:Instantiate:LimitReached"));
  // Forgets the expected refusal, so the last check sees only what happens after the destroy.
  a.events.Clear();
  // Sent before the new object, so that its bytes are free again when the server counts the next
  // one.
  a.client.Destroy(first->viewIds[0]);
  a.client.Instantiate("Big", {}, {}, 0, big);
  w.Step(3);
  EXPECT_FALSE(a.events.Saw("OperationFailed:Instantiate:LimitReached")) << "destroying frees room";
}

}  // namespace
}  // namespace gb::test
