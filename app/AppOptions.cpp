#include "app/AppOptions.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace gb {

std::optional<int> ParseAppOptions(int argc, char** argv, AppOptions& out) {
  CLI::App cli{"Gridblast: plant bombs, break bricks, blast the other players."};
  cli.set_version_flag("--version", std::string("gridblast ") + GB_VERSION);
  cli.add_flag("--headless", out.headless, "Run without a window and without sound");
  cli.add_option("--frames", out.frames, "Run this many frames, then exit");
  cli.add_option("--profile", out.profileDir, "Folder of the player's save (default: the user's data folder)");
  cli.add_option("--content", out.contentDir, "Folder of the game's content files");
  cli.add_option("--seed", out.seed, "Seed of the random numbers (default: from the clock)");
  cli.add_option("--map", out.map, "Open a map directly with a character to walk around (map or scene name)");
  cli.add_option("--script", out.script, "Drive the game with an automation script (see app/automation/README.md)");
  cli.add_option("--screenshot", out.screenshot, "Save the last frame of --frames N as a PNG (needs a window)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  if (!out.screenshot.empty() && (!out.frames || *out.frames < 1)) {
    std::cerr << "--screenshot needs --frames N of 1 or more: the picture is the last of those frames\n"
              << "Run with --help for more information." << std::endl;
    return 105;
  }
  if (out.frames && *out.frames < 0) {
    std::cerr << "--frames: the frame count must be 0 or more, not " << *out.frames << "\n"
              << "Run with --help for more information." << std::endl;
    return 105;  // the exit code CLI11 uses for a bad argument value
  }
  return std::nullopt;
}

}  // namespace gb
