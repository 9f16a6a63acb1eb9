/*
 * Exercises the ENet transport over real loopback sockets, on its own and beneath ServerCore and
 * RealtimeClient. Both ends run in the test's thread: a step function services each side once, and
 * PumpUntil repeats it until a condition holds, so an exchange advances only while a test is
 * pumping. Servers are given no port, so the address to connect to is built from port() after
 * Create. RawLink holds a server core with one bare client for the tests that need control over
 * single packets.
 */
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <algorithm>
#include <functional>
#include <sstream>

#include "realtime/client/RealtimeClient.h"
#include "realtime/server/ServerCore.h"
#include "realtime/transport/EnetTransport.h"
#include "tests/realtime/RealtimeWorld.h"

namespace gb::test {
namespace {

// A failed Create is recorded with its error text and the null still goes back to the caller:
// gtest's ASSERT macros cannot be used in a function that returns a value.
std::unique_ptr<EnetTransport> Make(const EnetTransport::Options& o) {
  std::string error;
  auto t = EnetTransport::Create(o, error);
  EXPECT_TRUE(t) << error;
  return t;
}

// Pumps until done() or the deadline; real sockets need real (short) waits. The deadline only
// bounds a failing run, so it is generous for a loaded machine.
bool PumpUntil(const std::function<void()>& step, const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    // The step comes before the check, so even a condition that already holds costs one step.
    step();
    if (done()) return true;
  }
  return false;
}

TEST(EnetTransport, ServerCoreAndClientsTalkOverLoopback) {
  EnetTransport::Options so;
  so.bindAddress = "127.0.0.1";
  so.maxPeers = 8;
  auto serverTransport = Make(so);
  ASSERT_TRUE(serverTransport);
  ASSERT_NE(serverTransport->port(), 0);
  ServerCore server(*serverTransport, ServerConfig{});
  std::string address = "127.0.0.1:" + std::to_string(serverTransport->port());

  auto ta = Make({});
  auto tb = Make({});
  RealtimeClient a(*ta), b(*tb);
  Recorder ea, eb;
  a.AddListener(&ea);
  b.AddListener(&eb);
  // Clients go first, so what they send can be picked up by the server in the same step. The
  // server's time stays at 0 however long the real waits take, so its clock never advances during
  // the test.
  auto step = [&] {
    for (RealtimeClient* c : {&a, &b}) {
      c->Service();
      c->SendOutgoingCommands();
    }
    serverTransport->Wait(1);
    server.Update(0);
  };
  a.ConnectToMaster(address, "a");
  b.ConnectToMaster(address, "b");
  ASSERT_TRUE(PumpUntil(step, [&] { return a.isConnectedAndReady() && b.isConnectedAndReady(); }));
  // The order matters: a creates the room and becomes its master, then b joins as actor 2. The
  // RPCs to MasterClient below therefore arrive at ea with sender 2.
  a.CreateRoom("r", RoomOptions{});
  ASSERT_TRUE(PumpUntil(step, [&] { return a.inRoom(); }));
  b.JoinRoom("r");
  ASSERT_TRUE(PumpUntil(step, [&] { return b.inRoom(); }));

  for (int i = 0; i < 50; ++i) b.SendRpc(1, "N", ValueArray{Value(i)}, RpcTarget::MasterClient);
  b.SendTransforms({TransformUpdate{2001, WireVec3{1, 2, 3}, WireQuat{}}});
  ASSERT_TRUE(PumpUntil(step, [&] { return ea.rpcs.size() == 50; }));
  for (int i = 0; i < 50; ++i) ASSERT_EQ(ea.rpcs[i].args.at(0), Value(i)) << "reliable and in order";
  EXPECT_EQ(ea.rpcs[0].sender, 2);

  // The clients learn of the shutdown only through further steps, so pumping goes on until both
  // have dropped. Each must then have seen exactly one disconnect, with the server's cause.
  server.Shutdown();
  ASSERT_TRUE(PumpUntil(step, [&] { return !a.isConnected() && !b.isConnected(); }));
  EXPECT_EQ(ea.disconnects, std::vector<DisconnectCause>{DisconnectCause::DisconnectByServerLogic});
  EXPECT_EQ(eb.disconnects, std::vector<DisconnectCause>{DisconnectCause::DisconnectByServerLogic});
}

TEST(EnetTransport, BadAddressesAndTakenPortsAreErrors) {
  auto client = Make({});
  // Connect returns 0 when it cannot start a connection: here for a missing port, one above 65535
  // and one that is not a number.
  EXPECT_EQ(client->Connect("no-port"), 0u);
  EXPECT_EQ(client->Connect("127.0.0.1:99999"), 0u);
  EXPECT_EQ(client->Connect("127.0.0.1:abc"), 0u);

  EnetTransport::Options so;
  so.bindAddress = "127.0.0.1";
  auto first = Make(so);
  // first stays alive and keeps its socket, so binding the same port again has to fail, and the
  // error has to name the port.
  so.port = first->port();
  std::string error;
  EXPECT_EQ(EnetTransport::Create(so, error), nullptr);
  EXPECT_NE(error.find(std::to_string(so.port)), std::string::npos) << error;
}

// A server core on loopback and one raw ENet connection to it.
struct RawLink {
  // Returns once the client has seen Connected, so tests can send at once. A failure here is only
  // recorded, since ASSERT cannot be used in a constructor.
  RawLink() {
    EnetTransport::Options so;
    so.bindAddress = "127.0.0.1";
    serverTransport = Make(so);
    server = std::make_unique<ServerCore>(*serverTransport, ServerConfig{});
    EnetTransport::Options co;
    co.logger = logger;
    client = Make(co);
    peer = client->Connect("127.0.0.1:" + std::to_string(serverTransport->port()));
    EXPECT_TRUE(PumpUntil([&] { Step(); }, [&] { return connected; }));
  }
  void Step() {
    std::vector<TransportEvent> events;
    client->Wait(1);
    client->Poll(events);
    for (TransportEvent& e : events) {
      if (e.type == TransportEvent::Type::Connected) connected = true;
      if (e.type == TransportEvent::Type::Received) {
        Message m;
        std::string error;
        // Bytes that do not decode are skipped without failing the test. Decoded messages pile up
        // for the life of the link.
        if (Message::Decode(e.bytes, m, error)) received.push_back(std::move(m));
      }
    }
    serverTransport->Wait(1);
    server->Update(0);
  }
  // Looks at everything received so far and ignores the return code, so a refusal counts as an
  // answer, and a second request with the same op would seem answered at once.
  bool Answered(OpCode op) const {
    return std::any_of(received.begin(), received.end(),
                       [op](const Message& m) { return m.kind == MessageKind::Response && m.op() == op; });
  }
  // A failed ASSERT leaves only this function; the calling test runs on.
  void Send(const Message& m) { ASSERT_TRUE(client->Send(peer, m.Encode(), Channel::Reliable)); }

