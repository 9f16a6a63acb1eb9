// bench_stress: a server core in a child process on ENet loopback with 200 well-behaved
// clients that ping it, first quiet, then while attackers run one attack at a time and then
// all together:
//   hoard     a room of 256 properties of 65 KB null arrays, and a second client joining and
//             leaving it back to back;
//   nulls     room and player property writes of 65 KB null arrays and 64 creations as big;
//   slow      a peer that reads once a second while another relays 60 KB events to it;
//   keys      SetProperties of 12,800 null keys against a room of 256 keys, 200 a second (each
//             refused from its count, more keys than a room holds).
// Prints the well-behaved clients' round trip (p50, p99) per phase and the server's peak
// memory (VmHWM) in each phase. Targets: attacked p99 within 2x of quiet, peak memory under
// 256 MB.
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "realtime/protocol/Message.h"
#include "realtime/server/ServerCore.h"
#include "realtime/transport/EnetTransport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

constexpr int kClients = 200;
constexpr int kRoomSize = 10;
constexpr double kPingInterval = 0.1;
constexpr double kEventInterval = 0.2;
constexpr std::size_t kMessageLimit = 64 * 1024;  // the server's default message size
// Seconds to wait after a phase for the server to answer every client again.
constexpr double kMaxSettle = 15;

// ---------------------------------------------------------------- the server child

// Set by SIGUSR1: the server child hands freed memory back to the system, so that the next
// phase's peak starts from what the server still holds.
volatile sig_atomic_t gTrimAsked = 0;

void AskTrim(int) { gTrimAsked = 1; }

