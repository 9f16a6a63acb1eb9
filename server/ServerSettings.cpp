/*
 * Turns the command line and an optional settings file into ServerSettings and refuses bad input
 * with a message. Parse registers the options, derives from them the keys a file may use, has
 * CheckSettingsFile go over the named file, and only then lets CLI11 parse; limits that depend on
 * each other are compared last. ResolveRegions belongs after the socket is bound, because the
 * default region needs the real port.
 */
#include "server/ServerSettings.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <fstream>
#include <iterator>
#include <ostream>

namespace gb {

namespace {

constexpr const char* kExitCodes =
    "Exit codes: 0 stopped by SIGINT or SIGTERM (or --help); 1 could not start (address in use, "
    "no signal watch); 2 bad settings, with a message naming the setting or the file and line.";

// A number that is finite and above zero; "nan" and "inf" are refused.
const CLI::Validator kFinitePositive(
    [](std::string& text) -> std::string {
      double v = 0;
      std::size_t used = 0;
      try {
        // stod stops at the first character it cannot use: "10s" gives 10 with used at 2, and the
        // length check below refuses it. It throws when there is no number or the number is out of
        // range.
        v = std::stod(text, &used);
      } catch (const std::exception&) {
        return "\"" + text + "\" is not a number";
      }
      if (used != text.size()) return "\"" + text + "\" is not a number";
      if (!std::isfinite(v)) return "\"" + text + "\" is not a finite number";
      if (v <= 0) return "\"" + text + "\" is not above zero";
      // An empty string tells CLI11 that the value is valid.
      return {};
    },
    "POSITIVE");

// The carriage return counts as blank, so files with Windows line ends read the same. Text of
// nothing but blanks gives an empty string.
std::string Trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  std::size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// One value of a settings line: a quoted string, a bare word or number, or an array of them.
// Returns the problem, empty when the value is well formed. A '#' outside quotes starts a
// comment.
std::string CheckValue(const std::string& text) {
  std::string v;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"' && (i == 0 || text[i - 1] != '\\')) quoted = !quoted;
    // In "a#b" # note the first # is inside quotes and stays, while the second ends the value,
    // leaving "a#b".
    if (c == '#' && !quoted) break;
    v += c;
  }
  if (quoted) return "a string is not closed";
  v = Trim(v);
  if (v.empty()) return "the value is missing";
  auto item = [](const std::string& s) -> std::string {
    if (s.empty()) return "an empty item";
    // The second quote must be the last character: "a" passes, "a" b does not.
    if (s.front() == '"') return s.size() >= 2 && s.back() == '"' && s.find('"', 1) == s.size() - 1
                                     ? ""
                                     : "text after a closing quote";
    // A bare word must be a single token, so 7000 passes and 7000 7001 is refused.
    if (s.find_first_of("\"[]= \t") != std::string::npos) return "\"" + s + "\" is not a value";
    return {};
  };
  if (v.front() == '[') {
    if (v.back() != ']') return "an array is not closed";
    // The first and last characters are different brackets here, so v has at least two characters
    // and the subtraction cannot wrap.
    std::string inner = Trim(v.substr(1, v.size() - 2));
    if (inner.empty()) return {};
    std::string part;
    bool inString = false;
    // The added comma closes the last item, so no extra step is needed after the loop. It also
    // means that [a,] ends in an empty item and is refused, while [] was accepted above.
    for (char c : inner + ",") {
      if (c == '"') inString = !inString;
      if (c == ',' && !inString) {
        if (std::string problem = item(Trim(part)); !problem.empty()) return problem;
        part.clear();
      } else {
        part += c;
      }
    }
    return {};
  }
  return item(v);
}

}  // namespace

// Stops at the first problem and names the file, with the line where there is one. Keys are
// compared as written, without leading dashes.
bool ServerSettings::CheckSettingsFile(const std::string& path, const std::set<std::string>& keys,
                                       std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the settings file " + path;
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int line = 1;
  // The whole file is searched for control characters before a line is judged, so a binary file is
  // reported as such and not as a syntax error.
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Without the cast, bytes from 0x80 up could be negative where char is signed and would be
    // refused below; as it is, UTF-8 text passes.
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') ++line;
    if (c < 0x20 && c != '\n' && c != '\r' && c != '\t') {
      error = path + ":" + std::to_string(line) + ": binary data, not a settings file";
      return false;
    }
  }
  std::istringstream lines(text);
  std::string raw;
  line = 0;
  while (std::getline(lines, raw)) {
    ++line;
    std::string l = Trim(raw);
    if (l.empty() || l[0] == '#' || l[0] == ';') continue;
    std::string where = path + ":" + std::to_string(line) + ": ";
    if (l[0] == '[') {
      error = where + "sections are not supported; settings are top-level \"key = value\" lines";
      return false;
    }
    // The first '=' ends the key, so a quoted value may contain more of them, as in region =
    // "eu=host:7000".
    std::size_t eq = l.find('=');
    if (eq == std::string::npos) {
      error = where + "expected \"key = value\"";
      return false;
    }
    std::string key = Trim(l.substr(0, eq));
    if (!keys.count(key)) {
      error = where + "unknown setting \"" + key + "\"";
      return false;
    }
    if (std::string problem = CheckValue(l.substr(eq + 1)); !problem.empty()) {
      error = where + "syntax error in \"" + key + "\": " + problem;
      return false;
    }
  }
  return true;
}

