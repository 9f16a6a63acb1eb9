#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace gb {

// What the command line of `gridblast` asks for.
struct AppOptions {
  bool headless = false;
  std::optional<long long> frames;  // run this many frames, then exit
  std::filesystem::path profileDir;  // empty: the user's data folder
  std::filesystem::path contentDir;  // empty: the installed or source content folder
  std::uint64_t seed = 0;
};

// Parses the command line. Returns an exit code when the program should stop at once
// (--help, --version, or a bad argument, with the message printed), else nothing.
std::optional<int> ParseAppOptions(int argc, char** argv, AppOptions& out);

}  // namespace gb