bool StopAsked(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

// Runs a server core with default settings until the stop pipe closes.
void Serve(int portFd, int stopFd) {
  gb::EnetTransport::Options o;
  o.bindAddress = "127.0.0.1";
  o.maxPeers = 512;
  std::string error;
  auto transport = gb::EnetTransport::Create(o, error);
  int port = transport ? transport->port() : 0;
  if (write(portFd, &port, sizeof port) < 0 || !transport) return;
  gb::ServerConfig config;
  gb::ServerCore core(*transport, config);
  signal(SIGUSR1, AskTrim);
  while (!StopAsked(stopFd)) {
    transport->Wait(core.hasBacklog() ? 0 : 1);
    core.Update(Now());
    if (gTrimAsked) {
      gTrimAsked = 0;
      malloc_trim(0);
    }
  }
}

struct Child {
  pid_t pid = -1;
  int stopFd = -1;
  int port = 0;
};

Child Spawn() {
  Child c;
  int portPipe[2], stopPipe[2];
  if (pipe(portPipe) != 0 || pipe(stopPipe) != 0) return c;
  c.pid = fork();
  if (c.pid == 0) {
    close(portPipe[0]);
    close(stopPipe[1]);
    Serve(portPipe[1], stopPipe[0]);
    _exit(0);
  }
  close(portPipe[1]);
  close(stopPipe[0]);
  c.stopFd = stopPipe[1];
  if (read(portPipe[0], &c.port, sizeof c.port) != static_cast<ssize_t>(sizeof c.port)) c.port = 0;
  close(portPipe[0]);
  return c;
}

// Asks the child to stop; a server stuck in one long update is killed after a few seconds.
void Stop(const Child& c) {
  close(c.stopFd);
  for (double end = Now() + 5; Now() < end;) {
    if (waitpid(c.pid, nullptr, WNOHANG) == c.pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::fprintf(stderr, "the server did not stop within 5 s; killing it\n");
  kill(c.pid, SIGKILL);
  waitpid(c.pid, nullptr, 0);
}

// A "VmHWM:" or "VmRSS:" figure of the process in MB.
double ProcessMemoryMb(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size())) / 1024.0;
  return 0;
}

// Starts the process's peak resident size (VmHWM) over from its current size, after it gave
// back what it freed; false when the kernel refuses.
bool ResetPeakMemory(pid_t pid) {
  kill(pid, SIGUSR1);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::ofstream out("/proc/" + std::to_string(pid) + "/clear_refs");
  out << "5";
  out.flush();
  return static_cast<bool>(out);
}

// ---------------------------------------------------------------- messages

Bytes Encode(const gb::Message& m) { return m.Encode(); }

gb::Message Request(gb::OpCode op) { return gb::Message::Request(op); }

gb::ValueArray Nulls(std::size_t n) { return gb::ValueArray(n); }

// The largest n for which make(n) still fits one message.
Bytes Fill(const std::function<gb::Message(std::size_t)>& make) {
  std::size_t overhead = make(0).Encode().size() + 4;  // + a count's longest LEB128 growth
  Bytes b = make(kMessageLimit - overhead).Encode();
  while (b.size() > kMessageLimit) b = make(kMessageLimit - (overhead += 8)).Encode();
  return b;
}

gb::Table OneEntry(std::string key, gb::Value v) {
  gb::Table t;
  t.AppendUnchecked(std::move(key), std::move(v));
  return t;
}

Bytes BigProperty(std::int32_t target, const std::string& key) {
  return Fill([&](std::size_t n) {
    return Request(gb::OpCode::SetProperties)
        .With(gb::ParamKey::TargetActor, target)
        .With(gb::ParamKey::Properties, OneEntry(key, gb::Value(Nulls(n))));
  });
}

Bytes BigInstantiation(std::int32_t viewId) {
  return Fill([&](std::size_t n) {
    return Request(gb::OpCode::Instantiate)
        .With(gb::ParamKey::Template, "Bomb")
        .With(gb::ParamKey::ViewIds, gb::Int32Array{viewId})
        .With(gb::ParamKey::Data, gb::Value(Nulls(n)));
  });
}

Bytes Join(const std::string& room) {
  return Encode(Request(gb::OpCode::JoinRoom).With(gb::ParamKey::RoomName, room));
}

Bytes Leave() { return Encode(Request(gb::OpCode::LeaveRoom)); }

Bytes RelayToOthers(gb::Value data) {
  return Encode(Request(gb::OpCode::RaiseEvent)
                    .With(gb::ParamKey::EventCode, std::uint8_t{1})
                    .With(gb::ParamKey::Receivers, std::uint8_t{0})
                    .With(gb::ParamKey::Data, std::move(data)));
}

// 256 small room properties in one write.
Bytes ManySmallProperties() {
  gb::Table t;
  for (int i = 0; i < 256; ++i) t.Set(std::string("k").append(std::to_string(i)), gb::Value(std::int32_t{i}));
  return Encode(Request(gb::OpCode::SetProperties)
                    .With(gb::ParamKey::TargetActor, std::int32_t{0})
                    .With(gb::ParamKey::Properties, std::move(t)));
}

// 12,800 distinct three-letter keys, each null: a 64 KB removal of keys that are not there.
Bytes NullKeys() {
  gb::Table t;
  for (int i = 0; i < 12800; ++i) {
    std::string key{static_cast<char>('A' + i % 40), static_cast<char>('A' + i / 40 % 40),
                    static_cast<char>('A' + i / 1600)};
    t.AppendUnchecked(std::move(key), gb::Value());
  }
  return Encode(Request(gb::OpCode::SetProperties)
                    .With(gb::ParamKey::TargetActor, std::int32_t{0})
                    .With(gb::ParamKey::Properties, std::move(t)));
}

// The attack messages, built once before the first phase. A room's creator is its actor 1.
struct Payloads {
  std::vector<Bytes> roomProperties;    // 256 keys of 65 KB null arrays
  std::vector<Bytes> playerProperties;  // the same on actor 1
  std::vector<Bytes> creations;         // 64 of actor 1's objects carrying 65 KB null arrays
  Bytes smallProperties = ManySmallProperties();
  Bytes nullKeys = NullKeys();
  Bytes relay = RelayToOthers(gb::Value(gb::ByteArray(60000, 0x5A)));

  Payloads() {
    for (int i = 0; i < 256; ++i) {
      std::string n = std::to_string(i);
      roomProperties.push_back(BigProperty(0, std::string("p").append(n)));
      playerProperties.push_back(BigProperty(1, std::string("q").append(n)));
    }
    for (std::int32_t i = 1; i <= 64; ++i) creations.push_back(BigInstantiation(1000 + i));
  }
};

// ---------------------------------------------------------------- sessions

// The first slot after now on a fixed schedule through slot. Clients keep the offsets they
// were staggered to: a late round of the measuring thread does not line them up for good.
double NextSlot(double slot, double interval, double now) {
  return slot + interval * (std::floor((now - slot) / interval) + 1);
}

// What a session sends once it is in place: a list once at a rate, then a cycle at a rate.
struct Script {
  std::vector<Bytes> setup;
  double setupRate = 100;
  std::vector<Bytes> cycle;
  double cycleRate = 0;
};

// One connection that authenticates, optionally enters a room (joining, or creating when it is
// not there yet), then runs its script; well-behaved ones ping and chat instead. It reconnects
// when the server closes it.
class Session {
 public:
  Session(gb::EnetTransport& host, std::string address, std::string room, bool honest)
      : host_(host), address_(std::move(address)), room_(std::move(room)), honest_(honest) {}

  Script script;
  bool ready() const { return state_ == State::Ready; }
  gb::PeerId peer() const { return peer_; }

  // Round trips in ms and pings never answered, by the phase they were sent in.
  std::map<int, std::vector<double>> rtts;
  std::map<int, int> lost;
  std::map<std::uint32_t, int> closes;  // disconnect causes seen
  int sent = 0;      // script messages sent
  int answered = 0;  // responses received, any return code
  int refused = 0;   // of them, not Ok

  void Start() {
    peer_ = host_.Connect(address_);
    state_ = State::Connecting;
  }

  void On(const gb::TransportEvent& e, int phase, double now) {
    if (e.type == gb::TransportEvent::Type::Connected) {
      Send(Encode(Request(gb::OpCode::Authenticate).With(gb::ParamKey::AppId, "gridblast")));
      state_ = State::Authenticating;
      return;
    }
    if (e.type == gb::TransportEvent::Type::Disconnected) {
      ++closes[e.data];
      for (const auto& [sentAt, p] : outstanding_) ++lost[p];
      outstanding_.clear();
      state_ = State::Down;
      peer_ = 0;
      retryAt_ = now + 0.5;
      return;
    }
    // Only responses and their headers matter here; events are read and dropped.
    if (e.bytes.size() < 2 || e.bytes[0] != static_cast<std::uint8_t>(gb::MessageKind::Response)) return;
    gb::Message m;
    std::string error;
    if (!gb::Message::Decode(e.bytes, m, error)) return;
    OnResponse(m, phase, now);
  }

  void Tick(int phase, double now) {
    if (state_ == State::Down && now >= retryAt_) Start();
    if (state_ == State::Entering && retryAt_ > 0 && now >= retryAt_) Enter(joinFirst_);
    if (state_ != State::Ready) return;
    if (honest_) {
      if (now >= nextPing_) {
        Send(Encode(Request(gb::OpCode::Ping).With(gb::ParamKey::Timestamp, now)));
        outstanding_[now] = phase;
        nextPing_ = NextSlot(nextPing_, kPingInterval, now);
      }
      if (now >= nextEvent_) {
        Send(RelayToOthers(gb::Value(std::int32_t{7})));
        nextEvent_ = NextSlot(nextEvent_, kEventInterval, now);
      }
      return;
    }
    if (setupNext_ < script.setup.size() && now >= nextSetup_) {
      ++sent;
      Send(script.setup[setupNext_++]);
      nextSetup_ = now + 1.0 / script.setupRate;
    }
    if (setupNext_ == script.setup.size() && !script.cycle.empty() && now >= nextCycle_) {
      ++sent;
      Send(script.cycle[cycleNext_++ % script.cycle.size()]);
      nextCycle_ = now + 1.0 / script.cycleRate;
    }
  }

  void Close() {
    if (peer_) host_.Disconnect(peer_, 0);
  }

  // Pings still unanswered count as lost.
  void Finish() {
    for (const auto& [sentAt, p] : outstanding_) ++lost[p];
    outstanding_.clear();
  }

  // True while no ping has waited longer than maxWait seconds.
  bool Answering(double now, double maxWait) const {
    return outstanding_.empty() || now - outstanding_.begin()->first <= maxWait;
  }

  // Spreads well-behaved clients' pings over the interval.
  void Stagger(double offset) {
    nextPing_ = Now() + offset * kPingInterval;
    nextEvent_ = Now() + offset * kEventInterval;
  }

 private:
  enum class State { Down, Connecting, Authenticating, Entering, Ready };

  void Send(const Bytes& b) {
    if (peer_) host_.Send(peer_, b, gb::Channel::Reliable);
  }

  void Enter(bool join) {
    joinFirst_ = join;
    retryAt_ = 0;
    Send(Encode(Request(join ? gb::OpCode::JoinRoom : gb::OpCode::CreateRoom)
                    .With(gb::ParamKey::RoomName, room_)));
    state_ = State::Entering;
  }

  void OnResponse(const gb::Message& m, int phase, double now) {
    if (!honest_ && state_ == State::Ready) {
      ++answered;
      refused += m.returnCode != gb::ReturnCode::Ok;
    }
    switch (m.op()) {
      case gb::OpCode::Ping: {
        double sentAt = m.params.Get<double>(gb::ParamKey::Timestamp, -1);
        auto it = outstanding_.find(sentAt);
        if (it == outstanding_.end()) return;
        rtts[it->second].push_back((now - sentAt) * 1000.0);
        outstanding_.erase(it);
        return;
      }
      case gb::OpCode::Authenticate:
        if (m.returnCode != gb::ReturnCode::Ok) return;
        if (room_.empty()) return Ready();
        return Enter(true);
      case gb::OpCode::JoinRoom:
      case gb::OpCode::CreateRoom:
        if (state_ != State::Entering) return;  // a churner's answers
        if (m.returnCode == gb::ReturnCode::Ok) {
          return Ready();
        }
        // Not there yet: create it; taken meanwhile: join it; otherwise try again soon.
        if (m.returnCode == gb::ReturnCode::RoomNotFound) return Enter(false);
        if (m.returnCode == gb::ReturnCode::RoomNameTaken) return Enter(true);
        retryAt_ = now + 0.05;
        return;
      default: return;
    }
  }

  // A new connection starts its script over.
  void Ready() {
    state_ = State::Ready;
    setupNext_ = cycleNext_ = 0;
  }

  gb::EnetTransport& host_;
  std::string address_;
  std::string room_;
  bool honest_;
  State state_ = State::Down;
  gb::PeerId peer_ = 0;
  bool joinFirst_ = true;
  double retryAt_ = 0;
  double nextPing_ = 0, nextEvent_ = 0, nextSetup_ = 0, nextCycle_ = 0;
  std::size_t setupNext_ = 0, cycleNext_ = 0;
  std::map<double, int> outstanding_;  // ping send time -> phase
};

// Sessions on one host, serviced together.
class Crowd {
 public:
  explicit Crowd(std::size_t maxPeers) {
    gb::EnetTransport::Options o;
    o.maxPeers = maxPeers;
    std::string error;
    host = gb::EnetTransport::Create(o, error);
    if (!host) std::fprintf(stderr, "%s\n", error.c_str());
  }
  Session& Add(const std::string& address, const std::string& room, bool honest) {
    sessions.push_back(std::make_unique<Session>(*host, address, room, honest));
    return *sessions.back();
  }
  void Start() {
    for (auto& s : sessions) {
      s->Start();
      byPeer_[s->peer()] = s.get();
    }
  }
  void Service(int phase) {
    double now = Now();
    events_.clear();
    host->Poll(events_);
    for (const gb::TransportEvent& e : events_) {
      auto it = byPeer_.find(e.peer);
      if (it == byPeer_.end()) continue;
      Session& s = *it->second;
      if (e.type == gb::TransportEvent::Type::Disconnected) byPeer_.erase(it);
      s.On(e, phase, now);
    }
    for (auto& s : sessions) {
      gb::PeerId before = s->peer();
      s->Tick(phase, now);
      if (s->peer() != before && s->peer() != 0) byPeer_[s->peer()] = s.get();
    }
    host->Flush();
  }
  bool AllReady() const {
    return std::all_of(sessions.begin(), sessions.end(), [](const auto& s) { return s->ready(); });
  }
  // Every session is in place and has its pings answered within half a second.
  bool Calm(double now) const {
    return std::all_of(sessions.begin(), sessions.end(),
                       [&](const auto& s) { return s->ready() && s->Answering(now, 0.5); });
  }

  std::unique_ptr<gb::EnetTransport> host;
  std::vector<std::unique_ptr<Session>> sessions;

 private:
  std::map<gb::PeerId, Session*> byPeer_;
  std::vector<gb::TransportEvent> events_;
};

// ---------------------------------------------------------------- the attacks

enum Attack : unsigned { kHoard = 1, kNulls = 2, kSlow = 4, kKeys = 8 };

struct Phase {
  const char* name;
  unsigned attacks;
};

// The attackers of one phase: most on one host, the slow reader on a host of its own that
// is serviced once a second once it sits in its room.
struct Attackers {
  Crowd crowd{32};
  Crowd slow{4};
  Session* slowReader = nullptr;
};

void AddAttackers(Attackers& a, unsigned attacks, const Payloads& payloads, const std::string& address,
                  int phase) {
  std::string tag = std::to_string(phase);
  if (attacks & kHoard) {
    Session& hoarder = a.crowd.Add(address, "hoard-" + tag, false);
    hoarder.script.setup = payloads.roomProperties;
    hoarder.script.setupRate = 100;
    Session& churner = a.crowd.Add(address, "", false);
    churner.script.cycle = {Join("hoard-" + tag), Leave()};
    churner.script.cycleRate = 40;  // 20 join and leave pairs a second
  }
  if (attacks & kNulls) {
    Session& writer = a.crowd.Add(address, "nulls-" + tag, false);
    Script& s = writer.script;
    s.setup = payloads.roomProperties;
    s.setup.insert(s.setup.end(), payloads.playerProperties.begin(), payloads.playerProperties.end());
    s.setup.insert(s.setup.end(), payloads.creations.begin(), payloads.creations.end());
    s.setupRate = 100;
  }
  if (attacks & kSlow) {
    Session& relay = a.crowd.Add(address, "slow-" + tag, false);
    relay.script.cycle = {payloads.relay};
    relay.script.cycleRate = 100;
    a.slowReader = &a.slow.Add(address, "slow-" + tag, false);
  }
  if (attacks & kKeys) {
    Session& keys = a.crowd.Add(address, "keys-" + tag, false);
    keys.script.setup = {payloads.smallProperties};
    keys.script.cycle = {payloads.nullKeys};
    keys.script.cycleRate = 200;
  }
}

// ---------------------------------------------------------------- results

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(i), v.end());
  return v[i];
}

