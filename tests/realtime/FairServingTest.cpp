// The server serves peers in turn within a budget of work per update: one peer's backlog of
// big messages does not hold up another's small ones, each peer's messages keep their order,
// and a backlog past its bound closes the peer loudly.
#include <gtest/gtest.h>

#include <memory>

#include "realtime/protocol/Message.h"
#include "realtime/server/ServerCore.h"
#include "realtime/transport/InMemoryTransport.h"
#include "tests/realtime/RealtimeWorld.h"

namespace gb {
namespace {

constexpr const char* kServer = "server";

// A connection that speaks raw messages.
struct RawPeer {
  explicit RawPeer(InMemoryNetwork& network) : transport(network) {}

  void Send(const Message& m) { transport.Send(id, m.Encode(), Channel::Reliable); }
  // What arrived since the last call, decoded; a disconnect is noted in closedWith.
  std::vector<Message> Received() { return test::DecodeReceived(transport, closedWith); }

  InMemoryTransport transport;
  PeerId id = 0;
  std::uint32_t closedWith = 0;
};

// A relay to one actor whose data carries its number in the sender's sequence and padding.
Message Numbered(std::int32_t number, std::size_t padding, std::int32_t to) {
  return Message::Request(OpCode::RaiseEvent)
      .With(ParamKey::EventCode, std::uint8_t{1})
      .With(ParamKey::Receivers, std::uint8_t{3})
      .With(ParamKey::TargetActor, to)
      .With(ParamKey::Data, ValueArray{Value(number), Value(ByteArray(padding, 0x5A))});
}

// The numbers of the relayed events among messages.
std::vector<std::int32_t> Numbers(const std::vector<Message>& messages) {
  std::vector<std::int32_t> numbers;
  for (const Message& m : messages)
    if (m.kind == MessageKind::Event && m.event() == EventCode::CustomEvent)
      numbers.push_back(m.params.GetPtr<ValueArray>(ParamKey::Data)->front().Or<std::int32_t>(-1));
  return numbers;
}

bool Answered(const std::vector<Message>& messages, OpCode op) {
  return std::any_of(messages.begin(), messages.end(), [&](const Message& m) {
    return m.kind == MessageKind::Response && m.op() == op && m.returnCode == ReturnCode::Ok;
  });
}

// A hostile peer, a quiet one and a watcher that receives the hostile peer's relays, all in
// one room (actors 1, 2 and 3).
class FairServing : public ::testing::Test {
 public:
  static ServerConfig Config() {
    ServerConfig c;
    c.workPerUpdate = 64 * 1024;
    c.maxOpsPerSecond = 1e6;
    c.maxBytesPerSecond = 64 << 20;
    return c;
  }
  explicit FairServing(ServerConfig config = Config()) : server(serverTransport, config) {
    serverTransport.Listen(kServer);
    for (RawPeer* p : {&hostile, &quiet, &watcher}) {
      p->id = p->transport.Connect(kServer);
      Step();
      p->Send(Message::Request(OpCode::Authenticate).With(ParamKey::AppId, "gridblast"));
      p->Send(Message::Request(p == &hostile ? OpCode::CreateRoom : OpCode::JoinRoom)
                  .With(ParamKey::RoomName, "room"));
      for (int i = 0; i < 3; ++i) Step();  // one message an update at the smallest budget
      EXPECT_TRUE(Answered(p->Received(), p == &hostile ? OpCode::CreateRoom : OpCode::JoinRoom));
    }
    for (RawPeer* p : {&hostile, &quiet, &watcher}) p->Received();
  }
  void Step() { server.Update(now += 0.001); }

