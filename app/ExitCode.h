#pragma once

namespace gb {

// The exit codes of `gridblast`; `--help` lists them.
struct ExitCode {
  static constexpr int kOk = 0;
  static constexpr int kBadContent = 1;       // a content file does not parse or names a missing asset
  static constexpr int kSaveUnusable = 2;     // the save cannot be opened or written
  static constexpr int kScriptFailed = 3;     // an automation script failed or did not finish
  static constexpr int kNoScreenshot = 4;     // --screenshot was asked for but nothing was written
  static constexpr int kConnectionFailed = 5;  // the server cannot be reached, or the match was lost
  static constexpr int kNoReport = 6;          // the match report cannot be written
  static constexpr int kUnexpectedError = 70;  // an error the game did not expect
  // A command-line value the game refuses; the parser's other refusals end with its own codes,
  // 100 to 127.
  static constexpr int kBadArgument = 105;
};

}  // namespace gb
