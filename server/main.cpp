// gridblast-server: runs the realtime server core on ENet until SIGINT or SIGTERM.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <iostream>

#include "realtime/server/ServerCore.h"
#include "realtime/transport/EnetTransport.h"
#include "server/ServerSettings.h"

namespace {

// The steady clock does not follow changes to the system time, so the status and shutdown
// deadlines built on it hold. Its value has no calendar meaning; use it for differences.
double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Signals arrive through a descriptor, so no handler and no global flag are needed.
int OpenSignalFd() {
  // Both signals must be blocked before the descriptor is of use: an unblocked SIGINT or SIGTERM
  // would take its default action and end the process before the loop could read it. Threads
  // started later inherit this mask, which is why main calls this ahead of creating the transport.
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGINT);
  sigaddset(&mask, SIGTERM);
  if (sigprocmask(SIG_BLOCK, &mask, nullptr) != 0) return -1;
  return signalfd(-1, &mask, SFD_NONBLOCK | SFD_CLOEXEC);
}

bool StopRequested(int fd, std::string& name) {
  signalfd_siginfo info;
  // The descriptor is non-blocking, so with no signal pending the read fails at once and the main
  // loop goes on. A full record means one signal was taken off the queue.
  if (read(fd, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) return false;
  // The mask holds two signals, so whatever is not SIGINT is SIGTERM.
  name = info.ssi_signo == SIGINT ? "SIGINT" : "SIGTERM";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  gb::ServerSettings settings;
  int code = gb::ServerSettings::Parse(argc, argv, settings, std::cout, std::cerr);
  // A negative code means go on; zero or more is the exit status to end with.
  if (code >= 0) return code;

  auto log = spdlog::stdout_color_st("gridblast-server");
  log->set_level(spdlog::level::from_str(settings.logLevel));
  log->flush_on(spdlog::level::trace);

  int signals = OpenSignalFd();
  if (signals < 0) {
    log->error("Cannot watch SIGINT and SIGTERM; not starting");
    return gb::kServerExitCannotStart;
  }

  // Worked limits: 100 core peers give the transport 164 places, and from 4031 core peers upward
  // the cap of 4095 applies. A message limit of 1000 bytes gives packets of up to 4000.
  gb::EnetTransport::Options options;
  options.bindAddress = settings.bind;
  options.port = static_cast<std::uint16_t>(settings.port);
  // Room for peers that are refused with MaxCcuReached instead of being ignored.
  options.maxPeers = std::min<std::size_t>(settings.core.maxPeers + 64, 4095);
  // Oversized requests must reach the core to be refused by cause, and every message the core
  // builds must leave.
  options.maxPacketSize = 4 * settings.core.maxMessageSize;
  options.logger = log;
  std::string error;
  auto transport = gb::EnetTransport::Create(options, error);
  if (!transport) {
    log->error("Cannot start: {}", error);
    return gb::kServerExitCannotStart;
  }
  // Regions are resolved with the port the transport reports, so this has to follow its creation.
  if (!settings.ResolveRegions(transport->port(), error)) {
    log->error("Cannot start: {}", error);
    return gb::kServerExitBadSettings;
  }

  // The core works through the transport by reference. Being declared later, it is destroyed
  // first, while the transport still exists.
  gb::ServerCore core(*transport, settings.core, log);
  std::string apps, regions;
  for (const auto& id : settings.core.appIds) apps += (apps.empty() ? "" : ", ") + id;
  for (const auto& r : settings.core.regions)
    regions += (regions.empty() ? "" : ", ") + r.code + "=" + r.address;
  log->info("Listening on UDP {}:{} (applications: {}; regions: {}; max peers {}, max message {} "
            "bytes, {} operations per second)",
            settings.bind, transport->port(), apps, regions, settings.core.maxPeers,
            settings.core.maxMessageSize, settings.core.maxOpsPerSecond);

  std::string signalName;
  double nextStatus = Seconds() + 60;
  while (!StopRequested(signals, signalName)) {
    // Waiting messages are served at once; otherwise wait for the network.
    transport->Wait(core.hasBacklog() ? 0 : 5);
    double now = Seconds();
    core.Update(now);
    if (now >= nextStatus) {
      // Counting from now rather than from the missed deadline keeps a long stall from causing a
      // burst of status lines.
      nextStatus = now + 60;
      const gb::ServerStats& s = core.stats();
      log->info("Status: {} connections, {} rooms ({} bytes of state), {} players in rooms; {} "
                "messages, {} malformed, {} oversize, {} send failures, {} peers refused; closed: "
                "{} for the operation limit, {} for oversized requests, {} for full send queues, "
                "{} unauthenticated",
                core.peerCount(), core.roomCount(), core.roomStateBytes(), core.playersInRooms(),
                s.messages, s.malformed, s.oversize, s.sendFailures, s.refusedPeers,
                s.operationLimitKicks, s.oversizeKicks, s.sendQueueKicks, s.authenticationTimeouts);
    }
  }
  log->info("{} received: telling {} clients and stopping", signalName, core.peerCount());
  core.Shutdown();
  // The loop has ended, so the network is driven here for up to one more second to let the
  // goodbyes out. It stops early once no connection is left.
  double until = Seconds() + 1.0;
  while (transport->connectionCount() > 0 && Seconds() < until) {
    transport->Wait(10);
    core.Update(Seconds());
  }
  log->info("Stopped");
  close(signals);
  return gb::kServerExitOk;
}
