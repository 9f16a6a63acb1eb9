#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "realtime/server/ServerConfig.h"

namespace gb {

// What gridblast-server runs with, from flags and an optional settings file.
struct ServerSettings {
  std::string bind = "0.0.0.0";
  int port = 5055;
  std::string logLevel = "info";
  // "code=host:port" entries before parsing; empty = one region "local" on this server.
  std::vector<std::string> regionEntries;
  ServerConfig core;

  // Parses the command line. Returns -1 to go on, otherwise the exit code (0 after --help,
  // 2 after an error, written to err with what was wrong).
  static int Parse(int argc, const char* const* argv, ServerSettings& out, std::ostream& console,
                   std::ostream& err);
  // Turns regionEntries into core.regions; false with error naming the bad entry.
  bool ResolveRegions(std::uint16_t boundPort, std::string& error);
};

}  // namespace gb