  // Declared before logger, whose sink keeps a reference to this stream.
  std::ostringstream logText;
  std::shared_ptr<spdlog::logger> logger = std::make_shared<spdlog::logger>(
      "enet-test", std::make_shared<spdlog::sinks::ostream_sink_st>(logText));
  std::unique_ptr<EnetTransport> serverTransport;
  // Declared after serverTransport, so it is destroyed first and never outlives the transport it
  // refers to.
  std::unique_ptr<ServerCore> server;
  std::unique_ptr<EnetTransport> client;
  PeerId peer = 0;
  bool connected = false;
  std::vector<Message> received;
};

TEST(EnetTransport, AnOversizedRequestReachesTheServerAndDoesNotStallTheSender) {
  RawLink link;
  link.Send(Message::Request(OpCode::Authenticate).With(ParamKey::AppId, "gridblast").With(ParamKey::UserId, "u"));
  ASSERT_TRUE(PumpUntil([&] { link.Step(); }, [&] { return link.Answered(OpCode::Authenticate); }));
  std::vector<std::uint8_t> oversized(70000, 0);
  oversized[0] = 0x01;  // a request
  // 70000 bytes is well under the 262144 the transport accepts, so the send succeeds and the
  // refusal is left to the server.
  ASSERT_TRUE(link.client->Send(link.peer, oversized, Channel::Reliable));
  link.Send(Message::Request(OpCode::Ping).With(ParamKey::Timestamp, 1.0));
  // Before, ENet dropped the oversized packet at the server and the ping behind it never came.
  ASSERT_TRUE(PumpUntil([&] { link.Step(); }, [&] { return link.Answered(OpCode::Ping); }));
  EXPECT_EQ(link.server->stats().oversize, 1u) << "the server saw and refused it";
}

TEST(EnetTransport, SendFailuresAreReportedCountedAndLogged) {
  RawLink link;
  EXPECT_FALSE(link.client->Send(999, std::vector<std::uint8_t>(10, 1), Channel::Reliable));
  // One byte past the limit of 262144 is refused, while exactly 262144 on the next line is
  // accepted.
  EXPECT_FALSE(link.client->Send(link.peer, std::vector<std::uint8_t>(4 * 64 * 1024 + 1, 1), Channel::Reliable));
  EXPECT_TRUE(link.client->Send(link.peer, std::vector<std::uint8_t>(4 * 64 * 1024, 1), Channel::Reliable));
  EXPECT_EQ(link.client->sendFailures(), 2u);
  const std::string log = link.logText.str();
  EXPECT_NE(log.find("Could not send 10 bytes to connection 999: not connected (send failures so far: 1)"),
            std::string::npos)
      << log;
  // The second failure follows the first within a second, so it is counted but adds no line.
  EXPECT_EQ(log.find("larger than the packet limit"), std::string::npos) << "at most one line a second";
}

TEST(EnetTransport, QueuedBytesCountWhatIsNotYetAcknowledged) {
  RawLink link;
  EXPECT_EQ(link.client->QueuedBytes(link.peer), 0u);
  EXPECT_EQ(link.client->QueuedBytes(12345), 0u);
  link.Send(Message::Request(OpCode::Ping).With(ParamKey::Timestamp, 1.0));
  std::vector<std::uint8_t> bulk(100000, 3);
  ASSERT_TRUE(link.client->Send(link.peer, bulk, Channel::Reliable));
  // No step has run since the sends, so no acknowledgement can have been handled yet. The ping is
  // queued too, hence at least and not equal.
  EXPECT_GE(link.client->QueuedBytes(link.peer), bulk.size());
  ASSERT_TRUE(PumpUntil([&] { link.Step(); }, [&] { return link.client->QueuedBytes(link.peer) == 0; }));
  EXPECT_TRUE(link.Answered(OpCode::Ping));
}

// Beyond the bytes allowed inside ENet, messages wait in the transport: they still count as
// queued, leave in order as acknowledgements make room, and a disconnect follows the last.
TEST(EnetTransport, MessagesBeyondTheBytesInFlightWaitAndLeaveInOrder) {
  EnetTransport::Options ro;
  ro.bindAddress = "127.0.0.1";
  auto receiver = Make(ro);
  EnetTransport::Options so;
  // Room for two of the 30000-byte messages (60000 of 65536) but not a third, so most of the
  // 600000 bytes sent below have to wait.
  so.maxBytesInFlight = 64 * 1024;
  auto sender = Make(so);
  PeerId peer = sender->Connect("127.0.0.1:" + std::to_string(receiver->port()));
  std::vector<TransportEvent> got;
  bool connected = false;
  auto step = [&] {
    std::vector<TransportEvent> events;
    sender->Wait(1);
    sender->Poll(events);
    for (const TransportEvent& e : events) connected = connected || e.type == TransportEvent::Type::Connected;
    sender->Flush();
    receiver->Wait(1);
    // got is never cleared: it gathers the receiver's events over all steps, in order, for the
    // checks at the end.
    receiver->Poll(got);
  };
  ASSERT_TRUE(PumpUntil(step, [&] { return connected; }));

  constexpr int kMessages = 20;
  constexpr std::size_t kSize = 30000;
  for (int i = 0; i < kMessages; ++i) {
    // Each payload is filled with its message's number, so the first byte identifies it on
    // arrival. This works for up to 256 messages.
    std::vector<std::uint8_t> bytes(kSize, static_cast<std::uint8_t>(i));
    ASSERT_TRUE(sender->Send(peer, bytes, i % 3 == 0 ? Channel::Unreliable : Channel::Reliable));
  }
  EXPECT_GE(sender->QueuedBytes(peer), kMessages * kSize) << "waiting messages count as queued";
  // Called while most messages still wait. New sends are refused from here on, but those already
  // accepted must still go out before the close, which carries 77 to the receiver.
  sender->Disconnect(peer, 77);
  EXPECT_FALSE(sender->Send(peer, std::vector<std::uint8_t>(10, 1), Channel::Reliable)) << "closing";

  auto closed = [&] {
    return std::any_of(got.begin(), got.end(),
                       [](const TransportEvent& e) { return e.type == TransportEvent::Type::Disconnected; });
  };
  ASSERT_TRUE(PumpUntil(step, closed));
  std::vector<int> reliable;
  bool closedLast = false;
  for (const TransportEvent& e : got) {
    if (e.type == TransportEvent::Type::Disconnected) {
      EXPECT_EQ(e.data, 77u);
      closedLast = true;
      continue;
    }
    if (e.type != TransportEvent::Type::Received) continue;
    EXPECT_FALSE(closedLast) << "a message came after the disconnect";
    // Also guards the read of bytes[0] below.
    ASSERT_EQ(e.bytes.size(), kSize);
    // Unreliable messages may be lost, so only the 13 reliable ones (1, 2, 4, 5, up to 19) are
    // compared.
    if (e.channel == Channel::Reliable) reliable.push_back(e.bytes[0]);
  }
  std::vector<int> expected;
  for (int i = 0; i < kMessages; ++i)
    if (i % 3 != 0) expected.push_back(i);
  EXPECT_EQ(reliable, expected) << "every reliable message, in order";
}

}  // namespace
}  // namespace gb::test
