// gridblast-loadtest: N simulated clients in rooms on loopback against a server core running
// in a child process, then the same load against a bare ENet forwarder (the transport's
// limit). Prints deliveries per second, relay latency, lost reliable messages, server CPU and
// server memory per idle client.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "realtime/client/RealtimeClient.h"
#include "realtime/server/ServerCore.h"
#include "realtime/transport/EnetTransport.h"

namespace {

// Seconds on the steady clock. Sending and receiving clients share this process, so a time carried
// in a message can be subtracted from a later reading to give the latency.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Options {
  int clients = 1000;
  int roomSize = 10;
  double rpcRate = 20;
  double transformRate = 10;
  double duration = 5;
  int threads = 4;
  bool skipForwarder = false;
};

// What one client thread measured.
struct Tally {
  std::uint64_t sent = 0;       // reliable messages sent while measuring
  std::uint64_t expected = 0;   // deliveries they should cause
  std::uint64_t delivered = 0;  // reliable deliveries received
  std::uint64_t outOfOrder = 0;
  std::uint64_t transforms = 0;
  std::vector<float> latencyMs;
  void Add(const Tally& o) {
    sent += o.sent;
    expected += o.expected;
    delivered += o.delivered;
    outOfOrder += o.outOfOrder;
    transforms += o.transforms;
    latencyMs.insert(latencyMs.end(), o.latencyMs.begin(), o.latencyMs.end());
  }
};

// What one run yields. The seconds and the server CPU time cover the sending window only, while
// the tally also takes in deliveries that arrive during the drain after it. Only RunCore fills
// idleBytesPerClient.
struct Result {
  Tally tally;
  double seconds = 0;
  double serverCpuSeconds = 0;
  double idleBytesPerClient = 0;
  bool ok = true;
  std::string error;
};

// ---------------------------------------------------------------- child processes

// /proc/<pid>/stat utime + stime in seconds.
double ProcessCpu(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name in parentheses may itself hold spaces or parentheses, so counting starts
  // after the last one, at field 3. Fields 14 and 15 are user and system ticks: 250 and 50 at 100
  // ticks a second give 3 s.
  std::size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string f;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i)
    if (i == 14 || i == 15) ticks += std::stod(f);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Resident memory of a process in bytes.
double ProcessRss(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) * 1024.0;
  return 0;
}

// Forks a child that runs serve(port pipe) until its stdin pipe closes. Returns the pid and
// the bound port.
pid_t Spawn(const std::function<void(int portFd, int stopFd)>& serve, int& port, int& stopFd) {
  int portPipe[2], stopPipe[2];
  if (pipe(portPipe) != 0 || pipe(stopPipe) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(portPipe[0]);
    // While the child held a write end of the stop pipe, the parent's close would never show up as
    // a hang-up.
    close(stopPipe[1]);
    serve(portPipe[1], stopPipe[0]);
    // _exit skips the stdio flush, so text the parent had buffered before the fork is not printed
    // a second time.
    _exit(0);
  }
  // With the parent's copy closed, a child that dies before writing ends the read below with end
  // of file instead of blocking it, and port stays 0. A failed fork ends the same way, with pid
  // -1.
  close(portPipe[1]);
  close(stopPipe[0]);
  stopFd = stopPipe[1];
  port = 0;
  if (read(portPipe[0], &port, sizeof port) != static_cast<ssize_t>(sizeof port)) port = 0;
  close(portPipe[0]);
  return pid;
}

