/*
 * Turns the text of an automation script into a list of checked commands, without running any of
 * them. Load reads the file and passes its text to Parse, which cuts it into lines and gives each
 * one that is neither blank nor a comment to ParseLine. There the line is split into arguments,
 * its name is looked up in kSyntax, and a switch converts the arguments. Helpers report a problem
 * by throwing a LineFault that knows no position, and Parse rethrows it as a ScriptError with file
 * and line. The first fault ends the parse, so a caller gets either a whole script or an
 * exception.
 */
#include "app/automation/Script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <system_error>

namespace gb {

namespace {

using Kind = ScriptCommand::Kind;

// A command's name and the arguments it takes, as shown in messages.
struct Syntax {
  std::string_view name;
  Kind kind;
  std::string_view usage;
};

// A new command needs an entry here and a case in ParseLine's switch. The message for an unknown
// command lists the names in this order.
constexpr Syntax kSyntax[] = {
    {"wait", Kind::Wait, "wait SECONDS"},
    {"wait-frames", Kind::WaitFrames, "wait-frames N"},
    {"press", Kind::Press, "press KEY"},
    {"release", Kind::Release, "release KEY"},
    {"tap", Kind::Tap, "tap KEY"},
    {"click", Kind::Click, "click TARGET"},
    {"drag", Kind::Drag, "drag TARGET DX DY"},
    {"hold", Kind::Hold, "hold TARGET DX DY SECONDS"},
    {"set-slider", Kind::SetSlider, "set-slider TARGET VALUE"},
    {"toggle", Kind::Toggle, "toggle TARGET [on|off]"},
    {"type", Kind::Type, "type TARGET \"text\""},
    {"expect-text", Kind::ExpectText, "expect-text TARGET \"text\" [SECONDS]"},
    {"expect-match", Kind::ExpectMatch, "expect-match TARGET \"pattern\" [SECONDS]"},
    {"expect-visible", Kind::ExpectVisible, "expect-visible TARGET [SECONDS]"},
    {"expect-hidden", Kind::ExpectHidden, "expect-hidden TARGET [SECONDS]"},
    {"expect-scene", Kind::ExpectScene, "expect-scene NAME [SECONDS]"},
    {"mark-position", Kind::MarkPosition, "mark-position OBJECT"},
    {"expect-moved", Kind::ExpectMoved, "expect-moved OBJECT DISTANCE [SECONDS]"},
    {"screenshot", Kind::Screenshot, "screenshot FILE"},
    {"quit", Kind::Quit, "quit"},
};

// A line's fault, turned into a ScriptError with the file and line by the caller.
struct LineFault {
  // Not derived from std::exception, so a handler for standard exceptions does not catch it; the
  // catch in Parse does.
  std::string detail;
};

// A carriage return does not count as blank, which is why Parse strips it from the line end
// itself.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The 1-based column of byte `at`, counting characters (UTF-8 code points).
std::string Column(std::string_view line, std::size_t at) {
  std::size_t column = 1;
  for (std::size_t i = 0; i < at && i < line.size(); ++i) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted. In `é "x` the quote is
    // at byte 3 but in column 3, because é takes two bytes and the columns start at 1.
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
  }
  return std::to_string(column);
}

// Splits a line into arguments: blank-separated words or double-quoted strings.
std::vector<std::string> Tokenize(std::string_view line) {
  // The line `type Name "a \"b\""` gives the three tokens type, Name and a "b". An empty pair of
  // quotes gives an empty token, so commands that cannot use one must refuse it themselves.
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) return tokens;
    std::string token;
    if (line[i] == '"') {
      // Keeps the position of the opening quote for the message and steps past it.
      std::size_t open = i++;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\') {
          // A backslash as the last character has nothing to escape. Leaving the loop here reports
          // the line as an unclosed quote.
          if (i == line.size()) break;
          char escaped = line[i++];
          if (escaped != '"' && escaped != '\\') {
            throw LineFault{"unknown escape \\" + std::string(1, escaped) +
                            " in a quoted argument (only \\\" and \\\\ are known)"};
          }
          c = escaped;
        }
        token += c;
      }
      if (!closed) throw LineFault{"the quote opened at column " + Column(line, open) + " is not closed"};
      // Refuses input such as `"a"b` instead of guessing whether it means one argument or two. `i
      // - 1` is the closing quote, column 3 in this example.
      if (i < line.size() && !IsBlank(line[i])) {
        throw LineFault{"a blank must follow the quoted argument ending at column " + Column(line, i - 1)};
      }
    } else {
      while (i < line.size() && !IsBlank(line[i])) {
        if (line[i] == '"') {
          // The token holds exactly the bytes read since the word began, so subtracting its size
          // from `i` gives the start of the word.
          throw LineFault{"a quote inside the word starting at column " + Column(line, i - token.size()) +
                          " (quote the whole argument)"};
        }
        token += line[i++];
      }
    }
    tokens.push_back(std::move(token));
  }
}

