// Decoding hostile shapes: what a message of a given size can make the decoder allocate.
// This binary counts every allocation through its own operator new, so the figures are the
// bytes actually requested, not estimates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <new>

#include "realtime/codec/Codec.h"
#include "realtime/protocol/Message.h"
#include "realtime/server/ServerCore.h"
#include "realtime/transport/InMemoryTransport.h"

namespace {

// Bytes requested and not yet freed, and the most there were since the last mark.
std::size_t gLiveBytes = 0;
std::size_t gPeakBytes = 0;
constexpr std::size_t kHeader = 16;  // keeps the block's size; a multiple of max_align_t

void* Allocate(std::size_t n) {
  void* block = std::malloc(n + kHeader);
  if (!block) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = n;
  gLiveBytes += n;
  gPeakBytes = std::max(gPeakBytes, gLiveBytes);
  return static_cast<char*>(block) + kHeader;
}

void Release(void* p) noexcept {
  if (!p) return;
  char* block = static_cast<char*>(p) - kHeader;
  gLiveBytes -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}

}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

namespace gb {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The bound the protocol documents: a value of n wire bytes takes at most n Values of memory,
// plus a little for the decoder's own text when it refuses.
std::size_t Bound(std::size_t wireBytes) { return sizeof(Value) * wireBytes + 1024; }

// Heap bytes requested while f runs, at their peak, above what was live before.
std::size_t PeakDuring(const std::function<void()>& f) {
  std::size_t before = gLiveBytes;
  gPeakBytes = before;
  f();
  return gPeakBytes - before;
}

// A distinct short key for each i: one printable character, then two, then three.
std::string ShortKey(std::size_t i) {
  std::string key;
  do {
    key += static_cast<char>('!' + i % 94);
    i /= 94;
  } while (i > 0);
  return key;
}

ValueArray Repeat(std::size_t n, const Value& v) { return ValueArray(n, v); }

Value TableOfNulls(std::size_t n, std::size_t firstKey = 0) {
  Table t;
  for (std::size_t i = 0; i < n; ++i) t.AppendUnchecked(ShortKey(firstKey + i), Value());
  return Value(std::move(t));
}

// A chain of depth single-entry tables around a null.
Value TableChain(int depth) {
  Value v;
  for (int i = 0; i < depth; ++i) v = Value(Table{{"", std::move(v)}});
  return v;
}

// Each level: many nulls and the next level, down to the depth limit.
Value DeepAndWide(int depth, std::size_t width) {
  Value v;
  for (int i = 0; i < depth; ++i) {
    ValueArray level = Repeat(width, Value());
    level.push_back(std::move(v));
    v = Value(std::move(level));
  }
  return v;
}

struct Shape {
  const char* name;
  std::function<Value()> make;
};
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

// Shapes that cost the most memory per wire byte, each about as large as one message.
const Shape kWorstShapes[] = {
    {"nulls", [] { return Value(Repeat(65000, Value())); }},
    {"empty_arrays", [] { return Value(Repeat(32000, Value(ValueArray{}))); }},
    {"empty_tables", [] { return Value(Repeat(32000, Value(Table{}))); }},
    {"empty_int32_arrays", [] { return Value(Repeat(32000, Value(Int32Array{}))); }},
    {"arrays_of_one_null", [] { return Value(Repeat(21000, Value(ValueArray{Value()}))); }},
    {"empty_strings", [] { return Value(Repeat(32000, Value(""))); }},
    {"heap_strings", [] { return Value(Repeat(3600, Value(std::string(16, 's')))); }},
    {"empty_customs", [] { return Value(Repeat(21000, Value(CustomValue{0, {}}))); }},
    {"one_byte_customs", [] { return Value(Repeat(16000, Value(CustomValue{0, {7}}))); }},
    {"one_byte_arrays", [] { return Value(Repeat(21000, Value(ByteArray{7}))); }},
    {"null_keys", [] { return TableOfNulls(14000); }},
    {"tables_just_indexed",
     [] {
       ValueArray a;
       for (int i = 0; i < 2200; ++i) a.push_back(TableOfNulls(Table::kIndexedFrom));
       return Value(std::move(a));
     }},
    {"table_chains", [] { return Value(Repeat(1400, TableChain(15))); }},
    {"deep_and_wide", [] { return DeepAndWide(16, 4000); }},
};

class WorstShape : public ::testing::TestWithParam<Shape> {};

TEST_P(WorstShape, DecodesWithinTheBoundAndCostsWhatItAllocated) {
  Bytes wire = Codec::Encode(GetParam().make());
  ASSERT_LE(wire.size(), 65536u) << "each shape fits one message";
  ASSERT_GE(wire.size(), 60000u) << "each shape is about as large as one message";
  Value out;
  std::string error;
  std::size_t liveBefore = gLiveBytes;
  std::size_t peak = PeakDuring([&] { ASSERT_TRUE(Codec::Decode(wire, out, error)) << error; });
  std::size_t kept = gLiveBytes - liveBefore;

  EXPECT_LE(out.MemoryCost(), Bound(wire.size()))
      << out.MemoryCost() << " bytes for " << wire.size() << " on the wire";
  EXPECT_LE(peak, Bound(wire.size())) << "peak while decoding";
  EXPECT_EQ(out.MemoryCost(), sizeof(Value) + kept) << "the cost is exactly the heap it holds";
}

INSTANTIATE_TEST_SUITE_P(Shapes, WorstShape, ::testing::ValuesIn(kWorstShapes),
                         [](const auto& info) { return std::string(info.param.name); });

// The worst shape costs exactly one Value per wire byte: the bound is tight, not loose.
TEST(WorstShape, NullsReachTheBound) {
  Bytes wire = Codec::Encode(Value(Repeat(65000, Value())));
  Value out;
  std::string error;
  ASSERT_TRUE(Codec::Decode(wire, out, error)) << error;
  EXPECT_GE(out.MemoryCost(), sizeof(Value) * (wire.size() - 4));
}

TEST(MemoryCost, FollowsChangesAfterDecoding) {
  // Growth by push_back leaves spare capacity, which is memory too.
  ValueArray a;
  std::size_t before = gLiveBytes;
  for (int i = 0; i < 100; ++i) a.push_back(Value(std::string(40, 'x')));
  Value v(std::move(a));
  EXPECT_EQ(v.MemoryCost(), sizeof(Value) + gLiveBytes - before);

  before = gLiveBytes;
  Table t;
  for (int i = 0; i < 300; ++i) t.Set("key" + std::to_string(i) + std::string(20, 'k'), Value(ByteArray(i)));
  for (int i = 0; i < 300; i += 3) t.Erase("key" + std::to_string(i) + std::string(20, 'k'));
  Value table(std::move(t));
  EXPECT_EQ(table.MemoryCost(), sizeof(Value) + gLiveBytes - before);
}

// Counts that cannot all be true: each container claims the bytes its parent already counted
// on for its own entries. Every one is refused before storage for the claim is reserved.
Bytes VarUint(std::uint32_t v) {
  Bytes b;
  Writer(b).VarUint(v);
  return b;
}

Bytes NestedClaims(std::uint8_t tag, std::size_t size) {
  Bytes b;
  for (int level = 0; level < 16; ++level) {
    b.push_back(tag);
    std::size_t left = size - b.size() - 3;
    Bytes count = VarUint(static_cast<std::uint32_t>(tag == 13 ? left / 3 : left));
    b.insert(b.end(), count.begin(), count.end());
    if (tag == 13) b.push_back(0);  // an empty key before the next level
  }
  b.resize(size, 0);
  return b;
}

Bytes SiblingClaims(std::size_t size) {
  // An array of arrays, each claiming everything left.
  Bytes b{12};
  Bytes outer = VarUint(static_cast<std::uint32_t>(size / 4));
  b.insert(b.end(), outer.begin(), outer.end());
  while (b.size() + 4 < size) {
    b.push_back(12);
    Bytes count = VarUint(static_cast<std::uint32_t>(size - b.size() - 3));
    b.insert(b.end(), count.begin(), count.end());
  }
  b.resize(size, 0);
  return b;
}

struct Claim {
  const char* name;
  Bytes bytes;
};
void PrintTo(const Claim& c, std::ostream* os) { *os << c.name << ", " << c.bytes.size() << " bytes"; }

class ImpossibleCounts : public ::testing::TestWithParam<Claim> {};

TEST_P(ImpossibleCounts, AreRefusedBeforeAnythingIsReserved) {
  const Bytes& wire = GetParam().bytes;
  Value out;
  std::string error;
  bool decoded = true;
  std::size_t peak = PeakDuring([&] { decoded = Codec::Decode(wire, out, error); });
  EXPECT_FALSE(decoded);
  EXPECT_NE(error.find("cannot fit"), std::string::npos) << error;
  // Only the outermost claim, which could have been true, was reserved.
  EXPECT_LE(peak, Bound(wire.size())) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImpossibleCounts,
    ::testing::Values(Claim{"nested_arrays", NestedClaims(12, 65000)},
                      Claim{"nested_tables", NestedClaims(13, 65000)},
                      Claim{"sibling_arrays", SiblingClaims(65000)},
                      // A string eats the bytes owed to its siblings; the array after it
                      // claims 2^31 entries of what is left.
                      Claim{"string_eats_siblings", [] {
                              Bytes b{12, 100, 9};
                              Bytes n = VarUint(1000);
                              b.insert(b.end(), n.begin(), n.end());
                              b.resize(b.size() + 1000, 'a');
                              b.push_back(12);
                              n = VarUint(0x7FFFFFFF);
                              b.insert(b.end(), n.begin(), n.end());
                              b.resize(b.size() + 10, 0);
                              return b;
                            }()}),
    [](const auto& info) { return std::string(info.param.name); });

// A whole message: the parameters' own storage is the only addition.
TEST(WorstShape, MessageOfNullsStaysWithinTheBound) {
  Message m = Message::Request(OpCode::SetProperties)
                  .With(ParamKey::TargetActor, std::int32_t{0})
                  .With(ParamKey::Properties, Table{{"k", Value(Repeat(65000, Value()))}});
  Bytes wire = m.Encode();
  Message out;
  std::string error;
  std::size_t peak = PeakDuring([&] { ASSERT_TRUE(Message::Decode(wire, out, error)) << error; });
  EXPECT_LE(peak, Bound(wire.size()) + 255 * sizeof(std::pair<ParamKey, Value>));
}

// The server builds no value it only passes on or cannot keep: relaying a message of nulls,
// or refusing a property write of them that passes a limit, stays near the message's own size
// instead of a decoded value per null.
struct ServerShape {
  const char* name;
  Message request;
  std::size_t answers;  // messages the sender receives: a refusal, or none for a relay
};
void PrintTo(const ServerShape& s, std::ostream* os) { *os << s.name; }

class ServerShapes : public ::testing::TestWithParam<ServerShape> {};

TEST_P(ServerShapes, AreHandledWithoutBuildingTheirValues) {
  InMemoryNetwork network;
  InMemoryTransport serverTransport(network), sender(network), other(network);
  serverTransport.Listen("server");
  ServerCore server(serverTransport, ServerConfig{});
  std::vector<TransportEvent> events;
  auto send = [](InMemoryTransport& t, PeerId p, const Message& m) { t.Send(p, m.Encode(), Channel::Reliable); };
  PeerId senderPeer = sender.Connect("server"), otherPeer = other.Connect("server");
  server.Update(0);
  for (auto [t, p] : {std::pair{&sender, senderPeer}, std::pair{&other, otherPeer}}) {
    send(*t, p, Message::Request(OpCode::Authenticate).With(ParamKey::AppId, "gridblast"));
    send(*t, p, Message::Request(p == senderPeer ? OpCode::CreateRoom : OpCode::JoinRoom).With(ParamKey::RoomName, "r"));
    server.Update(0.01);
  }
  sender.Poll(events);
  other.Poll(events);
  events.clear();

  Bytes wire = GetParam().request.Encode();
  ASSERT_LE(wire.size(), server.config().maxMessageSize);
  send(sender, senderPeer, GetParam().request);
  std::size_t peak = PeakDuring([&] { server.Update(0.02); });
  EXPECT_LE(peak, 8 * wire.size()) << "a value per null would take " << Bound(wire.size());

  sender.Poll(events);
  EXPECT_EQ(events.size(), GetParam().answers);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerShapes,
    ::testing::Values(
        ServerShape{"relay", Message::Request(OpCode::RaiseEvent)
                                 .With(ParamKey::EventCode, std::uint8_t{1})
                                 .With(ParamKey::Data, Repeat(60000, Value())), 0},
        ServerShape{"rpc", Message::Request(OpCode::Rpc)
                               .With(ParamKey::ViewId, std::int32_t{1001})
                               .With(ParamKey::Method, "M")
                               .With(ParamKey::Arguments, Repeat(60000, Value())), 0},
        ServerShape{"room_property_past_the_join_result",
                    Message::Request(OpCode::SetProperties)
                        .With(ParamKey::TargetActor, std::int32_t{0})
                        .With(ParamKey::Properties, Table{{"k", Value(Repeat(65000, Value()))}}), 1},
        ServerShape{"player_property_past_its_memory",
                    Message::Request(OpCode::SetProperties)
                        .With(ParamKey::TargetActor, std::int32_t{1})
                        .With(ParamKey::Properties, Table{{"k", Value(Repeat(60000, Value()))}}), 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gb
