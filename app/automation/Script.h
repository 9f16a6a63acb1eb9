#pragma once

#include <filesystem>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/input/KeyCode.h"

namespace gb {

// One line of an automation script, its arguments checked and converted.
struct ScriptCommand {
  enum class Kind {
    Wait,           // wait SECONDS
    WaitFrames,     // wait-frames N
    Press,          // press KEY
    Release,        // release KEY
    Tap,            // tap KEY
    Click,          // click TARGET
    Drag,           // drag TARGET DX DY
    Hold,           // hold TARGET DX DY SECONDS
    SetSlider,      // set-slider TARGET VALUE
    Toggle,         // toggle TARGET [on|off]
    Type,           // type TARGET TEXT
    ExpectText,     // expect-text TARGET TEXT [SECONDS]
    ExpectMatch,    // expect-match TARGET PATTERN [SECONDS]
    ExpectVisible,  // expect-visible TARGET [SECONDS]
    ExpectHidden,   // expect-hidden TARGET [SECONDS]
    ExpectScene,    // expect-scene NAME [SECONDS]
    MarkPosition,   // mark-position OBJECT
    ExpectMoved,    // expect-moved OBJECT DISTANCE [SECONDS]
    Screenshot,     // screenshot FILE
    Quit,           // quit
  };

  // How long an expectation is waited for when its line gives no SECONDS.
  static constexpr double kDefaultWaitSeconds = 2.0;
  // The OBJECT of mark-position and expect-moved that stands for the local player's character.
  static constexpr std::string_view kLocalCharacter = "local-character";

  Kind kind = Kind::Quit;
  int line = 0;         // 1-based line in the script file
  std::string source;   // the line as written, without surrounding blanks
  std::string target;   // as written: a widget's object name or visible text, maybe after scopes
  // The target split at " > ": the names of the objects it lies under, outermost first, then
  // the widget's own name or text. Empty for commands without a target.
  std::vector<std::string> targetPath;
  // Text to type or expect; the pattern; the screenshot file; the scene; the scene object of
  // mark-position and expect-moved.
  std::string text;
  std::regex pattern;   // expect-match, whole visible text
  double seconds = 0;   // wait; how long an expectation is waited for; how long a hold lasts
  int frames = 0;       // wait-frames
  KeyCode key = KeyCode::None;
  Vec2 delta{0, 0};     // drag and hold, screen pixels with y up
  double distance = 0;  // expect-moved, world units
  float value = 0;      // set-slider
  std::optional<bool> state;  // toggle: the state wanted, or none to flip
};

// A script that cannot be read or has a bad line. what() is "FILE:LINE: detail" (or
// "FILE: detail" when no line is concerned).
class ScriptError : public std::runtime_error {
 public:
  ScriptError(const std::string& file, int line, const std::string& detail);
  const std::string& file() const { return _file; }
  int line() const { return _line; }  // 0 when the file as a whole is at fault
  const std::string& detail() const { return _detail; }

 private:
  std::string _file;
  int _line;
  std::string _detail;
};

// An automation script, read and checked whole before anything runs.
//
// One command a line; blank lines and lines whose first non-blank character is `#` are
// skipped. Arguments are separated by blanks; an argument with blanks is written in double
// quotes, inside which \" stands for a quote and \\ for a backslash. Key names are those of
// ParseKeyCode ("Space", "Return", "A", "Mouse0"; any letter case). A target may name the
// objects it lies under first, each followed by " > " ("TeamAList > PlayerName"); any part may
// be NAME[TEXT], an object of that name showing TEXT on it or below it ("PlayerRow[Bob]").
// Patterns are ECMAScript regular expressions. An OBJECT is a scene object's name, or
// "local-character" for the local player's character; expect-moved must follow a mark-position
// of the same OBJECT.
class Script {
 public:
  // Parses `source`; `file` names the script in messages. Throws ScriptError for the first
  // bad line.
  static Script Parse(std::string_view source, std::string file);
  // Reads and parses a script file. Throws ScriptError when it cannot be read or has a bad line.
  static Script Load(const std::filesystem::path& path);

  const std::string& file() const { return _file; }
  const std::vector<ScriptCommand>& commands() const { return _commands; }
  // "FILE:LINE", the prefix of every message about a line.
  std::string Where(int line) const;

 private:
  std::string _file;
  std::vector<ScriptCommand> _commands;
};

}  // namespace gb
