/*
 * Turns the argument list into an AppOptions, or into an exit code that ends the program at once.
 * ParseAppOptions declares each option bound to a field or a local and lets CLI11 parse, then
 * checks what the parser cannot: first the frame count, then, in CheckMatchOptions, how the match
 * options combine. CheckMatchOptions also settles `out.match`, which the rest of the program reads
 * to tell a menu start from a whole match. On a refusal `out` may already be partly filled, so it
 * counts only when no code comes back.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <utility>

#include "app/ExitCode.h"
#include "app/automation/ScriptRunner.h"

namespace gb {
namespace {

// ExitCode.h repeats numbers that ScriptRunner and CLI11 define themselves. These checks stop the
// build when a copy drifts, so the codes listed by --help stay the ones the process ends with.
static_assert(ExitCode::kScriptFailed == ScriptRunner::kFailureExitCode);
static_assert(ExitCode::kBadArgument == static_cast<int>(CLI::ExitCodes::ValidationError));

std::string ExitCodesHelp() {
  static constexpr std::pair<int, const char*> kCodes[] = {
      {ExitCode::kOk, "normal end (also after --help and --version)"},
      {ExitCode::kBadContent, "a content file does not parse or names a missing asset"},
      {ExitCode::kSaveUnusable, "the save cannot be opened or written"},
      {ExitCode::kScriptFailed, "the automation script failed or did not finish"},
      {ExitCode::kNoScreenshot, "no screenshot was written"},
      {ExitCode::kConnectionFailed, "the server could not be reached, or the match was lost before its end"},
      {ExitCode::kNoReport, "the match report could not be written"},
      {ExitCode::kUnexpectedError, "an unexpected error"},
  };
  std::string text = "Exit codes:";
  for (const auto& [code, meaning] : kCodes) {
    std::string number = std::to_string(code);
    // Pads the number to nine columns so the meanings line up with the last row: "0" gets 8
    // spaces, "70" gets 7, and "100-127" below is 7 characters plus 2 typed spaces.
    text += "\n  " + number + std::string(9 - number.size(), ' ') + meaning;
  }
  return text + "\n  100-127  a bad command-line argument (" + std::to_string(ExitCode::kBadArgument) +
         ": a value the game refuses, such as a negative frame count or an unknown map)";
}

// Hands back the code as an optional so that a check can print and leave in one `return
// Refuse(...)`.
std::optional<int> Refuse(const std::string& message) {
  std::cerr << message << "\nRun with --help for more information." << std::endl;
  return ExitCode::kBadArgument;
}

// The combinations of the match options that make no sense, with the reason.
std::optional<int> CheckMatchOptions(const CLI::App& cli, AppOptions& out, const std::string& connect) {
  // Each comparison adds 0 or 1, so a flag given twice still counts as one way into a room, and
  // `ways > 1` means that different ways were mixed.
  int ways = (cli.count("--create-room") > 0) + (cli.count("--join-random") > 0) + (cli.count("--matchmaking") > 0);
  bool offline = cli.count("--offline") > 0;
  if (offline) out.match = MatchMode::kOffline;
  if (offline && !connect.empty()) return Refuse("--offline and --connect cannot be used together");
  if (!connect.empty()) {
    std::string error;
    if (!ParseServerAddress(connect, out.serverHost, out.serverPort, error)) return Refuse("--connect: " + error);
    if (ways > 1)
      return Refuse("--connect takes at most one of --create-room TITLE, --join-random and --matchmaking");
    // Without a room option `out.match` stays kNone while `serverHost` is filled, the pair that
    // opensLobby() tests for.
    if (ways == 0 && cli.count("--map"))
      return Refuse("--map with --connect needs one of --create-room TITLE, --join-random and --matchmaking: "
                    "in the room browser the room decides the map");
    // At most one of these three holds here, because `ways > 1` has already returned.
    if (cli.count("--create-room")) out.match = MatchMode::kCreateRoom;
    if (cli.count("--join-random")) out.match = MatchMode::kJoinRandom;
    if (cli.count("--matchmaking")) out.match = MatchMode::kMatchmaking;
  } else if (ways > 0) {
    return Refuse("--create-room, --join-random and --matchmaking need --connect HOST:PORT");
  }
  // kNone covers both a plain menu start and --connect alone. Asking count() rather than the
  // values also catches an option given with its default value.
  if (out.match == MatchMode::kNone) {
    for (const char* name : {"--rule", "--bots", "--match-time", "--match-kill", "--autoplay", "--fast", "--report"})
      if (cli.count(name))
        return Refuse(std::string(name) + " needs a match: --offline, or --connect HOST:PORT with a room option");
  }
  // A run without a match was refused above, so what this catches is --fast with an online match.
  if (out.fast && !offline) return Refuse("--fast runs offline matches only: the server keeps real time");
  // Options left out are empty and skipped. Zero passes, since for the time and the kills it means
  // no limit: --match-time 0 is accepted, --match-time -1 is not.
  for (auto [name, value] : {std::pair{"--bots", out.bots}, std::pair{"--match-time", out.matchTime},
                             std::pair{"--match-kill", out.matchKill}})
    if (value && *value < 0) return Refuse(std::string(name) + ": must be 0 or more, not " + std::to_string(*value));
  if (out.match == MatchMode::kCreateRoom && out.roomTitle.empty()) return Refuse("--create-room: the title is empty");
  return std::nullopt;
}

}  // namespace

// The options hold references to `out` and to the locals below, and parse() writes through them. A
// refusal by the parser returns CLI11's own code, a refusal by the checks after it returns
// kBadArgument.
std::optional<int> ParseAppOptions(int argc, char** argv, AppOptions& out) {
  CLI::App cli{"Gridblast: plant bombs, break bricks, blast the other players."};
  cli.footer(ExitCodesHelp());
  cli.set_version_flag("--version", std::string("gridblast ") + GB_VERSION);
  cli.add_flag("--headless", out.headless, "Run without a window and without sound");
  cli.add_option("--frames", out.frames, "Run this many frames, then exit");
  cli.add_option("--profile", out.profileDir, "Folder of the player's save (default: the user's data folder)");
  cli.add_option("--content", out.contentDir, "Folder of the game's content files");
  cli.add_option("--seed", out.seed, "Seed of the random numbers (default: from the clock)");
  cli.add_option("--map", out.map,
                 "The map of the match, or without a match: open it with a character to walk around (map or scene name)");
  cli.add_option("--script", out.script, "Drive the game with an automation script (see app/automation/README.md)");
  cli.add_flag("--touch", out.touch, "Show the on-screen controls of mobile devices; the mouse acts as one finger");
  cli.add_option("--screenshot", out.screenshot, "Save the last frame of --frames N as a PNG (needs a window)");
  std::string connect;
  // These flags only give the parser something to write to; CheckMatchOptions asks `cli.count`
  // instead.
  bool offline = false, joinRandom = false, matchmaking = false;
  cli.add_flag("--offline", offline, "Play an offline match against bots");
  cli.add_option("--connect", connect,
                 "Go online on the gridblast-server at HOST:PORT: alone, the menu opens on its room browser; "
                 "with --create-room, --join-random or --matchmaking, play a whole match there");
  cli.add_option("--create-room", out.roomTitle, "Online: create a room with this title and play in it");
  cli.add_flag("--join-random", joinRandom, "Online: join a random room");
  cli.add_flag("--matchmaking", matchmaking, "Online: find a match by matchmaking");
  cli.add_option("--rule", out.rule, "The match's rule (asset name or title; default: the first rule)");
  cli.add_option("--bots", out.bots, "Number of bots (default: the rule's)");
  cli.add_option("--match-time", out.matchTime, "Match time in seconds, 0 for none (default: the rule's)");
  cli.add_option("--match-kill", out.matchKill, "Kills that end the match, 0 for none (default: the rule's)");
  cli.add_flag("--autoplay", out.autoplay, "The bot controller steers the local character");
  cli.add_option("--name", out.playerName, "The player's name (default: the saved one)");
  cli.add_flag("--fast", out.fast, "Offline: simulate as fast as the machine allows, on the fixed time step");
  cli.add_option("--report", out.report, "When the match ends, write its report as JSON to FILE (- for standard output)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help and --version as exceptions too. exit() prints the fitting text and
    // returns 0 for those two, a nonzero code for real errors.
    return cli.exit(e);
  }
  // Loop asks for the picture just before the last counted frame, so without a count, or with 0
  // frames, there would be no such frame. A negative count together with --screenshot gets this
  // message, not the next one.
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
  if (auto code = CheckMatchOptions(cli, out, connect)) return code;
  return std::nullopt;
}

// Splits at the last colon, so the colons of an IPv6 host stay in the host: "[::1]:7777" gives
// "[::1]" and "7777", and the host becomes "::1". `host` and `port` are written only on success,
// `error` only on failure.
bool ParseServerAddress(const std::string& text, std::string& host, std::uint16_t& port, std::string& error) {
  std::size_t colon = text.rfind(':');
  if (colon == std::string::npos) {
    error = "\"" + text + "\" is not HOST:PORT";
    return false;
  }
  std::string name = text.substr(0, colon);
  // The size test keeps front() and back() off an empty string. "[]" becomes empty here and is
  // refused just below.
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  if (name.empty()) {
    error = "\"" + text + "\" has no host";
    return false;
  }
  std::string digits = text.substr(colon + 1);
  unsigned long value = 0;
  // Allowing digits only rules out signs and spaces, which stoul would accept, and five digits at
  // most keep it from overflowing. "65536" passes this test and fails the range check; "00080" is
  // port 80.
  bool numeric = !digits.empty() && digits.size() <= 5 &&
                 digits.find_first_not_of("0123456789") == std::string::npos;
  if (numeric) value = std::stoul(digits);
  if (!numeric || value < 1 || value > 65535) {
    error = "the port of \"" + text + "\" must be a number from 1 to 65535";
    return false;
  }
  host = name;
  port = static_cast<std::uint16_t>(value);
  return true;
}

}  // namespace gb