double ParseNumber(const std::string& token, std::string_view what) {
  double value = 0;
  const char* begin = token.data();
  const char* end = begin + token.size();
  // std::from_chars takes a minus sign but no plus, so a leading plus is skipped here to let +1.5
  // through.
  if (!token.empty() && *begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, end, value);
  // The whole token must be used up, so 1.5s is refused. from_chars also reads inf and nan, which
  // the isfinite test turns away.
  if (token.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) {
    throw LineFault{std::string(what) + " must be a number, not " + Quoted(token)};
  }
  return value;
}

double ParseSeconds(const std::string& token) {
  double seconds = ParseNumber(token, "SECONDS");
  if (seconds < 0) throw LineFault{"SECONDS must not be negative, got " + token};
  return seconds;
}

// Parsing as int stops at the point in 3.5, which leaves characters over and is refused. A number
// too large for int comes back as an error code and is refused too.
int ParseCount(const std::string& token, std::string_view what) {
  int value = 0;
  auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (token.empty() || ec != std::errc() || ptr != token.data() + token.size() || value < 0) {
    throw LineFault{std::string(what) + " must be a whole number of 0 or more, not " + Quoted(token)};
  }
  return value;
}

KeyCode ParseKey(const std::string& token) {
  std::optional<KeyCode> key = ParseKeyCode(token);
  if (!key) throw LineFault{"unknown key " + Quoted(token)};
  return *key;
}

std::string KnownCommands() {
  std::string list;
  for (const Syntax& s : kSyntax) {
    if (!list.empty()) list += ", ";
    list += s.name;
  }
  return list;
}

// "A > B > C" into its parts; an empty part is a fault.
std::vector<std::string> SplitTarget(const std::string& target) {
  // The blanks belong to the separator: `TeamAList > PlayerName` has two parts, while `A>B` is a
  // single name.
  static constexpr std::string_view kScope = " > ";
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (true) {
    std::size_t at = target.find(kScope, from);
    parts.push_back(target.substr(from, at == std::string::npos ? std::string::npos : at - from));
    // Tested on each part as it is cut, so a separator at the start, at the end or directly after
    // another one is caught.
    if (parts.back().empty()) throw LineFault{"TARGET " + Quoted(target) + " has an empty part around \" > \""};
    if (at == std::string::npos) return parts;
    from = at + kScope.size();
  }
}

