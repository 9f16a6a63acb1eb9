/*
 * Checks the parser for automation scripts, from text to a list of commands or to a ScriptError.
 * The first tests feed whole scripts to Script::Parse and compare the kind, arguments, line and
 * default values of the resulting commands. A table of faulty scripts then checks that each is
 * refused with file, line and reason. The last group writes real files to a temporary folder and
 * goes through Script::Load and ScriptRunner::Load, where the first throws on failure and the
 * second hands the same message back as a string.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include <unistd.h>

#include "app/automation/Script.h"
#include "app/automation/ScriptRunner.h"

namespace gb::test {
namespace {

using Kind = ScriptCommand::Kind;
using ::testing::HasSubstr;

TEST(ScriptParseTest, ReadsEveryCommandWithItsLineAndArguments) {
  // The layout is mixed on purpose: a byte order mark before the first comment, CRLF and LF
  // endings, a blank line, indentation by blanks and by a tab, and a last line with no line end.
  // None of these may disturb the commands.
  Script script = Script::Parse(
      "\xEF\xBB\xBF# opens the settings\r\n"
      "\n"
      "  wait 0.5\r\n"
      "wait-frames 3\n"
      "press space\n"
      "release LeftShift\n"
      "tap Return\n"
      "click \"Sound settings\"\n"
      "drag Volume -12.5 +40\n"
      "set-slider Music 0.25\n"
      "toggle Effects\n"
      "toggle Effects off\n"
      "type NameField \"Say \\\"hi\\\" \\\\ bye\"\n"
      "expect-text Status \"\"\n"
      "expect-visible SettingsPanel\n"
      "expect-hidden \"Loading…\"\n"
      "screenshot shots/menu.png\n"
      "\t# done\n"
      "quit",
      "menu.script");

  EXPECT_EQ(script.file(), "menu.script");
  const std::vector<ScriptCommand>& c = script.commands();
  // Nineteen lines less two comments and one blank line leave sixteen commands. The size is
  // asserted because the checks below index up to 15.
  ASSERT_EQ(c.size(), 16u);

  EXPECT_EQ(c[0].kind, Kind::Wait);
  EXPECT_EQ(c[0].line, 3);
  // The kept source has lost both the indentation and the carriage return.
  EXPECT_EQ(c[0].source, "wait 0.5");
  EXPECT_DOUBLE_EQ(c[0].seconds, 0.5);
  EXPECT_EQ(c[1].kind, Kind::WaitFrames);
  EXPECT_EQ(c[1].frames, 3);
  EXPECT_EQ(c[2].kind, Kind::Press);
  EXPECT_EQ(c[2].key, KeyCode::Space);
  EXPECT_EQ(c[3].kind, Kind::Release);
  EXPECT_EQ(c[3].key, KeyCode::LeftShift);
  EXPECT_EQ(c[4].kind, Kind::Tap);
  EXPECT_EQ(c[4].key, KeyCode::Return);
  EXPECT_EQ(c[5].kind, Kind::Click);
  EXPECT_EQ(c[5].target, "Sound settings");
  EXPECT_EQ(c[6].kind, Kind::Drag);
  EXPECT_EQ(c[6].target, "Volume");
  // A leading plus sign is accepted in numbers, so +40 reads as 40.
  EXPECT_EQ(c[6].delta, Vec2(-12.5f, 40));
  EXPECT_EQ(c[7].kind, Kind::SetSlider);
  EXPECT_FLOAT_EQ(c[7].value, 0.25f);
  EXPECT_EQ(c[8].kind, Kind::Toggle);
  // A toggle without a state holds no value, which differs from an explicit off, stored as false
  // on the next line.
  EXPECT_FALSE(c[8].state.has_value());
  EXPECT_EQ(c[9].state, std::optional<bool>(false));
  EXPECT_EQ(c[10].kind, Kind::Type);
  EXPECT_EQ(c[10].target, "NameField");
  EXPECT_EQ(c[10].text, "Say \"hi\" \\ bye");
  EXPECT_EQ(c[11].kind, Kind::ExpectText);
  // An empty text is a valid expectation. The table of bad lines shows that the type command
  // refuses one.
  EXPECT_EQ(c[11].text, "");
  EXPECT_EQ(c[12].kind, Kind::ExpectVisible);
  EXPECT_EQ(c[13].kind, Kind::ExpectHidden);
  EXPECT_EQ(c[13].target, "Loading…");
  EXPECT_EQ(c[14].kind, Kind::Screenshot);
  EXPECT_EQ(c[14].text, "shots/menu.png");
  EXPECT_EQ(c[15].kind, Kind::Quit);
  EXPECT_EQ(c[15].line, 19);
}

TEST(ScriptParseTest, ExpectationsTakeHowLongToWaitAndTargetsTheirScopes) {
  Script script = Script::Parse(
      "expect-text Status \"Ready\"\n"
      "expect-text \"TeamAList > PlayerRow[Ann Lee] > PlayerState\" \"Ready\" 20\n"
      "expect-match Count \"Matching\\\\.{3}\\\\s+00:0[2-9]\" 4.5\n"
      "expect-visible RoomRow 0\n"
      "expect-hidden Dialog 3\n"
      "expect-scene MapMeadow 15\n",
      "wait.script");
  const std::vector<ScriptCommand>& c = script.commands();
  ASSERT_EQ(c.size(), 6u);
  // Without a trailing number the waiting time falls back to the default constant.
  EXPECT_DOUBLE_EQ(c[0].seconds, ScriptCommand::kDefaultWaitSeconds);
  EXPECT_EQ(c[0].targetPath, std::vector<std::string>{"Status"});
  EXPECT_DOUBLE_EQ(c[1].seconds, 20);
  EXPECT_EQ(c[1].target, "TeamAList > PlayerRow[Ann Lee] > PlayerState");
  // The target is kept whole and also split at the > signs, with the blanks around them dropped.
  // The blank inside the square brackets belongs to the name and stays, and the quotes in the
  // script keep the path together as one argument.
  EXPECT_EQ(c[1].targetPath, (std::vector<std::string>{"TeamAList", "PlayerRow[Ann Lee]", "PlayerState"}));
  EXPECT_EQ(c[2].kind, Kind::ExpectMatch);
  // Two layers of escaping come off here: four backslashes in the C++ source are two in the script
  // and one in the pattern.
  EXPECT_EQ(c[2].text, "Matching\\.{3}\\s+00:0[2-9]");
  // The three dots match \.{3}, the line break and blank match \s+, and the last digit must lie in
  // 2 to 9. So 00:03 passes and 00:01 does not.
  EXPECT_TRUE(std::regex_match("Matching...\n 00:03", c[2].pattern));
  EXPECT_FALSE(std::regex_match("Matching...\n 00:01", c[2].pattern));
  EXPECT_DOUBLE_EQ(c[2].seconds, 4.5);
  // An explicit 0 is kept as no waiting and is not replaced by the default.
  EXPECT_DOUBLE_EQ(c[3].seconds, 0);
  EXPECT_DOUBLE_EQ(c[4].seconds, 3);
  EXPECT_EQ(c[5].kind, Kind::ExpectScene);
  EXPECT_EQ(c[5].text, "MapMeadow");
  EXPECT_DOUBLE_EQ(c[5].seconds, 15);
}

TEST(ScriptParseTest, HoldAndTheMovementChecksTakeTheirObjectsOffsetsAndTimes) {
  Script script = Script::Parse(
      "mark-position local-character\n"
      "hold MoveJoystick 100 -20.5 1.5\n"
      "hold \"Pad > Stick\" 0 0 0\n"
      "expect-moved local-character 1\n"
      "mark-position \"Crate 2\"\n"
      "expect-moved \"Crate 2\" 0.25 6\n",
      "walk.script");
  const std::vector<ScriptCommand>& c = script.commands();
  ASSERT_EQ(c.size(), 6u);
  EXPECT_EQ(c[0].kind, Kind::MarkPosition);
  EXPECT_EQ(c[0].text, ScriptCommand::kLocalCharacter);
  EXPECT_EQ(c[1].kind, Kind::Hold);
  EXPECT_EQ(c[1].target, "MoveJoystick");
  EXPECT_EQ(c[1].delta, Vec2(100, -20.5f));
  EXPECT_DOUBLE_EQ(c[1].seconds, 1.5);
  EXPECT_EQ(c[2].targetPath, (std::vector<std::string>{"Pad", "Stick"}));
  // Zero offsets and a zero duration are legal for hold; a negative duration is refused in the
  // table below.
  EXPECT_DOUBLE_EQ(c[2].seconds, 0);
  EXPECT_EQ(c[3].kind, Kind::ExpectMoved);
  EXPECT_EQ(c[3].text, "local-character");
  // The first number is the distance and the optional second one the waiting time, so a lone 1
  // means distance 1 with the default wait.
  EXPECT_DOUBLE_EQ(c[3].distance, 1);
  EXPECT_DOUBLE_EQ(c[3].seconds, ScriptCommand::kDefaultWaitSeconds);
  EXPECT_EQ(c[5].text, "Crate 2");
  EXPECT_DOUBLE_EQ(c[5].distance, 0.25);
  EXPECT_DOUBLE_EQ(c[5].seconds, 6);
}

TEST(ScriptParseTest, AnEmptyScriptHasNoCommands) {
  EXPECT_TRUE(Script::Parse("", "a").commands().empty());
  // Comments, empty lines and lines of blanks yield no command and no error.
  EXPECT_TRUE(Script::Parse("# only a comment\n\n   \n", "a").commands().empty());
}

// One faulty script and what its error must say. The source may span several lines, line is the
// one to be blamed, counted from 1, and detail needs to be just a part of the message, so a row
// can leave out the rest.
struct BadLine {
  const char* source;
  int line;
  const char* detail;
};

class ScriptParseBadLineTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptParseBadLineTest, IsRefusedWithFileLineAndReason) {
  const BadLine& bad = GetParam();
  try {
    Script::Parse(bad.source, "bad.script");
    // Reached when nothing was thrown. FAIL records the failure and returns from the test, so the
    // handler below is not involved.
    FAIL() << "parsed: " << bad.source;
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.file(), "bad.script");
    EXPECT_EQ(e.line(), bad.line);
    EXPECT_THAT(e.detail(), HasSubstr(bad.detail));
    // The full message is put together as file, line and detail, for example "bad.script:3: "
    // followed by the reason.
    EXPECT_EQ(std::string(e.what()), "bad.script:" + std::to_string(bad.line) + ": " + e.detail());
  }
}

// Columns count from 1 and in characters: in the row with Zoë the open quote is at column 14,
// although ë takes two bytes in UTF-8. An escaped quote does not close its argument. Some numbers
// fail by range rather than form: 99999999999 is too large for a 32-bit frame count and 1e300 for
// a float slider value. The expect-moved rows show that the mark must name the same object and
// come earlier; a mark on the following line does not help. Key and command names are matched with
// their case, so Click is unknown.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptParseBadLineTest,
    ::testing::Values(
        BadLine{"# setup\n\nclik Play", 3, "unknown command \"clik\" (known: wait, wait-frames"},
        BadLine{"Click Play", 1, "unknown command \"Click\""},
        BadLine{"wait", 1, "usage: wait SECONDS (got 0 arguments)"},
        BadLine{"wait 1 2", 1, "usage: wait SECONDS (got 2 arguments)"},
        BadLine{"wait soon", 1, "SECONDS must be a number, not \"soon\""},
        BadLine{"wait 1s", 1, "SECONDS must be a number, not \"1s\""},
        BadLine{"wait nan", 1, "SECONDS must be a number"},
        BadLine{"wait inf", 1, "SECONDS must be a number"},
        BadLine{"wait -1", 1, "SECONDS must not be negative"},
        BadLine{"wait-frames 1.5", 1, "N must be a whole number of 0 or more, not \"1.5\""},
        BadLine{"wait-frames -2", 1, "N must be a whole number"},
        BadLine{"wait-frames 99999999999", 1, "N must be a whole number"},
        BadLine{"press Hyper", 1, "unknown key \"Hyper\""},
        BadLine{"tap None", 1, "unknown key \"None\""},
        BadLine{"release", 1, "usage: release KEY"},
        BadLine{"click", 1, "usage: click TARGET (got 0 arguments)"},
        BadLine{"click Sound settings", 1, "usage: click TARGET (got 2 arguments)"},
        BadLine{"click \"\"", 1, "TARGET is empty"},
        BadLine{"drag Volume 10", 1, "usage: drag TARGET DX DY"},
        BadLine{"drag Volume 10 up", 1, "DY must be a number, not \"up\""},
        BadLine{"set-slider Volume loud", 1, "VALUE must be a number"},
        BadLine{"set-slider Volume 1e300", 1, "VALUE 1e300 is out of range"},
        BadLine{"toggle Effects maybe", 1, "toggle state must be on or off, not \"maybe\""},
        BadLine{"type NameField", 1, "usage: type TARGET \"text\" (got 1 argument)"},
        BadLine{"type NameField \"\"", 1, "type needs some text"},
        BadLine{"expect-text Status", 1, "usage: expect-text TARGET \"text\""},
        BadLine{"expect-text Status \"Ready", 1, "the quote opened at column 20 is not closed"},
        BadLine{"expect-text Status \"a\\\"", 1, "is not closed"},
        BadLine{"  type \"Zoë\" \"ab\r\n", 1, "the quote opened at column 14 is not closed"},
        BadLine{"expect-text Status \"a\\tb\"", 1, "unknown escape \\t"},
        BadLine{"expect-text Status \"a\"b", 1, "a blank must follow the quoted argument"},
        BadLine{"click Sound\"settings\"", 1, "a quote inside the word starting at column 7"},
        BadLine{"expect-visible", 1, "usage: expect-visible TARGET [SECONDS]"},
        BadLine{"expect-visible Row soon", 1, "SECONDS must be a number, not \"soon\""},
        BadLine{"expect-hidden Row -2", 1, "SECONDS must not be negative"},
        BadLine{"expect-text Status \"a\" 1 2", 1, "usage: expect-text TARGET \"text\" [SECONDS] (got 4 arguments)"},
        BadLine{"expect-match Status \"(open\"", 1, "pattern \"(open\" is not a regular expression"},
        BadLine{"expect-scene", 1, "usage: expect-scene NAME [SECONDS]"},
        BadLine{"expect-scene \"\" 3", 1, "NAME is empty"},
        BadLine{"click \"Lists >  > Row\"", 1, "TARGET \"Lists >  > Row\" has an empty part"},
        BadLine{"expect-visible \" > Row\"", 1, "has an empty part"},
        BadLine{"hold MoveJoystick 100 0", 1, "usage: hold TARGET DX DY SECONDS (got 3 arguments)"},
        BadLine{"hold MoveJoystick right 0 1", 1, "DX must be a number, not \"right\""},
        BadLine{"hold MoveJoystick 100 0 -1", 1, "SECONDS must not be negative, got -1"},
        BadLine{"hold MoveJoystick 100 0 long", 1, "SECONDS must be a number, not \"long\""},
        BadLine{"mark-position", 1, "usage: mark-position OBJECT (got 0 arguments)"},
        BadLine{"mark-position \"\"", 1, "OBJECT is empty"},
        BadLine{"mark-position Hero\nexpect-moved Hero", 2, "usage: expect-moved OBJECT DISTANCE [SECONDS]"},
        BadLine{"mark-position Hero\nexpect-moved Hero far", 2, "DISTANCE must be a number, not \"far\""},
        BadLine{"mark-position Hero\nexpect-moved Hero 0", 2, "DISTANCE must be more than 0, got 0"},
        BadLine{"mark-position Hero\nexpect-moved Hero 1 -3", 2, "SECONDS must not be negative"},
        BadLine{"mark-position Hero\nexpect-moved \"\" 1", 2, "OBJECT is empty"},
        BadLine{"expect-moved local-character 1", 1,
                "OBJECT \"local-character\" is never marked: no mark-position line for it comes first"},
        BadLine{"mark-position Hero\nexpect-moved Villain 1", 2, "OBJECT \"Villain\" is never marked"},
        BadLine{"expect-moved Hero 1\nmark-position Hero", 1, "OBJECT \"Hero\" is never marked"},
        BadLine{"screenshot", 1, "usage: screenshot FILE"},
        BadLine{"screenshot \"\"", 1, "FILE is empty"},
        BadLine{"wait 1\nquit now", 2, "usage: quit (got 1 argument)"}));

class ScriptFileTest : public ::testing::Test {
 protected:
  // The process id in the folder name keeps parallel test processes apart. GoogleTest builds a new
  // fixture for each test, so the folder is created and removed around each one.
  ScriptFileTest() : dir(std::filesystem::temp_directory_path() / ("gb_script_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir);
  }
  ~ScriptFileTest() override { std::filesystem::remove_all(dir); }
  std::filesystem::path Write(const std::string& name, const std::string& content) {
    std::filesystem::path path = dir / name;
    // The stream is a temporary that ends with this statement, which flushes and closes the file
    // before the path is returned to be loaded.
    std::ofstream(path) << content;
    return path;
  }
  std::filesystem::path dir;
};

TEST_F(ScriptFileTest, LoadReadsTheFileAndNamesItInErrors) {
  std::filesystem::path good = Write("good.script", "wait-frames 1\nquit\n");
  Script script = Script::Load(good);
  // Scripts loaded from disk are named by the path as given, not by the bare file name, and errors
  // start with that same path.
  EXPECT_EQ(script.file(), good.string());
  EXPECT_EQ(script.commands().size(), 2u);

  std::filesystem::path bad = Write("bad.script", "wait 1\nfly away\n");
  try {
    Script::Load(bad);
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.line(), 2);
    EXPECT_THAT(e.what(), HasSubstr(bad.string() + ":2: unknown command \"fly\""));
  }
}

TEST_F(ScriptFileTest, AMissingFileOrAFolderIsRefused) {
  // The fixture folder itself serves as the path that exists but is not a file.
  for (auto [path, detail] : {std::pair{dir / "none.script", "no such file"}, std::pair{dir, "not a regular file"}}) {
    try {
      Script::Load(path);
      FAIL() << path;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.line(), 0);
      EXPECT_EQ(std::string(e.what()), path.string() + ": " + detail);
    }
  }
}

TEST_F(ScriptFileTest, RunnerLoadGivesARunnerOrTheReason) {
  // A loaded runner holds its parsed script but has not started; loading alone runs no command.
  ScriptRunner::Loaded good = ScriptRunner::Load(Write("ok.script", "quit\n"));
  ASSERT_NE(good.runner, nullptr);
  EXPECT_TRUE(good.error.empty());
  EXPECT_FALSE(good.runner->started());
  EXPECT_EQ(good.runner->script().commands().size(), 1u);

  std::filesystem::path badPath = Write("no.script", "\n\ntap Nothing\n");
  ScriptRunner::Loaded bad = ScriptRunner::Load(badPath);
  EXPECT_EQ(bad.runner, nullptr);
  EXPECT_EQ(bad.error, badPath.string() + ":3: unknown key \"Nothing\"");
}

}  // namespace
}  // namespace gb::test