struct PhaseResult {
  std::vector<double> rtts;
  int lost = 0;
  double hwmMb = 0;
  double settleSeconds = 0;
  int attacksSent = 0, attacksAnswered = 0, attacksRefused = 0;
  std::map<std::uint32_t, int> attackerCloses;
  // p99 with unanswered pings counted as slower than any answer.
  double P99() const {
    std::vector<double> all = rtts;
    all.insert(all.end(), static_cast<std::size_t>(lost), 1e9);
    return Percentile(all, 0.99);
  }
};

std::string Ms(double ms) {
  char buf[32];
  if (ms >= 1e9) return "lost";
  std::snprintf(buf, sizeof buf, "%.2f", ms);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::pair<std::string, Phase>> known = {
      {"hoard", {"hoard: 256 x 65 KB + join/leave churn", kHoard}},
      {"nulls", {"nulls: 512 writes + 64 creations of 65 KB", kNulls}},
      {"slow", {"slow reader of 60 KB relays", kSlow}},
      {"keys", {"keys: 12,800 null keys at 200/s", kKeys}},
      {"all", {"all attacks together", kHoard | kNulls | kSlow | kKeys}}};
  double phaseSeconds = 5;
  std::vector<Phase> phases = {{"quiet", 0}};
  bool usage = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--phase-seconds" && i + 1 < argc) {
      phaseSeconds = std::atof(argv[++i]);
    } else if (arg == "--attack" && i + 1 < argc) {
      std::string name = argv[++i];
      auto it = std::find_if(known.begin(), known.end(), [&](const auto& k) { return k.first == name; });
      if (it == known.end()) usage = true;
      else phases.push_back(it->second);
    } else {
      usage = true;
    }
  }
  if (phases.size() == 1)
    for (const auto& k : known) phases.push_back(k.second);
  if (usage || !(phaseSeconds > 0)) {
    std::fprintf(stderr,
                 "usage: bench_stress [--phase-seconds N] [--attack hoard|nulls|slow|keys|all]...\n"
                 "  N > 0 seconds per phase, default 5; a quiet phase runs first, then each\n"
                 "  named attack (default: every one, then all together)\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);

  Child server = Spawn();
  if (server.pid <= 0 || server.port == 0) {
    std::fprintf(stderr, "the server child did not start\n");
    return 1;
  }
  std::string address = "127.0.0.1:" + std::to_string(server.port);

  // Well-behaved clients, in rooms of ten, on their own thread.
  Crowd honest(kClients + 8);
  if (!honest.host) return 1;
  for (int i = 0; i < kClients; ++i) honest.Add(address, "calm-" + std::to_string(i / kRoomSize), true);
  std::atomic<int> phase{-1};
  std::atomic<bool> stop{false}, calm{false};
  honest.Start();
  for (double end = Now() + 30; !honest.AllReady() && Now() < end;) {
    honest.host->Wait(1);
    honest.Service(-1);
  }
  if (!honest.AllReady()) {
    std::fprintf(stderr, "not every well-behaved client got into its room within 30 s\n");
    Stop(server);
    return 1;
  }
  for (int i = 0; i < kClients; ++i) honest.sessions[static_cast<std::size_t>(i)]->Stagger(i / double(kClients));
  std::thread honestThread([&] {
    for (double nextCheck = 0; !stop;) {
      honest.host->Wait(1);
      honest.Service(phase);
      if (Now() >= nextCheck) {
        calm = honest.Calm(Now());
        nextCheck = Now() + 0.05;
      }
    }
  });

  const Payloads payloads;
  std::vector<PhaseResult> results(phases.size());
  double idleMb = ProcessMemoryMb(server.pid, "VmRSS:");
  for (std::size_t p = 0; p < phases.size(); ++p) {
    auto attackers = std::make_unique<Attackers>();
    AddAttackers(*attackers, phases[p].attacks, payloads, address, static_cast<int>(p));
    attackers->crowd.Start();
    attackers->slow.Start();
    if (!ResetPeakMemory(server.pid) && p == 0)
      std::fprintf(stderr, "cannot reset the server's peak memory: each phase shows the peak so far\n");
    phase = static_cast<int>(p);
    double end = Now() + phaseSeconds, nextSlowService = 0;
    while (Now() < end) {
      attackers->crowd.host->Wait(1);
      attackers->crowd.Service(static_cast<int>(p));
      // The slow reader reads at full speed until it sits in its room, then once a second.
      Session* reader = attackers->slowReader;
      if (reader && (!reader->ready() || Now() >= nextSlowService)) {
        attackers->slow.Service(static_cast<int>(p));
        if (reader->ready()) nextSlowService = Now() + 1;
      }
    }
    phase = -1;  // pings from now on are not counted
    results[p].hwmMb = ProcessMemoryMb(server.pid, "VmHWM:");
    for (auto* crowd : {&attackers->crowd, &attackers->slow})
      for (auto& s : crowd->sessions) {
        for (const auto& [cause, n] : s->closes) results[p].attackerCloses[cause] += n;
        results[p].attacksSent += s->sent;
        results[p].attacksAnswered += s->answered;
        results[p].attacksRefused += s->refused;
        s->Close();
      }
    for (double settle = Now() + 1; Now() < settle;) {
      attackers->crowd.host->Wait(1);
      attackers->crowd.Service(-1);
      attackers->slow.Service(-1);
    }
    attackers.reset();
    // The next phase starts once the server answers everyone again.
    double settleStart = Now();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    while (!calm && Now() - settleStart < kMaxSettle) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    results[p].settleSeconds = Now() - settleStart;
  }
  stop = true;
  honestThread.join();
  std::map<std::uint32_t, int> honestCloses;
  for (auto& s : honest.sessions) {
    s->Finish();
    for (std::size_t p = 0; p < phases.size(); ++p) {
      auto& r = results[p];
      const auto& mine = s->rtts[static_cast<int>(p)];
      r.rtts.insert(r.rtts.end(), mine.begin(), mine.end());
      r.lost += s->lost[static_cast<int>(p)];
    }
    for (const auto& [cause, n] : s->closes) honestCloses[cause] += n;
  }
  Stop(server);

  std::printf("bench_stress: %d well-behaved clients in rooms of %d pinging every %.0f ms, %.0f s per phase\n",
              kClients, kRoomSize, kPingInterval * 1000, phaseSeconds);
  std::printf("server memory with the clients idle: %.1f MB resident\n\n", idleMb);
  std::printf("%-44s %7s %6s %9s %9s %8s %9s %7s %17s  %s\n", "phase", "pings", "lost", "p50 ms", "p99 ms",
              "x quiet", "VmHWM MB", "calm s", "attacks/ans/ref", "attackers closed (cause x times)");
  double quiet = results[0].P99();
  double worst = 0;
  for (std::size_t p = 0; p < phases.size(); ++p) {
    const PhaseResult& r = results[p];
    double p99 = r.P99();
    if (p > 0) worst = std::max(worst, p99);
    std::string closes;
    for (const auto& [cause, n] : r.attackerCloses) closes += std::to_string(cause) + "x" + std::to_string(n) + " ";
    char ratio[32] = "-";
    if (quiet > 0 && p99 < 1e9) std::snprintf(ratio, sizeof ratio, "%.1f", p99 / quiet);
    std::string attacks = std::to_string(r.attacksSent) + "/" + std::to_string(r.attacksAnswered) + "/" +
                          std::to_string(r.attacksRefused);
    std::printf("%-44s %7zu %6d %9s %9s %8s %9.1f %7.1f %17s  %s\n", phases[p].name,
                r.rtts.size() + static_cast<std::size_t>(r.lost), r.lost, Ms(Percentile(r.rtts, 0.5)).c_str(),
                Ms(p99).c_str(), ratio, r.hwmMb, r.settleSeconds, attacks.c_str(), closes.c_str());
  }
  int dropped = 0;
  for (const auto& [cause, n] : honestCloses) dropped += n;
  std::printf("\n'calm s': seconds after the phase until every client was answered again (at most %.0f)\n",
              kMaxSettle);
  std::printf("'attacks/ans/ref': attack messages sent, answered by the server, answered with a refusal\n");
  std::printf("well-behaved clients disconnected: %d", dropped);
  for (const auto& [cause, n] : honestCloses) std::printf("  (cause %u: %d)", cause, n);
  char multiple[64] = "pings lost, beyond any multiple";
  if (worst < 1e9 && quiet > 0) std::snprintf(multiple, sizeof multiple, "%.1fx", worst / quiet);
  std::printf("\nquiet p99 %s ms; worst attacked p99 %s ms = %s of quiet (target: at most 2x)\n",
              Ms(quiet).c_str(), Ms(worst).c_str(), multiple);
  double peak = 0;
  for (const PhaseResult& r : results) peak = std::max(peak, r.hwmMb);
  std::printf("server peak memory %.1f MB (target: under 256 MB)\n", peak);
  return 0;
}