// The result points into the caller's text and must not outlive it. Text made only of blanks comes
// back empty.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// `line` is the line as written (without its end); columns in messages count from its start.
ScriptCommand ParseLine(std::string_view line, int lineNumber) {
  std::vector<std::string> tokens = Tokenize(line);
  // Needs at least one token. Parse ensures this by skipping blank lines before it calls
  // ParseLine.
  const std::string& name = tokens.front();
  const Syntax* syntax = nullptr;
  for (const Syntax& s : kSyntax) {
    // The name must match exactly, including its letter case.
    if (s.name == name) syntax = &s;
  }
  if (!syntax) throw LineFault{"unknown command " + Quoted(name) + " (known: " + KnownCommands() + ")"};

  std::vector<std::string> args(tokens.begin() + 1, tokens.end());
  ScriptCommand c;
  c.kind = syntax->kind;
  c.line = lineNumber;
  c.source = std::string(TrimBlanks(line));
  // Each case calls this first, because the helpers below index `args` without checking its size.
  auto expect = [&](std::size_t least, std::size_t most) {
    if (args.size() < least || args.size() > most) {
      throw LineFault{"usage: " + std::string(syntax->usage) + " (got " + std::to_string(args.size()) +
                      (args.size() == 1 ? " argument)" : " arguments)")};
    }
  };

  // Does two things: it fills c.targetPath with the split parts and returns the unsplit text for
  // c.target.
  auto target = [&] {
    if (args[0].empty()) throw LineFault{"TARGET is empty"};
    c.targetPath = SplitTarget(args[0]);
    return args[0];
  };
  // The optional SECONDS of an expectation, the argument at `at`.
  auto within = [&](std::size_t at) {
    // For `expect-visible Panel`, within(1) finds one argument and gives the default of 2 seconds.
    // A written 0 is kept as 0.
    return args.size() <= at ? ScriptCommand::kDefaultWaitSeconds : ParseSeconds(args[at]);
  };
  auto object = [&] {
    if (args[0].empty()) throw LineFault{"OBJECT is empty"};
    return args[0];
  };
  auto delta = [&] {
    // Reads fixed positions, so a command that uses it must have DX and DY directly after its
    // first argument, as drag and hold do.
    return Vec2(static_cast<float>(ParseNumber(args[1], "DX")), static_cast<float>(ParseNumber(args[2], "DY")));
  };

  switch (c.kind) {
    case Kind::Wait:
      expect(1, 1);
      c.seconds = ParseSeconds(args[0]);
      break;
    case Kind::WaitFrames:
      expect(1, 1);
      c.frames = ParseCount(args[0], "N");
      break;
    case Kind::Press:
    case Kind::Release:
    case Kind::Tap:
      expect(1, 1);
      c.key = ParseKey(args[0]);
      break;
    case Kind::Click:
      expect(1, 1);
      c.target = target();
      break;
    case Kind::ExpectVisible:
    case Kind::ExpectHidden:
      expect(1, 2);
      c.target = target();
      c.seconds = within(1);
      break;
    case Kind::ExpectScene:
      expect(1, 2);
      if (args[0].empty()) throw LineFault{"NAME is empty"};
      c.text = args[0];
      c.seconds = within(1);
      break;
    case Kind::Drag:
      expect(3, 3);
      c.target = target();
      c.delta = delta();
      break;
    case Kind::Hold:
      expect(4, 4);
      c.target = target();
      c.delta = delta();
      c.seconds = ParseSeconds(args[3]);
      break;
    case Kind::MarkPosition:
      expect(1, 1);
      // A scene object's name goes into `text` and is not split at " > ", so targetPath stays
      // empty.
      c.text = object();
      break;
    case Kind::ExpectMoved:
      expect(2, 3);
      c.text = object();
      c.distance = ParseNumber(args[1], "DISTANCE");
      // An explicit test is needed because ParseNumber accepts zero and negative values.
      if (c.distance <= 0) throw LineFault{"DISTANCE must be more than 0, got " + args[1]};
      c.seconds = within(2);
      break;
    case Kind::SetSlider: {
      expect(2, 2);
      c.target = target();
      double value = ParseNumber(args[1], "VALUE");
      // Checked while still a double, since converting a value outside float's range is undefined.
      // 1e39 is a finite double but exceeds the largest float, about 3.4e38.
      if (std::abs(value) > std::numeric_limits<float>::max()) throw LineFault{"VALUE " + args[1] + " is out of range"};
      c.value = static_cast<float>(value);
      break;
    }
    case Kind::Toggle:
      expect(1, 2);
      c.target = target();
      // Without a second argument the state stays empty, which is different from off.
      if (args.size() == 2) {
        if (args[1] != "on" && args[1] != "off") throw LineFault{"toggle state must be on or off, not " + Quoted(args[1])};
        c.state = args[1] == "on";
      }
      break;
    case Kind::Type:
      expect(2, 2);
      c.target = target();
      c.text = args[1];
      // Empty text is refused here, whereas expect-text accepts "" as the text to look for.
      if (c.text.empty()) throw LineFault{"type needs some text to type"};
      break;
    case Kind::ExpectText:
      expect(2, 3);
      c.target = target();
      c.text = args[1];
      c.seconds = within(2);
      break;
    case Kind::ExpectMatch:
      expect(2, 3);
      c.target = target();
      c.text = args[1];
      // Compiling the pattern now reports a bad one with its line number before any command has
      // run. The library's exception is turned into a LineFault because Parse catches nothing
      // else.
      try {
        c.pattern = std::regex(c.text, std::regex::ECMAScript);
      } catch (const std::regex_error& e) {
        throw LineFault{"pattern " + Quoted(c.text) + " is not a regular expression: " + e.what()};
      }
      c.seconds = within(2);
      break;
    case Kind::Screenshot:
      expect(1, 1);
      if (args[0].empty()) throw LineFault{"FILE is empty"};
      c.text = args[0];
      break;
    case Kind::Quit:
      expect(0, 0);
      break;
  }
  return c;
}

}  // namespace

