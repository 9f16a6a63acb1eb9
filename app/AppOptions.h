#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace gb {

// How a whole match without a person is found: none (the menu), an offline match, or online
// against a server by creating a room, joining a random one or matchmaking.
enum class MatchMode { kNone, kOffline, kCreateRoom, kJoinRandom, kMatchmaking };

// What the command line of `gridblast` asks for.
struct AppOptions {
  bool headless = false;
  std::optional<long long> frames;  // run this many frames, then exit
  std::filesystem::path profileDir;  // empty: the user's data folder
  std::filesystem::path contentDir;  // empty: the installed or source content folder
  std::uint64_t seed = 0;
  std::string map;                   // the map to open or play (a map's name or scene name)
  std::filesystem::path script;      // drive the game with this automation script
  std::filesystem::path screenshot;  // save the last of the --frames frames as a PNG
  bool touch = false;                // on-screen controls in the map scenes, the mouse as one finger

  // A whole match.
  MatchMode match = MatchMode::kNone;
  std::string rule;                  // the rule's asset name or title; empty: the first rule
  std::optional<std::int32_t> bots;  // unset: the rule's default
  std::optional<std::int32_t> matchTime;
  std::optional<std::int32_t> matchKill;
  std::string serverHost;            // the server of --connect; empty: none
  std::uint16_t serverPort = 0;
  std::string roomTitle;             // --create-room
  bool autoplay = false;             // the bot controller steers the local character
  std::string playerName;            // empty: the saved name
  bool fast = false;                 // offline: frames as fast as the machine allows
  std::string report;                // where the match report goes; "-" is standard output
  // The standard output a report of "-" goes to; the program's own messages then go to
  // standard error.
  std::FILE* reportOutput = stdout;

  // --connect without a room option: the menu opens on the room browser, connected to the server.
  bool opensLobby() const { return match == MatchMode::kNone && !serverHost.empty(); }
};

// Parses the command line. Returns an exit code when the program should stop at once
// (--help and --version: ExitCode::kOk; a bad argument: ExitCode::kBadArgument, with the message
// printed), else nothing. --help ends with the list of exit codes.
std::optional<int> ParseAppOptions(int argc, char** argv, AppOptions& out);

// Splits "HOST:PORT" (the host may be a bracketed IPv6 address). False, with `error` saying why,
// for an empty host or a port that is not 1 to 65535.
bool ParseServerAddress(const std::string& text, std::string& host, std::uint16_t& port, std::string& error);

}  // namespace gb
