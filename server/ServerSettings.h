#pragma once

#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "realtime/server/ServerConfig.h"

namespace gb {

// Exit codes of gridblast-server, listed in its --help.
enum ServerExitCode : int {
  // Stopped by SIGINT or SIGTERM, or --help.
  kServerExitOk = 0,
  // The settings were good but the server could not start (address in use, signals).
  kServerExitCannotStart = 1,
  // A flag or the settings file was refused; the message names the setting or the file and line.
  kServerExitBadSettings = 2,
};

// What gridblast-server runs with, from flags and an optional settings file.
struct ServerSettings {
  std::string bind = "0.0.0.0";
  int port = 5055;
  std::string logLevel = "info";
  // "code=host:port" entries before parsing; empty = one region "local" on this server.
  std::vector<std::string> regionEntries;
  ServerConfig core;

  // Parses the command line. Returns -1 to go on, otherwise the exit code (kServerExitOk after
  // --help, kServerExitBadSettings after an error, written to err with what was wrong).
  static int Parse(int argc, const char* const* argv, ServerSettings& out, std::ostream& console,
                   std::ostream& err);
  // Checks a settings file before it is read: text, top-level "key = value" lines of known keys
  // with well-formed values. False with error naming the file and line.
  static bool CheckSettingsFile(const std::string& path, const std::set<std::string>& keys,
                                std::string& error);
  // Reads "code=host:port" with a port of 1 to 65535; false with error naming the entry.
  static bool ParseRegion(const std::string& entry, RegionEntry& out, std::string& error);
  // Turns regionEntries into core.regions; false with error naming the bad entry.
  bool ResolveRegions(std::uint16_t boundPort, std::string& error);
};

}  // namespace gb