ScriptError::ScriptError(const std::string& file, int line, const std::string& detail)
    : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + detail),
      _file(file),
      _line(line),
      _detail(detail) {}

Script Script::Parse(std::string_view source, std::string file) {
  Script script;
  script._file = std::move(file);
  // Left in place, the mark would become part of the first word and make its command unknown.
  if (source.substr(0, 3) == "\xEF\xBB\xBF") source.remove_prefix(3);  // UTF-8 byte order mark
  int lineNumber = 0;
  std::set<std::string> marked;  // the OBJECTs of the mark-position lines so far
  while (!source.empty()) {
    std::size_t end = source.find('\n');
    // When no newline is left, `end` is npos and the substring is the rest of the text, so a last
    // line without a line end is still parsed. A newline at the very end adds no further line.
    std::string_view raw = source.substr(0, end);
    source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
    // Counted before blank and comment lines are skipped, so the numbers match what an editor
    // shows.
    ++lineNumber;
    // Lets files with Windows line ends parse like any others.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::string_view content = TrimBlanks(raw);
    // A `#` starts a comment only at the beginning of a line. After a command it is an ordinary
    // argument character.
    if (content.empty() || content.front() == '#') continue;
    try {
      // Gets the untrimmed line, so that columns in messages include the indentation.
      ScriptCommand command = ParseLine(raw, lineNumber);
      if (command.kind == Kind::MarkPosition) marked.insert(command.text);
      // The check follows the order of lines in the file and compares the names exactly. One mark
      // is enough for several later expect-moved lines on the same object.
      if (command.kind == Kind::ExpectMoved && !marked.contains(command.text)) {
        throw LineFault{"OBJECT " + Quoted(command.text) + " is never marked: no mark-position line for it comes first"};
      }
      // Moved only after the checks above, which still read the command's text.
      script._commands.push_back(std::move(command));
    } catch (const LineFault& fault) {
      throw ScriptError(script._file, lineNumber, fault.detail);
    }
  }
  return script;
}

Script Script::Load(const std::filesystem::path& path) {
  std::string file = path.string();
  std::error_code ec;
  // The error_code overloads keep file system errors from being thrown as a different exception
  // type. A directory is refused here with its own message.
  if (!std::filesystem::is_regular_file(path, ec)) {
    throw ScriptError(file, 0, std::filesystem::exists(path, ec) ? "not a regular file" : "no such file");
  }
  // Binary mode hands the bytes to Parse unchanged, and Parse deals with the line ends itself.
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) throw ScriptError(file, 0, "cannot be opened for reading");
  std::ostringstream content;
  content << in.rdbuf();
  // Tests the input stream only. Copying an empty file sets the fail flag on `content`, which is
  // no fault: the result is a script without commands.
  if (in.bad()) throw ScriptError(file, 0, "cannot be read");
  return Parse(content.str(), file);
}

std::string Script::Where(int line) const { return _file + ":" + std::to_string(line); }

}  // namespace gb