// Nothing is ever written to this pipe. When the parent closes its end, or dies, poll reports a
// hang-up even though only POLLIN was requested. The zero timeout keeps the serving loop from
// blocking here.
bool StopAsked(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

// No port is set, so the system picks a free one and the parent learns it through the pipe.
// Without a transport the child sends 0, which the callers of Spawn treat as a failed start.
void ServeCore(int portFd, int stopFd, int maxPeers) {
  gb::EnetTransport::Options o;
  o.bindAddress = "127.0.0.1";
  o.maxPeers = static_cast<std::size_t>(maxPeers);
  std::string error;
  auto transport = gb::EnetTransport::Create(o, error);
  int port = transport ? transport->port() : 0;
  if (write(portFd, &port, sizeof port) < 0 || !transport) return;
  gb::ServerConfig config;
  config.maxPeers = static_cast<std::size_t>(maxPeers);
  gb::ServerCore core(*transport, config);
  while (!StopAsked(stopFd)) {
    // Waiting up to 1 ms keeps an idle server from spinning; a core that reports a backlog goes
    // straight on to Update.
    transport->Wait(core.hasBacklog() ? 0 : 1);
    core.Update(Now());
  }
}

// The transport's limit: forwards every packet to the other members of its group of
// roomSize peers, in connection order, with nothing decoded, over the same transport.
void ServeForwarder(int portFd, int stopFd, int maxPeers, int roomSize) {
  gb::EnetTransport::Options o;
  o.bindAddress = "127.0.0.1";
  o.maxPeers = static_cast<std::size_t>(maxPeers);
  std::string error;
  auto transport = gb::EnetTransport::Create(o, error);
  int port = transport ? transport->port() : 0;
  if (write(portFd, &port, sizeof port) < 0 || !transport) return;
  std::vector<std::vector<gb::PeerId>> groups;
  std::map<gb::PeerId, std::size_t> groupOf;
  std::vector<gb::TransportEvent> events;
  while (!StopAsked(stopFd)) {
    transport->Wait(1);
    events.clear();
    transport->Poll(events);
    for (const gb::TransportEvent& e : events) {
      if (e.type == gb::TransportEvent::Type::Connected) {
        // groupOf only grows, so its size is the number of peers connected so far. With roomSize
        // 10 the 25th peer sees 24 / 10 = 2 and joins the third group. A peer that leaves keeps
        // its place.
        std::size_t g = groupOf.size() / static_cast<std::size_t>(roomSize);
        if (groups.size() <= g) groups.resize(g + 1);
        groups[g].push_back(e.peer);
        groupOf[e.peer] = g;
      } else if (e.type == gb::TransportEvent::Type::Received) {
        auto it = groupOf.find(e.peer);
        if (it == groupOf.end()) continue;
        for (gb::PeerId to : groups[it->second])
          if (to != e.peer) transport->Send(to, e.bytes, e.channel);
      }
    }
    transport->Flush();
  }
}

// Closing comes first: the child leaves its loop only on the hang-up, so waiting before that would
// never return.
void Stop(pid_t pid, int stopFd) {
  close(stopFd);
  waitpid(pid, nullptr, 0);
}

// ---------------------------------------------------------------- the realtime clients

class LoadClient : public gb::ClientListener {
 public:
  LoadClient(int index, const Options& o, Tally& tally)
      : index_(index), options_(o), tally_(tally) {
    std::string error;
    transport_ = gb::EnetTransport::Create({}, error);
    client_ = std::make_unique<gb::RealtimeClient>(*transport_);
    client_->AddListener(this);
    // The last room may be short: with 25 clients in rooms of 10, client 23 has first = 20 and
    // expects min(10, 25 - 20) = 5 players.
    int first = index / o.roomSize * o.roomSize;
    roomMembers = std::min(o.roomSize, o.clients - first);
  }
  gb::RealtimeClient& client() { return *client_; }
  bool measuring = false;
  std::string room() const { return "load-" + std::to_string(index_ / options_.roomSize); }
  bool creator() const { return index_ % options_.roomSize == 0; }
  int roomMembers = 0;  // players expected in this client's room

  // The transport has no thread of its own, so a client makes progress only while its worker calls
  // this. Wait(0) runs one service round without blocking.
  void Pump() {
    transport_->Wait(0);
    client_->Service();
    client_->SendOutgoingCommands();
  }
  // OnRpc reads only the first two arguments, the sequence number and the send time; the others
  // just add payload. main builds its size sample from the same argument types, so a change here
  // belongs there too. Actor 3 sends under view id 3 * 1000 + 1 = 3001.
  void SendRpc(std::int32_t seq) {
    gb::ValueArray args{gb::Value(seq), gb::Value(Now()), gb::Value(gb::WireVec3{1, 0, 2}),
                        gb::Value(0.5f), gb::Value(true)};
    client_->SendRpc(client_->localActorNr() * 1000 + 1, "RpcLoad", std::move(args),
                     gb::RpcTarget::Others);
  }
  void SendTransform() {
    client_->SendTransforms({gb::TransformUpdate{client_->localActorNr() * 1000 + 1, gb::WireVec3{1, 0, 1}, gb::WireQuat{}}});
  }
  void OnJoinRoomFailed(gb::ReturnCode, const std::string&) override { retryJoin = true; }
  void OnRpc(const gb::RpcCall& call) override {
    if (call.args.size() < 2) return;
    std::int32_t seq = call.args[0].Or<std::int32_t>(-1);
    double sentAt = call.args[1].Or<double>(0);
    // emplace leaves an existing entry alone, so it->second is still the sender's previous number.
    // A repeated number counts as out of order too; a gap does not, and shows up as lost instead.
    auto [it, first] = lastSeq_.emplace(call.sender, seq);
    if (!first) {
      if (seq <= it->second) ++tally_.outOfOrder;
      it->second = seq;
    }
    if (seq < 0) return;  // sent outside the measured window
    ++tally_.delivered;
    tally_.latencyMs.push_back(static_cast<float>((Now() - sentAt) * 1000.0));
  }
  void OnTransforms(std::int32_t, const std::vector<gb::TransformUpdate>& u) override {
    if (measuring) tally_.transforms += u.size();
  }
  bool retryJoin = false;
  double lastJoinTry = 0;

 private:
  int index_;
  const Options& options_;
  Tally& tally_;
  std::unique_ptr<gb::EnetTransport> transport_;
  std::unique_ptr<gb::RealtimeClient> client_;
  std::map<std::int32_t, std::int32_t> lastSeq_;
};

// Runs `threads` client threads through connect → idle → rooms → measure → drain.
Result RunCore(const Options& o) {
  Result result;
  int port = 0, stopFd = -1;
  // Forked before the worker threads exist, since only the calling thread lives on in a forked
  // child. 4095 is the most peers one ENet host accepts; 1000 clients ask for 1064.
  pid_t server = Spawn([&](int pf, int sf) { ServeCore(pf, sf, std::min(o.clients + 64, 4095)); }, port, stopFd);
  if (server <= 0 || port == 0) {
    result.ok = false;
    result.error = "the server child did not start";
    return result;
  }
  std::string address = "127.0.0.1:" + std::to_string(port);
  double rss0 = ProcessRss(server);
  std::vector<Tally> tallies(static_cast<std::size_t>(o.threads));
  std::atomic<int> connected{0}, seated{0};
  std::atomic<bool> failed{false};
  // The extra party is this thread. It and each worker must arrive exactly four times: connected,
  // start of seating, seated, end of sending. A worker whose clients failed still arrives, or the
  // others would block for good.
  std::barrier sync(o.threads + 1);
  double measureStart = 0, measureEnd = 0, cpu0 = 0, cpu1 = 0;

  auto worker = [&](int t) {
    std::vector<std::unique_ptr<LoadClient>> mine;
    for (int i = t; i < o.clients; i += o.threads) mine.push_back(std::make_unique<LoadClient>(i, o, tallies[t]));
    for (auto& c : mine) c->client().ConnectToMaster(address, "");
    // Pumps this thread's clients until done holds for all of them in the same round, or the
    // timeout passes. With an always-false condition it is a plain timed pump, which the drain
    // uses.
    auto until = [&](const std::function<bool(LoadClient&)>& done, double timeout) {
      double end = Now() + timeout;
      while (Now() < end) {
        bool all = true;
        for (auto& c : mine) {
          c->Pump();
          // Evaluated on its own line because done may act, as the join retry does; written behind
          // "all &&" it would be skipped once one client is not finished.
          bool finished = done(*c);
          all = all && finished;
        }
        if (all) return true;
      }
      return false;
    };
    if (!until([](LoadClient& c) { return c.client().isConnectedAndReady(); }, 30)) failed = true;
    connected += static_cast<int>(mine.size());
    sync.arrive_and_wait();  // idle and connected: memory is measured
    sync.arrive_and_wait();
    for (auto& c : mine)
      if (c->creator()) {
        gb::RoomOptions ro;
        ro.maxPlayers = o.roomSize;
        c->client().CreateRoom(c->room(), ro);
      }
    // The room pointer is null until the client is in one. Comparing with roomMembers instead of
    // roomSize lets a short last room count as full.
    auto roomFull = [&](LoadClient& c) {
      const gb::Room* r = c.client().room();
      return r && static_cast<int>(r->players.size()) >= c.roomMembers;
    };
    if (!until([&](LoadClient& c) {
          // The first try goes out once the client is ready, a later one only after a refusal and
          // more than 50 ms after the previous try. Refusals are expected, since the creator's
          // room may not exist yet when another client asks for it.
          if (!c.client().inRoom() && !c.creator() && c.client().isConnectedAndReady() &&
              (c.lastJoinTry == 0 || (c.retryJoin && Now() - c.lastJoinTry > 0.05))) {
            c.retryJoin = false;
            c.lastJoinTry = Now();
            c.client().JoinRoom(c.room());
          }
          return roomFull(c);
        }, 60))
      failed = true;
    seated += static_cast<int>(mine.size());
    sync.arrive_and_wait();  // everyone seated: measuring starts
    for (auto& c : mine) c->measuring = true;
    double start = Now();
    double rpcInterval = 1.0 / o.rpcRate, transformInterval = 1.0 / o.transformRate;
    std::vector<double> nextRpc(mine.size()), nextTransform(mine.size());
    std::vector<std::int32_t> seq(mine.size(), 0);
    for (std::size_t i = 0; i < mine.size(); ++i) {
      // Spreads the first sends over one interval so that clients do not fire together. At 20 RPCs
      // a second the interval is 50 ms, and the client at index 48 starts 48 / 97 of it later,
      // about 24.7 ms.
      nextRpc[i] = start + rpcInterval * static_cast<double>(i % 97) / 97.0;
      nextTransform[i] = start + transformInterval * static_cast<double>(i % 89) / 89.0;
    }
    while (Now() - start < o.duration) {
      double now = Now();
      for (std::size_t i = 0; i < mine.size(); ++i) {
        LoadClient& c = *mine[i];
        if (now >= nextRpc[i] && c.client().inRoom()) {
          c.SendRpc(seq[i]++);
          tallies[t].sent++;
          tallies[t].expected += static_cast<std::uint64_t>(c.client().room()->players.size() - 1);
          // Advances from the planned time, not from now, so a late round is made up and the
          // average rate holds. At most one RPC per client goes out in a round.
          nextRpc[i] += rpcInterval;
        }
        if (now >= nextTransform[i] && c.client().inRoom()) {
          c.SendTransform();
          nextTransform[i] += transformInterval;
        }
        c.Pump();
      }
    }
    sync.arrive_and_wait();  // sending over; drain
    // Deliveries still on their way get one second to arrive; without it they would be reported as
    // lost.
    until([](LoadClient&) { return false; }, 1.0);
    for (auto& c : mine) c->client().Disconnect();
    until([](LoadClient& c) { return !c.client().isConnected(); }, 2.0);
  };

  std::vector<std::thread> threads;
  for (int t = 0; t < o.threads; ++t) threads.emplace_back(worker, t);
  sync.arrive_and_wait();
  double rss1 = ProcessRss(server);
  // rss0 was read before any client connected, so the difference is the cost of idle connections:
  // 8 MiB of growth over 1000 clients gives about 8389 bytes each.
  result.idleBytesPerClient = (rss1 - rss0) / std::max(1, o.clients);
  sync.arrive_and_wait();
  sync.arrive_and_wait();
  measureStart = Now();
  cpu0 = ProcessCpu(server);
  // Returns when the workers stop sending. The clock and CPU time are read before the join, so the
  // drain and the disconnects stay out of both.
  sync.arrive_and_wait();
  measureEnd = Now();
  cpu1 = ProcessCpu(server);
  // The server is stopped only after the join, since the workers are still draining and
  // disconnecting. The tallies have no locks and may be read only then as well.
  for (auto& th : threads) th.join();
  Stop(server, stopFd);
  for (const Tally& t : tallies) result.tally.Add(t);
  result.seconds = measureEnd - measureStart;
  result.serverCpuSeconds = cpu1 - cpu0;
  if (failed) {
    result.ok = false;
    result.error = "not every client connected and joined its room (connected " +
                   std::to_string(connected.load()) + ", seated " + std::to_string(seated.load()) + ")";
  }
  return result;
}

// ---------------------------------------------------------------- the bare forwarder

Result RunForwarder(const Options& o, std::size_t payloadBytes) {
  Result result;
  int port = 0, stopFd = -1;
  pid_t server = Spawn([&](int pf, int sf) { ServeForwarder(pf, sf, std::min(o.clients + 64, 4095), o.roomSize); }, port, stopFd);
  if (server <= 0 || port == 0) {
    result.ok = false;
    result.error = "the forwarder child did not start";
    return result;
  }
  std::string address = "127.0.0.1:" + std::to_string(port);
  struct Bare {
    std::unique_ptr<gb::EnetTransport> transport;
    gb::PeerId peer = 0;
    std::map<std::uint32_t, std::int32_t> last;
    std::vector<gb::TransportEvent> events;
  };
  // Connect in order so that groups match rooms of roomSize.
  std::vector<Bare> all(static_cast<std::size_t>(o.clients));
  // Each connection is confirmed before the next begins; started together, they could reach the
  // forwarder in another order.
  for (Bare& b : all) {
    std::string error;
    b.transport = gb::EnetTransport::Create({}, error);
    b.peer = b.transport ? b.transport->Connect(address) : 0;
    bool connected = false;
    double end = Now() + 5;
    while (b.peer && !connected && Now() < end) {
      b.transport->Wait(1);
      b.events.clear();
      b.transport->Poll(b.events);
      for (const auto& e : b.events) connected = connected || e.type == gb::TransportEvent::Type::Connected;
    }
    if (!connected) {
      result.ok = false;
      result.error = "a bare client could not connect";
      break;
    }
  }
  std::vector<Tally> tallies(static_cast<std::size_t>(o.threads));
  std::barrier sync(o.threads + 1);
  auto worker = [&](int t) {
    Tally& tally = tallies[t];
    std::vector<Bare*> mine;
    std::vector<std::uint32_t> ids;
    for (int i = t; i < o.clients; i += o.threads) {
      mine.push_back(&all[static_cast<std::size_t>(i)]);
      ids.push_back(static_cast<std::uint32_t>(i));
    }
    auto pump = [&](Bare& b) {
      b.transport->Wait(0);
      b.events.clear();
      b.transport->Poll(b.events);
      for (const gb::TransportEvent& e : b.events) {
        if (e.type != gb::TransportEvent::Type::Received) continue;
        // A reliable packet begins with 16 bytes: sender index (4), sequence number (4) and send
        // time (8), in host byte order because both ends are this process. Anything else counts as
        // a transform.
        if (e.channel == gb::Channel::Reliable && e.bytes.size() >= 16) {
          std::uint32_t from;
          std::int32_t seq;
          double sentAt;
          std::memcpy(&from, e.bytes.data(), 4);
          std::memcpy(&seq, e.bytes.data() + 4, 4);
          std::memcpy(&sentAt, e.bytes.data() + 8, 8);
          std::int32_t& last = b.last[from];
          // Sequence numbers start at 1, so the 0 that operator[] inserts means nothing has come
          // from this sender yet.
          if (seq <= last && last != 0) ++tally.outOfOrder;
          last = seq;
          ++tally.delivered;
          tally.latencyMs.push_back(static_cast<float>((Now() - sentAt) * 1000.0));
        } else {
          ++tally.transforms;
        }
      }
    };
    sync.arrive_and_wait();
    double start = Now();
    double rpcInterval = 1.0 / o.rpcRate, transformInterval = 1.0 / o.transformRate;
    std::vector<double> nextRpc(mine.size()), nextTransform(mine.size());
    std::vector<std::int32_t> seq(mine.size(), 1);
    for (std::size_t i = 0; i < mine.size(); ++i) {
      nextRpc[i] = start + rpcInterval * static_cast<double>(i % 97) / 97.0;
      nextTransform[i] = start + transformInterval * static_cast<double>(i % 89) / 89.0;
    }
    // Never shorter than the 16-byte header copied into it. The rest stays zero and only brings
    // the packet to the requested size.
    std::vector<std::uint8_t> packet(std::max<std::size_t>(payloadBytes, 16));
    while (Now() - start < o.duration) {
      double now = Now();
      for (std::size_t i = 0; i < mine.size(); ++i) {
        Bare& b = *mine[i];
        if (now >= nextRpc[i]) {
          double sentAt = Now();
          std::memcpy(packet.data(), &ids[i], 4);
          std::memcpy(packet.data() + 4, &seq[i], 4);
          std::memcpy(packet.data() + 8, &sentAt, 8);
          seq[i]++;
          b.transport->Send(b.peer, packet, gb::Channel::Reliable);
          tally.sent++;
          std::size_t group = ids[i] / static_cast<std::uint32_t>(o.roomSize);
          // Grouped by index, as the forwarder groups by arrival: with 25 clients and groups of
          // 10, client 23 is in group 2, which has min(10, 25 - 20) = 5 members and so 4
          // receivers.
          std::size_t members = std::min<std::size_t>(static_cast<std::size_t>(o.roomSize),
                                                      static_cast<std::size_t>(o.clients) - group * static_cast<std::size_t>(o.roomSize));
          tally.expected += members - 1;
          nextRpc[i] += rpcInterval;
        }
        if (now >= nextTransform[i]) {
          std::uint8_t transform[40] = {};
          b.transport->Send(b.peer, transform, gb::Channel::Unreliable);
          nextTransform[i] += transformInterval;
        }
        b.transport->Flush();
        pump(b);
      }
    }
    sync.arrive_and_wait();
    double end = Now() + 1.0;
    while (Now() < end)
      for (Bare* b : mine) pump(*b);
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < o.threads; ++t) threads.emplace_back(worker, t);
  sync.arrive_and_wait();
  double start = Now(), cpu0 = ProcessCpu(server);
  sync.arrive_and_wait();
  result.seconds = Now() - start;
  result.serverCpuSeconds = ProcessCpu(server) - cpu0;
  for (auto& th : threads) th.join();
  // Destroying the clients sends their disconnects while the forwarder still runs. The threads had
  // to be joined first because they hold pointers into this vector.
  all.clear();
  Stop(server, stopFd);
  for (const Tally& t : tallies) result.tally.Add(t);
  return result;
}

// Takes the element at rank floor(p * (n - 1)) without interpolation: 200 samples at 0.99 give
// floor(197.01) = 197. It reorders v, which does not change what a later call finds. No samples
// yield 0.
float Percentile(std::vector<float>& v, double p) {
  if (v.empty()) return 0;
  std::size_t k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

// Takes r as non-const because Percentile reorders its latencies. A CPU figure of 100% means one
// fully used core. Returns deliveries per second for the ratio in main.
double Print(const char* name, Result& r) {
  double perSecond = r.seconds > 0 ? static_cast<double>(r.tally.delivered) / r.seconds : 0;
  // Subtracted as signed numbers, so more deliveries than expected print as a negative loss
  // instead of wrapping to a huge one.
  long long lost = static_cast<long long>(r.tally.expected) - static_cast<long long>(r.tally.delivered);
  std::printf("%-12s deliveries/s %10.0f  p50 %6.2f ms  p99 %6.2f ms  lost reliable %lld  out of order %llu  "
              "transforms/s %8.0f  server CPU %5.1f%%\n",
              name, perSecond, Percentile(r.tally.latencyMs, 0.5), Percentile(r.tally.latencyMs, 0.99), lost,
              static_cast<unsigned long long>(r.tally.outOfOrder),
              r.seconds > 0 ? static_cast<double>(r.tally.transforms) / r.seconds : 0,
              r.seconds > 0 ? 100.0 * r.serverCpuSeconds / r.seconds : 0);
  return perSecond;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  CLI::App app{"gridblast-loadtest: simulated clients in rooms against gridblast's server core on "
               "loopback, compared with a bare ENet forwarder measured in the same run",
               "gridblast-loadtest"};
  app.add_option("--clients", o.clients, "Simulated clients")->check(CLI::Range(2, 4000))->capture_default_str();
  app.add_option("--room-size", o.roomSize, "Players per room")->check(CLI::Range(2, 100))->capture_default_str();
  app.add_option("--rpc-rate", o.rpcRate, "RPCs per second per client, to the others of its room")
      ->check(CLI::PositiveNumber)->capture_default_str();
  app.add_option("--transform-rate", o.transformRate, "Transform updates per second per client")
      ->check(CLI::PositiveNumber)->capture_default_str();
  app.add_option("--duration", o.duration, "Seconds of measured load")->check(CLI::PositiveNumber)->capture_default_str();
  app.add_option("--threads", o.threads, "Client threads")->check(CLI::Range(1, 64))->capture_default_str();
  app.add_flag("--skip-forwarder", o.skipForwarder, "Measure only the server core");
  CLI11_PARSE(app, argc, argv);
  // Set before the forks so that the children inherit it: a write to a pipe whose reader is gone
  // then returns an error instead of killing the process.
  signal(SIGPIPE, SIG_IGN);

  std::printf("%d clients in rooms of %d, %.0f RPCs/s and %.0f transforms/s each, %.1f s\n", o.clients,
              o.roomSize, o.rpcRate, o.transformRate, o.duration);
  // Runs to its end, child included, before the forwarder starts, so the two loads do not compete
  // for the CPU.
  Result core = RunCore(o);
  if (!core.ok) {
    std::fprintf(stderr, "gridblast-loadtest: %s\n", core.error.c_str());
    return 1;
  }
  double ours = Print("server core", core);
  std::printf("server memory per idle connected client: %.1f KiB\n", core.idleBytesPerClient / 1024.0);
  if (o.skipForwarder) return 0;
  gb::Message sample = gb::Message::Event(gb::EventCode::Rpc);  // size of a relayed RPC
  sample.With(gb::ParamKey::ViewId, std::int32_t{1001}).With(gb::ParamKey::Method, "RpcLoad")
      .With(gb::ParamKey::Arguments, gb::ValueArray{gb::Value(1), gb::Value(1.0), gb::Value(gb::WireVec3{}), gb::Value(0.5f), gb::Value(true)})
      .With(gb::ParamKey::Sender, std::int32_t{1});
  Result bare = RunForwarder(o, sample.Encode().size());
  if (!bare.ok) {
    std::fprintf(stderr, "gridblast-loadtest: %s\n", bare.error.c_str());
    return 1;
  }
  double limit = Print("forwarder", bare);
  // A ratio of 1.00 means the core delivers as much per second as the bare transport. A limit of 0
  // prints 0 instead of dividing by it.
  std::printf("throughput ratio to the bare forwarder: %.2f\n", limit > 0 ? ours / limit : 0);
  return 0;
}