  double now = 0;
  InMemoryNetwork network;
  InMemoryTransport serverTransport{network};
  ServerCore server;
  RawPeer hostile{network}, quiet{network}, watcher{network};
};

TEST_F(FairServing, AQuietPingIsAnsweredInTheFirstUpdateBehindABacklog) {
  // Eight relays, each 60 KB in and 60 KB out: more than one update's work apiece.
  for (std::int32_t i = 0; i < 8; ++i) hostile.Send(Numbered(i, 60000, 3));
  quiet.Send(Message::Request(OpCode::Ping).With(ParamKey::Timestamp, 1.5));
  Step();
  EXPECT_TRUE(Answered(quiet.Received(), OpCode::Ping)) << "the ping waited behind the backlog";
  EXPECT_EQ(Numbers(watcher.Received()), (std::vector<std::int32_t>{0}));
  EXPECT_TRUE(server.hasBacklog());
  EXPECT_GT(server.backlogBytes(hostile.id), 6u * 60000);

  std::vector<std::int32_t> relayed;
  for (int update = 0; update < 20 && server.hasBacklog(); ++update) {
    Step();
    std::vector<std::int32_t> more = Numbers(watcher.Received());
    EXPECT_LE(more.size(), 1u) << "one update did more than its budget";
    relayed.insert(relayed.end(), more.begin(), more.end());
  }
  EXPECT_EQ(relayed, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(server.backlogBytes(hostile.id), 0u);
}

TEST_F(FairServing, EachPeersMessagesKeepTheirOrderWhateverTheirSize) {
  // Big and small messages mixed, and a response-bearing request among them.
  for (std::int32_t i = 0; i < 6; ++i) hostile.Send(Numbered(i, i % 2 == 0 ? 50000 : 10, 3));
  hostile.Send(Message::Request(OpCode::Ping));
  hostile.Send(Numbered(6, 10, 3));
  for (std::int32_t i = 0; i < 3; ++i) quiet.Send(Numbered(100 + i, 10, 3));
  std::vector<std::int32_t> fromHostile, fromQuiet;
  bool pinged = false;
  for (int update = 0; update < 20; ++update) {
    Step();
    for (std::int32_t n : Numbers(watcher.Received())) (n >= 100 ? fromQuiet : fromHostile).push_back(n);
    if (Answered(hostile.Received(), OpCode::Ping)) {
      pinged = true;
      EXPECT_GE(fromHostile.size(), 6u) << "the ping was answered before the relays sent ahead of it";
    }
  }
  EXPECT_TRUE(pinged);
  EXPECT_EQ(fromHostile, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(fromQuiet, (std::vector<std::int32_t>{100, 101, 102}));
}

TEST_F(FairServing, ADisconnectComesAfterThePeersWaitingMessages) {
  for (std::int32_t i = 0; i < 3; ++i) hostile.Send(Numbered(i, 60000, 3));
  hostile.transport.Disconnect(hostile.id, 0);
  std::vector<std::int32_t> relayed;
  bool left = false;
  for (int update = 0; update < 10; ++update) {
    Step();
    for (const Message& m : watcher.Received()) {
      if (m.kind == MessageKind::Event && m.event() == EventCode::Leave) {
        left = true;
        EXPECT_EQ(relayed.size(), 3u) << "the leave overtook the relays";
      }
      for (std::int32_t n : Numbers({m})) relayed.push_back(n);
    }
  }
  EXPECT_TRUE(left);
  EXPECT_EQ(relayed, (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(server.peerCount(), 2u);
}

class FairServingBacklog : public FairServing {
 public:
  static ServerConfig Config() {
    ServerConfig c = FairServing::Config();
    c.workPerUpdate = 1;  // one message per update
    c.maxBytesPerSecond = 256 * 1024;
    return c;
  }
  FairServingBacklog() : FairServing(Config()) {}
};

TEST_F(FairServingBacklog, APeerWhoseBacklogPassesOneSecondOfRequestsIsClosed) {
  // Each update serves one message while the peer sends two, a quarter of a second apart: what
  // is served stays within the byte rate, but the backlog grows by 60 KB an update until it
  // passes 256 KB and one message.
  int steps = 0;
  for (std::int32_t i = 0; steps < 20 && hostile.closedWith == 0; ++steps) {
    hostile.Send(Numbered(i++, 60000, 3));
    hostile.Send(Numbered(i++, 60000, 3));
    server.Update(now += 0.25);
    hostile.Received();
  }
  EXPECT_EQ(hostile.closedWith, static_cast<std::uint32_t>(DisconnectCause::DisconnectByOperationLimit));
  EXPECT_EQ(server.stats().operationLimitKicks, 1u);
  EXPECT_GE(steps, 4) << "closed before its backlog passed the bound";
  EXPECT_EQ(server.peerCount(), 2u);
  // The others are still served.
  quiet.Send(Message::Request(OpCode::Ping));
  Step();
  EXPECT_TRUE(Answered(quiet.Received(), OpCode::Ping));
}

}  // namespace
}  // namespace gb
