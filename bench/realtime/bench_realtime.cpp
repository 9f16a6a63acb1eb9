// Hot paths of the realtime service: the codec on a typical RPC and the server's relay, table
// lookups and comparisons at hostile sizes, and decoding the costliest shapes. The baselines
// are a plain copy of the encoded bytes and a search of the entries in order, measured in the
// same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "realtime/codec/Codec.h"
#include "realtime/protocol/Message.h"
#include "realtime/server/ServerCore.h"
#include "realtime/transport/InMemoryTransport.h"

namespace {

// An RPC of five typical parameters: int32, float, bool, vector3, string.
gb::Message TypicalRpc() {
  return gb::Message::Request(gb::OpCode::Rpc)
      .With(gb::ParamKey::ViewId, std::int32_t{2001})
      .With(gb::ParamKey::Method, "RpcServerPlantBomb")
      .With(gb::ParamKey::Arguments,
            gb::ValueArray{gb::Value(std::int32_t{3}), gb::Value(1.5f), gb::Value(true),
                           gb::Value(gb::WireVec3{4, 0, -2}), gb::Value("Player 1")})
      .With(gb::ParamKey::Receivers, std::uint8_t{2});
}

void BM_CopyBaseline(benchmark::State& state) {
  std::vector<std::uint8_t> encoded = TypicalRpc().Encode();
  std::vector<std::uint8_t> copy(encoded.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), encoded.data(), encoded.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CopyBaseline);

void BM_RpcEncode(benchmark::State& state) {
  gb::Message m = TypicalRpc();
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    out.clear();
    m.EncodeTo(out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RpcEncode);

// The target: 2 million encode+decode round trips per second on one core.
void BM_RpcEncodeDecode(benchmark::State& state) {
  gb::Message m = TypicalRpc();
  std::vector<std::uint8_t> out;
  std::string error;
  for (auto _ : state) {
    out.clear();
    m.EncodeTo(out);
    gb::Message back;
    if (!gb::Message::Decode(out, back, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(back);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RpcEncodeDecode);

// A server core without rate limits on an in-memory network, and ten clients in its room "r".
struct RoomOfTen {
  RoomOfTen() : serverTransport(network), server(serverTransport, Config()) {
    serverTransport.Listen("s");
    for (std::size_t i = 0; i < 10; ++i) {
      clients.push_back(std::make_unique<gb::InMemoryTransport>(network));
      peers.push_back(clients.back()->Connect("s"));
      server.Update(0);
      Send(i, gb::Message::Request(gb::OpCode::Authenticate).With(gb::ParamKey::AppId, "gridblast"));
      Send(i, gb::Message::Request(i == 0 ? gb::OpCode::CreateRoom : gb::OpCode::JoinRoom)
                  .With(gb::ParamKey::RoomName, "r"));
      server.Update(0);
    }
  }
  static gb::ServerConfig Config() {
    gb::ServerConfig config;
    config.maxOpsPerSecond = 1e12;
    config.maxBytesPerSecond = std::size_t{1} << 50;
    return config;
  }
  void Send(std::size_t i, const gb::Message& m) { Send(i, m.Encode()); }
  void Send(std::size_t i, const std::vector<std::uint8_t>& bytes) {
    clients[i]->Send(peers[i], bytes, gb::Channel::Reliable);
  }
  // Empties every client's inbox.
  void Drain() {
    for (auto& c : clients) {
      sink.clear();
      c->Poll(sink);
    }
  }

  gb::InMemoryNetwork network;
  gb::InMemoryTransport serverTransport;
  gb::ServerCore server;
  std::vector<std::unique_ptr<gb::InMemoryTransport>> clients;
  std::vector<gb::PeerId> peers;
  std::vector<gb::TransportEvent> sink;
};

// One RPC from one player relayed by the server core to the nine others of a room of ten.
void BM_ServerRelayRoomOfTen(benchmark::State& state) {
  RoomOfTen room;
  gb::Message rpc = TypicalRpc();
  rpc.With(gb::ParamKey::Receivers, std::uint8_t{0});
  std::vector<std::uint8_t> bytes = rpc.Encode();
  double now = 0;
  for (auto _ : state) {
    room.Send(0, bytes);
    room.server.Update(now += 1e-6);
    state.PauseTiming();
    room.Drain();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 9);  // deliveries
}
BENCHMARK(BM_ServerRelayRoomOfTen);

// 12,800 distinct short keys, as a 64 KB SetProperties of null keys carries them.
std::vector<std::string> ShortKeys(int n, char first) {
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i)
    keys.push_back({first, static_cast<char>('A' + i % 40), static_cast<char>('A' + i / 40 % 40),
                    static_cast<char>('A' + i / 1600)});
  return keys;
}

gb::Table RoomOf256() {
  gb::Table room;
  for (const std::string& k : ShortKeys(256, 'r')) room.Set(k, gb::Value(std::int32_t{1}));
  return room;
}

// Looks up 12,800 absent keys in a room of 256, as the server does for each key of the write.
void BM_NullKeysAgainstRoomOf256(benchmark::State& state) {
  gb::Table room = RoomOf256();
  std::vector<std::string> writes = ShortKeys(12800, 'w');
  for (auto _ : state) {
    int found = 0;
    for (const std::string& k : writes) found += room.Contains(k);
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * 12800);
}
BENCHMARK(BM_NullKeysAgainstRoomOf256);

// The same lookups by searching the entries in order, as a table without an index would.
void BM_NullKeysLinearBaseline(benchmark::State& state) {
  gb::Table room = RoomOf256();
  std::vector<std::string> writes = ShortKeys(12800, 'w');
  for (auto _ : state) {
    int found = 0;
    for (const std::string& k : writes)
      found += std::any_of(room.begin(), room.end(), [&](const gb::TableEntry& e) { return e.key == k; });
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * 12800);
}
BENCHMARK(BM_NullKeysLinearBaseline);

// Two tables of n entries each holding a small table, in opposite orders.
void BM_CompareNestedTables(benchmark::State& state) {
  auto build = [&](bool reversed) {
    std::vector<std::string> keys = ShortKeys(static_cast<int>(state.range(0)), 'c');
    if (reversed) std::reverse(keys.begin(), keys.end());
    gb::Table t;
    for (const std::string& k : keys) t.Set(k, gb::Table{{"x", gb::Value(1)}, {"y", gb::Value(k)}});
    return gb::Value(std::move(t));
  };
  gb::Value a = build(false), b = build(true);
  for (auto _ : state) benchmark::DoNotOptimize(a == b);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CompareNestedTables)->Arg(256)->Arg(12800);

// Decoding a message-sized array of nulls, the shape with the most memory per wire byte.
void BM_DecodeNullArray(benchmark::State& state) {
  std::vector<std::uint8_t> wire = gb::Codec::Encode(gb::Value(gb::ValueArray(65000)));
  std::string error;
  std::size_t cost = 0;
  for (auto _ : state) {
    gb::Value out;
    if (!gb::Codec::Decode(wire, out, error)) state.SkipWithError(error.c_str());
    cost = out.MemoryCost();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(wire.size()));
  state.counters["memory_per_wire_byte"] = static_cast<double>(cost) / static_cast<double>(wire.size());
}
BENCHMARK(BM_DecodeNullArray);

// One hostile message of the stress attacks handled by the server core, from receipt to the
// end of the update: 0 a write of 10,000 null keys (60 KB) against a room of 256 (refused from
// its count), 1 a room property of a 65,000-null array (refused), 2 a 60 KB relay to the others
// of a room of ten, 3 a write of 256 absent null keys, the most one write may name. Its time is
// how long a well-behaved peer's ping can wait behind it.
void BM_ServerHostileMessage(benchmark::State& state) {
  RoomOfTen room;
  room.Send(0, gb::Message::Request(gb::OpCode::SetProperties)
                   .With(gb::ParamKey::TargetActor, std::int32_t{0})
                   .With(gb::ParamKey::Properties, RoomOf256()));
  room.server.Update(0);
  gb::Message attack = gb::Message::Request(gb::OpCode::SetProperties).With(gb::ParamKey::TargetActor, std::int32_t{0});
  if (state.range(0) == 0 || state.range(0) == 3) {
    gb::Table keys;
    for (const std::string& k : ShortKeys(state.range(0) == 0 ? 10000 : 256, 'w')) keys.AppendUnchecked(k, gb::Value());
    attack.With(gb::ParamKey::Properties, std::move(keys));
  } else if (state.range(0) == 1) {
    attack.With(gb::ParamKey::Properties, gb::Table{{"p", gb::Value(gb::ValueArray(65000))}});
  } else {
    attack = gb::Message::Request(gb::OpCode::RaiseEvent)
                 .With(gb::ParamKey::EventCode, std::uint8_t{1})
                 .With(gb::ParamKey::Data, gb::Value(gb::ByteArray(60000, 0x5A)));
  }
  std::vector<std::uint8_t> bytes = attack.Encode();
  if (bytes.size() > room.server.config().maxMessageSize) state.SkipWithError("the attack does not fit a message");
  double now = 1;
  for (auto _ : state) {
    room.Send(0, bytes);
    room.server.Update(now += 1e-3);
    state.PauseTiming();
    room.Drain();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ServerHostileMessage)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace

// Prints the usual table, then each codec figure against the baseline and the target.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  SummaryReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      auto it = r.counters.find("items_per_second");
      if (it != r.counters.end()) rates_[r.benchmark_name()] = it->second.value;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    double baseline = rates_["BM_CopyBaseline"];
    double roundTrip = rates_["BM_RpcEncodeDecode"];
    if (baseline > 0 && roundTrip > 0)
      std::printf("RPC encode+decode: %.2f M/s = %.2f of the 2 M/s target, %.4f of a plain copy\n",
                  roundTrip / 1e6, roundTrip / 2e6, roundTrip / baseline);
    double indexed = rates_["BM_NullKeysAgainstRoomOf256"];
    double linear = rates_["BM_NullKeysLinearBaseline"];
    if (indexed > 0 && linear > 0)
      std::printf("Lookups in a room of 256 keys: %.1f M/s, %.1f x a search in order\n", indexed / 1e6,
                  indexed / linear);
    double small = rates_["BM_CompareNestedTables/256"];
    double large = rates_["BM_CompareNestedTables/12800"];
    if (small > 0 && large > 0)
      std::printf("Comparing nested tables: %.2f of the per-entry rate at 12,800 entries as at 256 "
                  "(1 = linear)\n", large / small);
  }

 private:
  std::map<std::string, double> rates_;
};

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
