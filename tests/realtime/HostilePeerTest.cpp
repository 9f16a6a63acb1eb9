#include <gtest/gtest.h>

#include <spdlog/logger.h>
#include <spdlog/sinks/ostream_sink.h>

#include <functional>
#include <sstream>

#include "realtime/codec/Codec.h"
#include "realtime/server/LogText.h"
#include "tests/realtime/RealtimeWorld.h"

namespace gb::test {
namespace {

// An object array of n nulls: one byte each on the wire, a whole value each in memory.
Value Nulls(std::size_t n) { return Value(ValueArray(n)); }

// Two well-behaved players in a room, the server's log in a string, and a hostile peer that
// speaks raw messages.
class HostilePeer : public ::testing::Test {
 public:
  // The limits are spaced so that each can be reached alone: about eight full messages of 8192
  // bytes use up the 64 KiB per second, long before 100 operations, and a room may hold four times
  // the memory of one player.
  static ServerConfig Limits() {
    ServerConfig c;
    c.maxMessageSize = 8192;
    c.maxOpsPerSecond = 100;
    c.maxBytesPerSecond = 64 * 1024;
    c.maxSendQueueBytes = 32 * 1024;
    c.maxRoomBytes = 256 * 1024;
    c.maxPeerBytes = 64 * 1024;
    return c;
  }
  explicit HostilePeer(ServerConfig config = Limits())
      : log(std::make_shared<spdlog::logger>("test-server",
                                             std::make_shared<spdlog::sinks::ostream_sink_st>(logText))),
        w(config, log) {
    // At info level the server's ordinary messages are kept as well. The pattern prints the bare
    // text without time or level, so a level tag found in the log can only come from the text
    // itself.
    log->set_level(spdlog::level::info);
    log->set_pattern("%v");
  }
  void SetUp() override {
    w.ConnectAndCreate(host, "h", "room");
    w.ConnectAndJoin(guest, "g", "room");
    hostilePeer = hostile.Connect(RealtimeWorld::kServer);
    w.Step(1);
    // Drops what the setup logged, so searches and LogLines cover only the test's own traffic.
    logText.str("");
  }

  void Send(const Message& m) { hostile.Send(hostilePeer, m.Encode(), Channel::Reliable); }
  void Authenticate(const std::string& userId = "x") {
    Send(Message::Request(OpCode::Authenticate).With(ParamKey::AppId, "gridblast").With(ParamKey::UserId, userId));
    w.Step(1);
  }
  void JoinTheRoom() {
    Authenticate();
    Send(Message::Request(OpCode::JoinRoom).With(ParamKey::RoomName, "room"));
    w.Step(2);  // the others have seen the join
  }
  // Everything the hostile peer received since the last call, decoded.
  std::vector<Message> Received() { return DecodeReceived(hostile, closedWith, w.server.config().maxMessageSize); }
  // Return codes of the responses to op among the received messages.
  std::vector<ReturnCode> Answers(OpCode op) {
    std::vector<ReturnCode> codes;
    for (const Message& m : Received())
      if (m.kind == MessageKind::Response && m.op() == op) codes.push_back(m.returnCode);
    return codes;
  }
  // The honest players still talk through the server within the usual frames.
  void ExpectOthersServed() {
    std::size_t before = host.events.rpcs.size();
    guest.client.SendRpc(2001, "Ping", {}, RpcTarget::MasterClient);
    w.Step(2);
    ASSERT_EQ(host.events.rpcs.size(), before + 1) << "the server stopped serving";
    EXPECT_TRUE(host.client.inRoom());
    EXPECT_TRUE(guest.client.inRoom());
  }
  std::size_t LogLines() const {
    std::string text = logText.str();
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  }

