#include "server/ServerSettings.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace gb {

int ServerSettings::Parse(int argc, const char* const* argv, ServerSettings& out,
                          std::ostream& console, std::ostream& err) {
  CLI::App app{"gridblast-server: the realtime service of Gridblast (lobby, rooms, matchmaking, relay)",
               "gridblast-server"};
  app.set_config("--config", "", "Read settings from a TOML or INI file; flags given too win");
  app.add_option("--port", out.port, "UDP port to listen on (0 = any free port)")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  app.add_option("--bind", out.bind, "Address to listen on")->capture_default_str();
  std::vector<std::string> appIds;
  app.add_option("--app-id", appIds, "Accepted application id (repeatable; default gridblast)");
  app.add_option("--region", out.regionEntries,
                 "Region served by the name server as code=host:port (repeatable; default: one "
                 "region \"local\" on this server)");
  app.add_option("--max-peers", out.core.maxPeers, "Connections beyond this are refused (MaxCcuReached)")
      ->check(CLI::Range(std::size_t{1}, std::size_t{4000}))
      ->capture_default_str();
  app.add_option("--max-message-size", out.core.maxMessageSize, "Largest message accepted, in bytes")
      ->check(CLI::Range(std::size_t{64}, std::size_t{16} << 20))
      ->capture_default_str();
  app.add_option("--max-ops-per-second", out.core.maxOpsPerSecond,
                 "Operations per second per peer before it is closed (DisconnectByOperationLimit)")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--max-objects-per-room", out.core.maxObjectsPerRoom,
                 "Networked objects a room keeps for late joiners")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--max-cache-bytes-per-room", out.core.maxCacheBytesPerRoom,
                 "Bytes of networked-object creations a room keeps")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--max-property-keys", out.core.maxPropertyKeys,
                 "Keys of one room's or one player's properties")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--stats-interval", out.core.statsInterval,
                 "Seconds between player and room counts sent to lobby members")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--log-level", out.logLevel, "trace, debug, info, warn, error or off")
      ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}))
      ->capture_default_str();
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    console << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "gridblast-server: " << e.what() << "\n";
    return 2;
  }
  if (!appIds.empty()) out.core.appIds = appIds;
  for (const std::string& id : out.core.appIds)
    if (id.empty()) {
      err << "gridblast-server: --app-id must not be empty\n";
      return 2;
    }
  return -1;
}

bool ServerSettings::ResolveRegions(std::uint16_t boundPort, std::string& error) {
  core.regions.clear();
  if (regionEntries.empty()) {
    core.regions.push_back({"local", "127.0.0.1:" + std::to_string(boundPort)});
    return true;
  }
  for (const std::string& entry : regionEntries) {
    std::size_t eq = entry.find('=');
    std::size_t colon = entry.rfind(':');
    if (eq == std::string::npos || eq == 0 || colon == std::string::npos || colon < eq + 2 ||
        colon + 1 == entry.size()) {
      error = "region \"" + entry + "\" is not code=host:port";
      return false;
    }
    core.regions.push_back({entry.substr(0, eq), entry.substr(eq + 1)});
  }
  return true;
}

}  // namespace gb