bool ServerSettings::ParseRegion(const std::string& entry, RegionEntry& out, std::string& error) {
  std::size_t eq = entry.find('=');
  std::size_t colon = entry.rfind(':');
  // The host needs at least one character: in "eu=h:1" the '=' is at 2 and the colon at 4, which
  // just passes, while "eu=:1" has the colon at 3 and fails. The last test refuses an empty port.
  if (eq == std::string::npos || eq == 0 || colon == std::string::npos || colon < eq + 2 ||
      colon + 1 == entry.size()) {
    error = "region \"" + entry + "\" is not code=host:port";
    return false;
  }
  std::string port = entry.substr(colon + 1);
  bool digits = port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos;
  // stoi runs only on one to five digits, so it cannot throw; 0 and 99999 are caught by the range.
  if (!digits || std::stoi(port) < 1 || std::stoi(port) > 65535) {
    error = "region \"" + entry + "\" has port \"" + port + "\", not 1 to 65535";
    return false;
  }
  // The address keeps host and port together, so "eu=host:7000" becomes "eu" and "host:7000".
  out = {entry.substr(0, eq), entry.substr(eq + 1)};
  return true;
}

int ServerSettings::Parse(int argc, const char* const* argv, ServerSettings& out,
                          std::ostream& console, std::ostream& err) {
  CLI::App app{"gridblast-server: the realtime service of Gridblast (lobby, rooms, matchmaking, relay)",
               "gridblast-server"};
  app.footer(kExitCodes);
  app.set_config("--config", "", "Read settings from a TOML or INI file; flags given too win");
  // Options write straight into out, so the values it holds on entry are the defaults, and
  // capture_default_str shows them in the help. After a failure out may be partly filled.
  app.add_option("--port", out.port, "UDP port to listen on (0 = any free port)")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  app.add_option("--bind", out.bind, "Address to listen on")->capture_default_str();
  // Collected apart from out.core.appIds, so that the ids already there stay when none is given.
  std::vector<std::string> appIds;
  app.add_option("--app-id", appIds, "Accepted application id (repeatable; default gridblast)");
  app.add_option("--region", out.regionEntries,
                 "Region served by the name server as code=host:port (repeatable; default: one "
                 "region \"local\" on this server)");
  app.add_option("--max-peers", out.core.maxPeers, "Connections beyond this are refused (MaxCcuReached)")
      ->check(CLI::Range(std::size_t{1}, std::size_t{4000}))
      ->capture_default_str();
  // The upper bound is 16 * 1048576 = 16777216 bytes.
  app.add_option("--max-message-size", out.core.maxMessageSize, "Largest message accepted, in bytes")
      ->check(CLI::Range(std::size_t{64}, std::size_t{16} << 20))
      ->capture_default_str();
  app.add_option("--max-ops-per-second", out.core.maxOpsPerSecond,
                 "Operations per second per peer before it is closed (DisconnectByOperationLimit)")
      ->check(kFinitePositive)
      ->capture_default_str();
  app.add_option("--max-bytes-per-second", out.core.maxBytesPerSecond,
                 "Request bytes per second per peer before it is closed "
                 "(DisconnectByOperationLimit); at least the message size")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--max-send-queue-bytes", out.core.maxSendQueueBytes,
                 "Bytes queued for a peer that reads too slowly before it is closed (SendQueueFull)")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--auth-timeout", out.core.authenticationTimeout,
                 "Seconds a connection may stay unauthenticated (AuthenticationTimeout)")
      ->check(kFinitePositive)
      ->capture_default_str();
  app.add_option("--max-objects-per-room", out.core.maxObjectsPerRoom,
                 "Networked objects a room keeps for late joiners")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--max-cache-bytes-per-room", out.core.maxCacheBytesPerRoom,
                 "Memory of networked-object creations a room keeps, in bytes")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--max-property-keys", out.core.maxPropertyKeys,
                 "Keys of one room's or one player's properties")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--max-room-bytes", out.core.maxRoomBytes,
                 "Memory of one room's state (properties, players, cached creations), in bytes")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--max-peer-bytes", out.core.maxPeerBytes,
                 "Memory of one player's share of a room (properties, names, creations), in bytes")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--max-user-id-length", out.core.maxUserIdLength, "Longest user id, in bytes")
      ->check(CLI::Range(std::size_t{1}, std::size_t{1024}))
      ->capture_default_str();
  app.add_option("--max-nickname-length", out.core.maxNicknameLength, "Longest nickname, in bytes")
      ->check(CLI::Range(std::size_t{1}, std::size_t{1024}))
      ->capture_default_str();
  app.add_option("--max-room-name-length", out.core.maxRoomNameLength, "Longest room name, in bytes")
      ->check(CLI::Range(std::size_t{1}, std::size_t{1024}))
      ->capture_default_str();
  app.add_option("--stats-interval", out.core.statsInterval,
                 "Seconds between player and room counts sent to lobby members")
      ->check(kFinitePositive)
      ->capture_default_str();
  app.add_option("--log-level", out.logLevel, "trace, debug, info, warn, error or off")
      ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}))
      ->capture_default_str();

  // Gives every refusal the same prefix and exit code; callers return its result directly.
  auto fail = [&](const std::string& message) {
    err << "gridblast-server: " << message << "\n";
    return kServerExitBadSettings;
  };
  // The settings file is checked before CLI11 reads it, which would skip what it cannot use.
  std::set<std::string> keys;
  // Taking the keys from the registered options makes a new option usable in the file without
  // another list to maintain. Only config and help are left out.
  for (const CLI::Option* o : app.get_options())
    for (const std::string& name : o->get_lnames())
      if (name != "config" && name != "help") keys.insert(name);
  // Both spellings, "--config file" and "--config=file", are recognised; the second has a prefix
  // of 9 characters. A final "--config" with nothing after it is left to CLI11.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string path;
    if (arg == "--config" && i + 1 < argc) path = argv[i + 1];
    else if (arg.rfind("--config=", 0) == 0) path = arg.substr(9);
    else continue;
    std::string error;
    if (!CheckSettingsFile(path, keys, error)) return fail(error);
  }
  try {
    // CLI11 reports a help request by an exception as well. CallForHelp derives from ParseError,
    // so its handler must come first, or --help would end as a bad setting.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    console << app.help();
    return kServerExitOk;
  } catch (const CLI::ParseError& e) {
    return fail(e.what());
  }
  if (!appIds.empty()) out.core.appIds = appIds;
  for (const std::string& id : out.core.appIds)
    if (id.empty()) return fail("--app-id must not be empty");
  // Trimming also catches an address of blanks only. EnetTransport takes an empty bind address for
  // a client that does not listen.
  if (Trim(out.bind).empty()) return fail("--bind must name an address, for example 0.0.0.0");
  for (const std::string& entry : out.regionEntries) {
    RegionEntry region;
    std::string error;
    // Only the form is tested and the parsed region is thrown away; ResolveRegions parses the
    // entries again to store them.
    if (!ParseRegion(entry, region, error)) return fail("--region: " + error);
  }
  // A lower rate would let one message of the permitted size use up more than a whole second's
  // allowance.
  if (out.core.maxBytesPerSecond < out.core.maxMessageSize)
    return fail("--max-bytes-per-second (" + std::to_string(out.core.maxBytesPerSecond) +
                ") must be at least --max-message-size (" + std::to_string(out.core.maxMessageSize) + ")");
  // With a cache limit of 1000000 and messages of 65536 bytes, the queue must hold 1000000 + 2 *
  // 65536 = 1131072 bytes; exactly that much is accepted.
  if (out.core.maxSendQueueBytes < out.core.maxCacheBytesPerRoom + 2 * out.core.maxMessageSize)
    return fail("--max-send-queue-bytes (" + std::to_string(out.core.maxSendQueueBytes) +
                ") must hold what a joiner receives at once: --max-cache-bytes-per-room plus two "
                "messages (" + std::to_string(out.core.maxCacheBytesPerRoom + 2 * out.core.maxMessageSize) + ")");
  // Lies outside the exit codes listed in the help, so the caller can tell that the settings hold
  // and startup may go on.
  return -1;
}

bool ServerSettings::ResolveRegions(std::uint16_t boundPort, std::string& error) {
  // Clearing first lets a repeated call replace the list instead of extending it. If an entry is
  // refused, the ones before it remain in the list.
  core.regions.clear();
  if (regionEntries.empty()) {
    core.regions.push_back({"local", "127.0.0.1:" + std::to_string(boundPort)});
    return true;
  }
  for (const std::string& entry : regionEntries) {
    RegionEntry region;
    if (!ParseRegion(entry, region, error)) return false;
    core.regions.push_back(region);
  }
  return true;
}

}  // namespace gb
