#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace gb {

struct ClientSettings {
  std::string appId = "gridblast";
  // The name server (a role of gridblast-server) that lists the regions.
  std::string nameServerAddress = "127.0.0.1:5055";
  // Seconds on a monotonic clock; tests pass a manual clock. Empty = the steady clock.
  std::function<double()> clock;
  // Pings sent to each region; the best one counts.
  int pingAttempts = 2;
  // A region that has not answered its pings by then counts as unreachable.
  double pingTimeout = 2.0;
  // The server's accepted message size: larger requests are refused here, before they are
  // queued.
  std::size_t maxMessageSize = 64 * 1024;
  // Whether a creation event may build this template; empty = any template.
  std::function<bool(const std::string& templateName)> canCreateOverNetwork;
  // Where warnings go (a peer's bad messages, refused requests); empty = spdlog's default logger.
  std::function<void(const std::string& line)> warning;
  // Warnings about one peer's messages: at most this many lines per window, the rest counted.
  int warningsPerPeer = 5;
  double warningWindow = 10.0;
};

}  // namespace gb
