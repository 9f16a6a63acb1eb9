#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <cstdint>

namespace gb {

// What the command line of `gridblast` asks for.
struct AppOptions {
  bool headless = false;
  std::optional<long long> frames;  // run this many frames, then exit
  std::filesystem::path profileDir;  // empty: the user's data folder
  std::filesystem::path contentDir;  // empty: the installed or source content folder
  std::uint64_t seed = 0;
  std::string map;                   // open this map's scene directly (a map's name or scene name)
  std::filesystem::path script;      // drive the game with this automation script
  std::filesystem::path screenshot;  // save the last of the --frames frames as a PNG
  bool touch = false;                // on-screen controls in the map scenes, the mouse as one finger
};

// Parses the command line. Returns an exit code when the program should stop at once
// (--help and --version: ExitCode::kOk; a bad argument: ExitCode::kBadArgument, with the message
// printed), else nothing. --help ends with the list of exit codes.
std::optional<int> ParseAppOptions(int argc, char** argv, AppOptions& out);

}  // namespace gb
