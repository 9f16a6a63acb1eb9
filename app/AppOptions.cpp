#include "app/AppOptions.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <utility>

#include "app/ExitCode.h"
#include "app/automation/ScriptRunner.h"

namespace gb {
namespace {

static_assert(ExitCode::kScriptFailed == ScriptRunner::kFailureExitCode);
static_assert(ExitCode::kBadArgument == static_cast<int>(CLI::ExitCodes::ValidationError));

std::string ExitCodesHelp() {
  static constexpr std::pair<int, const char*> kCodes[] = {
      {ExitCode::kOk, "normal end (also after --help and --version)"},
      {ExitCode::kBadContent, "a content file does not parse or names a missing asset"},
      {ExitCode::kSaveUnusable, "the save cannot be opened or written"},
      {ExitCode::kScriptFailed, "the automation script failed or did not finish"},
      {ExitCode::kNoScreenshot, "no screenshot was written"},
      {ExitCode::kUnexpectedError, "an unexpected error"},
  };
  std::string text = "Exit codes:";
  for (const auto& [code, meaning] : kCodes) {
    std::string number = std::to_string(code);
    text += "\n  " + number + std::string(9 - number.size(), ' ') + meaning;
  }
  return text + "\n  100-127  a bad command-line argument (" + std::to_string(ExitCode::kBadArgument) +
         ": a value the game refuses, such as a negative frame count or an unknown map)";
}

}  // namespace

std::optional<int> ParseAppOptions(int argc, char** argv, AppOptions& out) {
  CLI::App cli{"Gridblast: plant bombs, break bricks, blast the other players."};
  cli.footer(ExitCodesHelp());
  cli.set_version_flag("--version", std::string("gridblast ") + GB_VERSION);
  cli.add_flag("--headless", out.headless, "Run without a window and without sound");
  cli.add_option("--frames", out.frames, "Run this many frames, then exit");
  cli.add_option("--profile", out.profileDir, "Folder of the player's save (default: the user's data folder)");
  cli.add_option("--content", out.contentDir, "Folder of the game's content files");
  cli.add_option("--seed", out.seed, "Seed of the random numbers (default: from the clock)");
  cli.add_option("--map", out.map, "Open a map directly with a character to walk around (map or scene name)");
  cli.add_option("--script", out.script, "Drive the game with an automation script (see app/automation/README.md)");
  cli.add_flag("--touch", out.touch, "Show the on-screen controls of mobile devices; the mouse acts as one finger");
  cli.add_option("--screenshot", out.screenshot, "Save the last frame of --frames N as a PNG (needs a window)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  if (!out.screenshot.empty() && (!out.frames || *out.frames < 1)) {
    std::cerr << "--screenshot needs --frames N of 1 or more: the picture is the last of those frames\n"
              << "Run with --help for more information." << std::endl;
    return ExitCode::kBadArgument;
  }
  if (out.frames && *out.frames < 0) {
    std::cerr << "--frames: the frame count must be 0 or more, not " << *out.frames << "\n"
              << "Run with --help for more information." << std::endl;
    return ExitCode::kBadArgument;
  }
  return std::nullopt;
}

}  // namespace gb