  // Order matters from here on: the logger's sink writes into logText, and w is given the logger,
  // so each must be built before the next and outlive it.
  std::ostringstream logText;
  std::shared_ptr<spdlog::logger> log;
  RealtimeWorld w;
  TestClient& host = w.AddClient();
  TestClient& guest = w.AddClient();
  InMemoryTransport hostile{w.network};
  PeerId hostilePeer = 0;
  // Zero means no disconnect has been seen by a drain so far.
  std::uint32_t closedWith = 0;
};

// Requests with parameters of the wrong type or past a limit are refused and change nothing,
// whatever the operation would have done with a default.
struct RefusedAttack {
  const char* name;
  bool inRoom;  // the hostile peer first joins the honest players' room
  Message request;
  ReturnCode refusal;
  // Checks that nothing happened.
  std::function<void(HostilePeer&)> unchanged;
};

void PrintTo(const RefusedAttack& a, std::ostream* os) { *os << a.name; }

class Refused : public HostilePeer, public ::testing::WithParamInterface<RefusedAttack> {};

TEST_P(Refused, AreAnsweredAndChangeNothing) {
  const RefusedAttack& attack = GetParam();
  if (attack.inRoom) JoinTheRoom(); else Authenticate();
  Received();
  host.events.Clear();
  Send(attack.request);
  w.Step(2);
  EXPECT_EQ(Answers(attack.request.op()), std::vector<ReturnCode>{attack.refusal});
  attack.unchanged(*this);
  ExpectOthersServed();
}

Message Req(OpCode op) { return Message::Request(op); }

// A write of one key more than a room or a player holds (256): named prefix + number, each
// holding value.
Table KeysPastTheLimit(const std::string& prefix, const Value& value) {
  Table t;
  for (int i = 0; i <= 256; ++i) t.Set(prefix + std::to_string(i), value);
  return t;
}

INSTANTIATE_TEST_SUITE_P(
    Attacks, Refused,
    ::testing::Values(
        RefusedAttack{"password_not_a_string", false,
                      Req(OpCode::CreateRoom).With(ParamKey::RoomName, "open").With(ParamKey::Password, std::int32_t{1}),
                      ReturnCode::InvalidParameters,
                      [](HostilePeer& t) { EXPECT_EQ(t.w.server.roomCount(), 1u); }},
        RefusedAttack{"expected_properties_not_a_table", false,
                      Req(OpCode::JoinRandomRoom).With(ParamKey::ExpectedProperties, "anything"),
                      ReturnCode::InvalidParameters,
                      [](HostilePeer& t) { EXPECT_EQ(t.host.client.room()->players.size(), 2u); }},
        RefusedAttack{"max_players_int16", false,
                      Req(OpCode::JoinRandomRoom).With(ParamKey::MaxPlayers, std::int16_t{2}),
                      ReturnCode::InvalidParameters,
                      [](HostilePeer& t) { EXPECT_EQ(t.host.client.room()->players.size(), 2u); }},
        RefusedAttack{"target_actor_not_int32", true,
                      Req(OpCode::SetProperties)
                          .With(ParamKey::TargetActor, std::int16_t{3})
                          .With(ParamKey::Properties, Table{{"k", Value(1)}}),
                      ReturnCode::InvalidParameters,
                      [](HostilePeer& t) {
                        EXPECT_FALSE(t.host.client.room()->properties.Contains("k"));
                        EXPECT_TRUE(t.host.events.roomChanges.empty());
                      }},
        RefusedAttack{"receivers_not_a_byte", true,
                      Req(OpCode::RaiseEvent)
                          .With(ParamKey::EventCode, std::uint8_t{1})
                          .With(ParamKey::Receivers, std::int32_t{1}),
                      ReturnCode::InvalidParameters,
                      [](HostilePeer& t) { EXPECT_TRUE(t.host.events.log.empty()); }},
        RefusedAttack{"view_ids_not_int32_array", true,
                      Req(OpCode::Instantiate)
                          .With(ParamKey::Template, "Bomb")
                          .With(ParamKey::ViewIds, ValueArray{Value(3001)}),
                      ReturnCode::InvalidParameters,
                      [](HostilePeer& t) { EXPECT_TRUE(t.host.events.created.empty()); }},
        RefusedAttack{"missing_required_method", true,
                      Req(OpCode::Rpc).With(ParamKey::ViewId, std::int32_t{1}),
                      ReturnCode::InvalidParameters,
                      [](HostilePeer& t) { EXPECT_TRUE(t.host.events.rpcs.empty()); }},
        RefusedAttack{"room_write_naming_more_keys_than_a_room_holds", true,
                      Req(OpCode::SetProperties)
                          .With(ParamKey::TargetActor, std::int32_t{0})
                          .With(ParamKey::Properties, KeysPastTheLimit("k", Value(1))),
                      ReturnCode::LimitReached,
                      [](HostilePeer& t) {
                        EXPECT_FALSE(t.host.client.room()->properties.Contains("k0"));
                        EXPECT_TRUE(t.host.events.roomChanges.empty());
                      }},
        RefusedAttack{"player_write_naming_more_keys_than_a_player_holds", true,
                      Req(OpCode::SetProperties)
                          .With(ParamKey::TargetActor, std::int32_t{3})
                          .With(ParamKey::Properties, KeysPastTheLimit("n", Value())),
                      ReturnCode::LimitReached,
                      [](HostilePeer& t) { EXPECT_TRUE(t.host.events.log.empty()); }},
        RefusedAttack{"write_past_the_key_limit_outside_a_room", false,
                      Req(OpCode::SetProperties)
                          .With(ParamKey::TargetActor, std::int32_t{0})
                          .With(ParamKey::Properties, KeysPastTheLimit("k", Value(1))),
                      ReturnCode::NotAllowedInCurrentState,
                      [](HostilePeer& t) { EXPECT_TRUE(t.host.events.roomChanges.empty()); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The peer creates the room itself, so it is the master and its writes are refused for their type,
// not for lack of rights.
TEST_F(HostilePeer, MasterWritingANonStringPasswordKeepsThePassword) {
  Authenticate();
  Send(Req(OpCode::CreateRoom).With(ParamKey::RoomName, "locked").With(ParamKey::Password, "s3cret"));
  w.Step(1);
  // Null matters most here: for an ordinary property it removes the key, so accepting it would
  // unlock the room.
  for (const Value& bad : {Value(std::int32_t{0}), Value(false), Value()}) {
    Received();
    Send(Req(OpCode::SetProperties).With(ParamKey::TargetActor, std::int32_t{0})
             .With(ParamKey::Properties, Table{{"RP", bad}}));
    w.Step(1);
    EXPECT_EQ(Answers(OpCode::SetProperties), std::vector<ReturnCode>{ReturnCode::InvalidParameters})
        << bad.ToString();
  }
  // An honest client that gives no password proves the lock still works, which the error codes
  // alone do not show.
  TestClient& other = w.AddClient();
  w.Connect(other, "o");
  other.client.JoinRoom("locked");
  w.Step(3);
  EXPECT_TRUE(other.events.Saw("JoinRoomFailed:InvalidPassword"));
}

// A joiner gets the room's state from the encoding made after the last change, however often
// peers join and leave.
TEST_F(HostilePeer, JoinsReuseTheEncodedRoomState) {
  // 40 values of 100 characters are about 4 KB, large enough to matter and still within one
  // message.
  Table big;
  for (int i = 0; i < 40; ++i) big.Set("k" + std::to_string(i), Value(std::string(100, 'v')));
  host.client.SetRoomProperties(big);
  w.Step(2);
  Authenticate();
  // Read after the properties have settled: the first join may encode the state once, and the
  // other 29 must reuse it.
  std::uint64_t before = w.server.stats().roomStateEncodes;
  int joins = 0;
  for (int i = 0; i < 30; ++i) {
    // Join and leave make 60 requests in 30 frames, half a second, which stays below the operation
    // limit.
    Send(Req(OpCode::JoinRoom).With(ParamKey::RoomName, "room"));
    Send(Req(OpCode::LeaveRoom));
    w.Step(1);
    for (const Message& m : Received())
      if (m.kind == MessageKind::Response && m.op() == OpCode::JoinRoom && m.returnCode == ReturnCode::Ok) {
        ++joins;
        // ASSERT rather than EXPECT, because the next line dereferences the pointer.
        ASSERT_NE(m.params.GetPtr<Table>(ParamKey::RoomProperties), nullptr);
        EXPECT_EQ(*m.params.GetPtr<Table>(ParamKey::RoomProperties), host.client.room()->properties);
      }
  }
  EXPECT_EQ(joins, 30);
  EXPECT_LE(w.server.stats().roomStateEncodes, before + 1) << "each join encoded the room again";

  // A change must discard the stored encoding; a stale one would still show k0 as 100 letters v.
  host.client.SetRoomProperties(Table{{"k0", Value("changed")}});
  w.Step(2);
  // Possible because the loop ended with a leave, so the peer is outside the room again.
  Send(Req(OpCode::JoinRoom).With(ParamKey::RoomName, "room"));
  w.Step(1);
  for (const Message& m : Received())
    if (m.kind == MessageKind::Response && m.op() == OpCode::JoinRoom) {
      EXPECT_EQ(*m.params.GetPtr<Table>(ParamKey::RoomProperties)->Find("k0"), Value("changed"));
    }
  ExpectOthersServed();
}

// Limits count what values take in memory: nulls cost a value each though they are one byte
// on the wire.
TEST_F(HostilePeer, StoredStateIsBoundedByItsMemory) {
  JoinTheRoom();
  Received();
  // 6,000 nulls: 6 KB on the wire, several times the player's 64 KiB in memory.
  Send(Req(OpCode::SetProperties).With(ParamKey::TargetActor, std::int32_t{3})
           .With(ParamKey::Properties, Table{{"n", Nulls(6000)}}));
  // The same bytes as a string fit.
  Send(Req(OpCode::SetProperties).With(ParamKey::TargetActor, std::int32_t{3})
           .With(ParamKey::Properties, Table{{"s", Value(std::string(6000, 's'))}}));
  // Both requests are handled in one step and answered in order, so the refused write does not
  // stand in the way of the smaller one after it.
  w.Step(1);
  EXPECT_EQ(Answers(OpCode::SetProperties), (std::vector<ReturnCode>{ReturnCode::LimitReached, ReturnCode::Ok}));

  // Room properties: many writes of nulls under new keys stop at the room's memory limit.
  std::size_t refused = 0;
  // New keys make the writes add up instead of replacing each other. They send about 40 KB after
  // the 12 KB above, within the 64 KiB per second, so refusals come from the memory limit and not
  // from the byte budget.
  for (int i = 0; i < 40; ++i) {
    Send(Req(OpCode::SetProperties).With(ParamKey::TargetActor, std::int32_t{0})
             .With(ParamKey::Properties, Table{{"r" + std::to_string(i), Nulls(1000)}}));
    w.Step(1);
    for (ReturnCode rc : Answers(OpCode::SetProperties)) refused += rc == ReturnCode::LimitReached;
  }
  // No exact number, since it depends on how much memory a Value takes on the platform.
  EXPECT_GT(refused, 0u);
  EXPECT_LE(w.server.roomStateBytes(), w.server.config().maxRoomBytes);
  // A joiner into a full room is refused before anything changes.
  TestClient& late = w.AddClient();
  // Only connects and logs in; the join that follows is the step to be refused.
  w.Connect(late, "late");
  late.client.JoinRoom("room");
  w.Step(3);
  EXPECT_FALSE(late.client.inRoom());
  // Host, guest and the hostile peer; the late client was not added.
  EXPECT_EQ(host.client.room()->players.size(), 3u);
  ExpectOthersServed();
}

TEST_F(HostilePeer, AJoinResultThatWouldNotFitIsRefusedBeforeTheJoin) {
  // Properties near the room's share of a message, and players' properties on top.
  host.client.SetRoomProperties(Table{{"big", Value(std::string(6500, 'b'))}});
  // With the joiner's 900 bytes the strings come to 6500 + 800 + 900 = 8200, past the 8192 of a
  // message before any framing. Without the joiner they are 7300, so it is the join that tips the
  // balance.
  host.client.SetPlayerProperties(1, Table{{"p", Value(std::string(800, 'p'))}});
  w.Step(2);
  Authenticate();
  Received();
  Send(Req(OpCode::JoinRoom).With(ParamKey::RoomName, "room")
           .With(ParamKey::PlayerProperties, Table{{"q", Value(std::string(900, 'q'))}}));
  w.Step(2);
  EXPECT_EQ(Answers(OpCode::JoinRoom), std::vector<ReturnCode>{ReturnCode::LimitReached});
  // The host's view must not change at all, which shows that the size is checked before the actor
  // is added and announced.
  EXPECT_EQ(host.client.room()->players.size(), 2u) << "no ghost actor";
  EXPECT_FALSE(host.events.Saw("Entered:3"));
  // Room properties that would leave no room for the players are refused.
  host.client.SetRoomProperties(Table{{"more", Value(std::string(1500, 'm'))}});
  // 6500 + 1500 = 8000 bytes would still fit a message of 8192, but would leave under 200 bytes
  // for the players, so the room's share has to be smaller than the whole.
  w.Step(2);
  EXPECT_TRUE(host.events.Saw("OperationFailed:SetProperties:LimitReached"));
  ExpectOthersServed();
}

TEST_F(HostilePeer, ARelayThatWouldPassTheLimitIsRefusedToItsSender) {
  JoinTheRoom();
  Received();
  // A request just under the limit whose event (with the Sender added) would pass it.
  Message request = Req(OpCode::RaiseEvent).With(ParamKey::EventCode, std::uint8_t{1})
                        .With(ParamKey::Receivers, std::uint8_t{1});
  // Measured without Data, to work out how many bytes of Data fill the message exactly. The 4
  // subtracted below covers what the parameter adds around its contents, and the assertion on the
  // total confirms it.
  std::size_t size = request.Encode().size();
  request.With(ParamKey::Data, ByteArray(w.server.config().maxMessageSize - size - 4));
  ASSERT_EQ(request.Encode().size(), w.server.config().maxMessageSize);
  // The host has recorded the peer's join, which would spoil the check for an empty log.
  host.events.Clear();
  Send(request);
  w.Step(2);
  EXPECT_EQ(Answers(OpCode::RaiseEvent), std::vector<ReturnCode>{ReturnCode::LimitReached});
  EXPECT_TRUE(host.events.log.empty());
  EXPECT_EQ(w.server.stats().sendFailures, 0u) << "refused, not dropped";
  ExpectOthersServed();
}

TEST_F(HostilePeer, RoomListsAreChunkedByTheirSize) {
  // Three rooms whose lobby entries take most of a message each.
  std::vector<std::unique_ptr<TestClient>> owners;
  for (int i = 0; i < 3; ++i) {
    TestClient& c = w.AddClient();
    RoomOptions o;
    // Naming the key here puts its 3000 bytes into the room's lobby entry. Three such entries are
    // 9000 bytes and cannot share one message of 8192.
    o.lobbyKeys = {"L"};
    o.customProperties = Table{{"L", Value(std::string(3000, 'l'))}};
    w.ConnectAndCreate(c, "o" + std::to_string(i), "big" + std::to_string(i), o);
  }
  TestClient& browser = w.AddClient();
  w.Connect(browser, "browser");
  browser.client.JoinLobby();
  w.Step(3);
  // The three large rooms and the fixture's own.
  EXPECT_EQ(browser.client.roomList().size(), 4u);
  // A list sent as one oversized message would be counted here.
  EXPECT_EQ(w.server.stats().sendFailures, 0u);
}

TEST_F(HostilePeer, SendFailuresAreCountedAndLogged) {
  // No relayed call with a 100-character argument fits into 16 bytes, so the server's sends to the
  // host fail while the guest's requests still arrive.
  w.serverTransport.SetMaxSendSize(16);
  guest.client.SendRpc(2001, "Lost", ValueArray{Value(std::string(100, 'x'))}, RpcTarget::MasterClient);
  w.Step(2);
  EXPECT_GE(w.server.stats().sendFailures, 1u);
  EXPECT_NE(logText.str().find("Send to peer"), std::string::npos) << logText.str();
  // Many failures add a bounded number of lines.
  for (int i = 0; i < 50; ++i) guest.client.SendRpc(2001, "Lost", ValueArray{Value(std::string(100, 'x'))}, RpcTarget::MasterClient);
  w.Step(1);
  // The first failure and the 50 from the loop, which stays under the limit of 100 operations. The
  // counter includes them all, while the log may grow by only a few lines.
  EXPECT_GE(w.server.stats().sendFailures, 51u);
  EXPECT_LE(LogLines(), 12u) << logText.str();
}

TEST_F(HostilePeer, OversizedRequestsAreRefusedThenTheConnectionCloses) {
  JoinTheRoom();
  Received();
  // 9000 bytes of data exceed the limit of 8192. The same message is sent twice, because the first
  // is only answered and the second costs the connection.
  Message big = Req(OpCode::RaiseEvent).With(ParamKey::EventCode, std::uint8_t{1})
                    .With(ParamKey::Data, ByteArray(9000));
  Send(big);
  w.Step(1);
  EXPECT_EQ(Answers(OpCode::RaiseEvent), std::vector<ReturnCode>{ReturnCode::LimitReached});
  EXPECT_EQ(w.server.stats().oversize, 1u);
  // Meaningful only after the drain in Answers, which would have recorded a disconnect.
  EXPECT_EQ(closedWith, 0u);
  Send(big);
  w.Step(2);
  // Called for its side effect: it stores the disconnect cause in closedWith.
  Received();
  EXPECT_EQ(closedWith, static_cast<std::uint32_t>(DisconnectCause::MessageTooLarge));
  EXPECT_EQ(w.server.stats().oversizeKicks, 1u);
  EXPECT_TRUE(host.events.Saw("Left:3"));
  EXPECT_LE(LogLines(), 6u) << logText.str();
  ExpectOthersServed();
}

TEST_F(HostilePeer, ASlowReaderIsClosedWhenItsQueuePassesTheLimit) {
  JoinTheRoom();
  Received();
  // With one byte read per frame, practically everything sent to this peer stays in the server's
  // queue.
  hostile.SetReadLimit(hostilePeer, 1);
  // The host relays to everyone; the hostile peer reads a byte per frame.
  for (int i = 0; i < 30; ++i) {
    // 22 calls of 1500 bytes make 33,000 and pass the 32,768 of the queue limit, so 30 are enough.
    // Their 45,000 bytes stay under the host's own budget per second.
    host.client.SendRpc(1001, "Bulk", ValueArray{Value(ByteArray(1500))}, RpcTarget::All);
    w.Step(1);
    // The hostile peer connected third. The queue may pass the limit by the message that crosses
    // it, hence the extra 8192.
    EXPECT_LE(w.serverTransport.QueuedBytes(3), w.server.config().maxSendQueueBytes + 8192);
  }
  w.Step(1);
  EXPECT_EQ(w.server.stats().sendQueueKicks, 1u);
  EXPECT_TRUE(host.events.Saw("Left:3"));
  EXPECT_EQ(guest.events.rpcs.size(), 30u) << "the others got every message";
  // Lifted so that the peer can read through to the disconnect event.
  hostile.SetReadLimit(hostilePeer, InMemoryTransport::kUnlimited);
  Received();
  EXPECT_EQ(closedWith, static_cast<std::uint32_t>(DisconnectCause::SendQueueFull));
  ExpectOthersServed();
}

TEST_F(HostilePeer, BytesPerSecondAreBudgetedLikeOperations) {
  JoinTheRoom();
  Received();
  // Each request is under the message limit and far under the operation limit; they go to
  // an actor that is not there.
  for (int i = 0; i < 12; ++i)
    Send(Req(OpCode::RaiseEvent).With(ParamKey::EventCode, std::uint8_t{1})
             .With(ParamKey::Receivers, std::uint8_t{3}).With(ParamKey::TargetActor, std::int32_t{99})
             .With(ParamKey::Data, ByteArray(8000)));
  // Twelve requests carry 96,000 bytes. Eight would be 64,000 and fit into the 65,536 per second;
  // the ninth goes over, with far fewer than 100 operations used.
  w.Step(2);
  Received();
  EXPECT_EQ(closedWith, static_cast<std::uint32_t>(DisconnectCause::DisconnectByOperationLimit));
  EXPECT_EQ(w.server.stats().operationLimitKicks, 1u);
  EXPECT_TRUE(host.events.Saw("Left:3"));
  ExpectOthersServed();
}

TEST_F(HostilePeer, NullKeysThatChangeNothingSendNothing) {
  Table many;
  for (int i = 0; i < 200; ++i) many.Set("k" + std::to_string(i), Value(i));
  host.client.SetRoomProperties(many);
  w.Step(2);
  JoinTheRoom();
  Received();
  host.events.Clear();
  // As many absent keys as a room holds, on top of the 200 it has.
  Table nulls;
  for (std::size_t i = 0; i < w.server.config().maxPropertyKeys; ++i) nulls.Set("n" + std::to_string(i), Value());
  Send(Req(OpCode::SetProperties).With(ParamKey::TargetActor, std::int32_t{0}).With(ParamKey::Properties, nulls));
  w.Step(2);
  EXPECT_EQ(Answers(OpCode::SetProperties), std::vector<ReturnCode>{ReturnCode::Ok});
  EXPECT_TRUE(host.events.roomChanges.empty());
  EXPECT_TRUE(host.events.log.empty());
  EXPECT_EQ(host.client.room()->properties.size(), 200u);
}

// A write naming more keys than a room holds is refused from its table's header: its entries
// are never read, so even a repeated key, which would make it malformed, goes unseen.
TEST_F(HostilePeer, AWriteNamingMoreKeysThanTheLimitIsRefusedBeforeItsKeysAreRead) {
  JoinTheRoom();
  Received();
  Table repeated;
  for (int i = 0; i <= 256; ++i) repeated.AppendUnchecked("same", Value());
  Send(Req(OpCode::SetProperties).With(ParamKey::TargetActor, std::int32_t{0}).With(ParamKey::Properties, repeated));
  w.Step(2);
  std::vector<Message> answers = Received();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].returnCode, ReturnCode::LimitReached);
  EXPECT_EQ(answers[0].debugMessage,
            "A write of 257 properties names more than the 256 keys a room or a player holds");
  EXPECT_EQ(w.server.stats().malformed, 0u);
  // The same repeated key within the limit is read, and malformed.
  repeated = Table();
  for (int i = 0; i < 256; ++i) repeated.AppendUnchecked("same", Value());
  Send(Req(OpCode::SetProperties).With(ParamKey::TargetActor, std::int32_t{0}).With(ParamKey::Properties, repeated));
  w.Step(2);
  EXPECT_TRUE(Received().empty());
  EXPECT_EQ(w.server.stats().malformed, 1u);
  ExpectOthersServed();
}

TEST_F(HostilePeer, PeerStringsAreEscapedInTheLogAndLongOnesRefused) {
  // Holds a newline that would begin a forged entry, quotes, and an escape sequence that clears a
  // terminal.
  std::string forged = "u\n[info] Room \"admin\" created\x1b[2J";
  Authenticate(forged);
  Send(Req(OpCode::CreateRoom).With(ParamKey::RoomName, "r\r\nfake"));
  w.Step(1);
  std::string text = logText.str();
  EXPECT_EQ(text.find("\x1b"), std::string::npos);
  EXPECT_EQ(text.find("\n[info]"), std::string::npos) << text;
  // The two checks above would also pass if the id were not logged at all, so this one looks for
  // its escaped form.
  EXPECT_NE(text.find("u\\n[info]"), std::string::npos) << text;

  // Names past their limits are refused at the door.
  InMemoryTransport other{w.network};
  // A second connection that has not logged in yet, so that user ids can be tried on it: first one
  // that is refused, then an accepted one.
  PeerId id = other.Connect(RealtimeWorld::kServer);
  w.Step(1);
  Received();
  for (const auto& m : {Req(OpCode::CreateRoom).With(ParamKey::RoomName, std::string(129, 'r')),
                        Req(OpCode::JoinRoom).With(ParamKey::RoomName, "room").With(ParamKey::Nickname, std::string(129, 'n'))}) {
    Send(m);
    w.Step(1);
    EXPECT_EQ(Answers(m.op()), std::vector<ReturnCode>{ReturnCode::InvalidParameters});
  }
  other.Send(id, Req(OpCode::Authenticate).With(ParamKey::AppId, "gridblast")
                     .With(ParamKey::UserId, std::string(5000, 'u')).Encode(), Channel::Reliable);
  w.Step(1);
  std::vector<TransportEvent> events;
  other.Poll(events);
  ASSERT_FALSE(events.empty());
  Message answer;
  std::string error;
  // The last event is the reply to the login; the connection's own events may come before it.
  ASSERT_TRUE(Message::Decode(events.back().bytes, answer, error)) << error;
  EXPECT_EQ(answer.returnCode, ReturnCode::InvalidParameters);
  EXPECT_EQ(logText.str().find(std::string(100, 'u')), std::string::npos);
  // An accepted long user id is cut in the log.
  other.Send(id, Req(OpCode::Authenticate).With(ParamKey::AppId, "gridblast")
                     .With(ParamKey::UserId, std::string(100, 'w')).Encode(), Channel::Reliable);
  w.Step(1);
  // LogText keeps 64 characters, so the 65th w must not appear.
  EXPECT_NE(logText.str().find(std::string(64, 'w') + "..."), std::string::npos) << logText.str();
  EXPECT_EQ(logText.str().find(std::string(65, 'w')), std::string::npos);
  // The fixture's room and the one with line breaks in its name; the refused request added none.
  EXPECT_EQ(w.server.roomCount(), 2u);
}

TEST_F(HostilePeer, UnauthenticatedConnectionsAreClosedAfterTheDeadline) {
  InMemoryTransport late{w.network};
  w.Step(60 * 5);
  PeerId lateId = late.Connect(RealtimeWorld::kServer);
  // One peer is closed and the other spared, so the time runs from each connection's own start and
  // the deadline lies between 6 and 11 seconds.
  w.Step(60 * 6);  // the hostile peer has been idle 11 s, the late one 6 s
  Received();
  EXPECT_EQ(closedWith, static_cast<std::uint32_t>(DisconnectCause::AuthenticationTimeout));
  EXPECT_EQ(w.server.stats().authenticationTimeouts, 1u);
  late.Send(lateId, Req(OpCode::Authenticate).With(ParamKey::AppId, "gridblast").Encode(), Channel::Reliable);
  // Brings the late peer to 16 seconds, past the age at which the idle one was closed, so only its
  // login can have kept it.
  w.Step(60 * 10);
  EXPECT_EQ(w.server.stats().authenticationTimeouts, 1u) << "an authenticated peer stays";
  // Host, guest and the late peer; the idle one is gone.
  EXPECT_EQ(w.server.peerCount(), 3u);
  ExpectOthersServed();
}

// Control characters turn into visible escapes, and quotes and backslashes get a backslash. The
// last case shows the cut: of 70 characters 64 remain, followed by the original length.
TEST(LogText, EscapesAndCuts) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain", "plain"},
      {"a\nb\r\t", "a\\nb\\r\\t"},
      {"\x1b[31m", "\\x1b[31m"},
      {"q\"\\", "q\\\"\\\\"},
      {std::string(70, 'x'), std::string(64, 'x') + "...(70 bytes)"},
  };
  for (const Case& c : cases) EXPECT_EQ(LogText(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace gb::test
