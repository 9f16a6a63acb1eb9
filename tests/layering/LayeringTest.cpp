/*
 * Holds the project to its own include rules and tests the tools that do so. The first test scans
 * the real source tree against the table in its architecture document, and the second scans a
 * small fixture tree with known mistakes. The others feed hand-written tables to the parser and
 * check the row lookup, the permissions and the error messages. Both scans read the table from the
 * tree they check.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/layering/AllowedIncludes.h"
#include "tests/layering/IncludeScan.h"

namespace gb::test {
namespace {

namespace fs = std::filesystem;

// A missing document throws here, so it shows up as an unreadable file and not as a table without
// markers.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

AllowedIncludes TableOf(const fs::path& root) { return AllowedIncludes::Parse(ReadFile(root / "docs/architecture.md")); }

std::string Table(const std::string& rows) {
  return "Text before.\n<!-- allowed-includes -->\n| folder | may include from |\n|---|---|\n" + rows +
         "<!-- /allowed-includes -->\nText after.\n";
}

TEST(LayeringTest, EveryIncludeOfTheProjectIsAllowedByTheTable) {
  std::vector<IncludeViolation> violations = ScanIncludes(GB_SOURCE_DIR, TableOf(GB_SOURCE_DIR));
  // Each violation becomes a failure of its own, so one run lists them all; an empty list passes.
  for (const IncludeViolation& violation : violations) ADD_FAILURE() << violation.Describe();
}

TEST(LayeringTest, TheFixtureTreeShowsEveryKindOfWrongInclude) {
  std::vector<IncludeViolation> violations = ScanIncludes(GB_LAYERING_FIXTURE, TableOf(GB_LAYERING_FIXTURE));
  // Compares the whole list, so an extra, missing or misplaced entry fails. The expected entries
  // must be kept sorted by file and line, as the scan returns them.
  EXPECT_EQ(violations, (std::vector<IncludeViolation>{
                            {"app/Main.h", 4, "game/sub/Detail.h"},  // a row listed covers not the rows below it
                            {"app/Main.h", 5, "realtime/Codec.h"},   // skips a layer
                            {"game/Item.cpp", 3, "app/Main.h"},      // points up
                            {"game/Item.cpp", 4, "game/sub/Detail.h"},
                            {"platform/engine/Object.h", 5, "realtime/Codec.h"},
                            {"stray/Stray.cpp", 0, ""},  // a folder with no row
                        }));
}

TEST(LayeringTest, AViolationNamesFileLineAndInclude) {
  // The extra parentheses keep the macro from splitting the braced values at their commas.
  EXPECT_EQ((IncludeViolation{"game/Item.cpp", 3, "app/Main.h"}).Describe(),
            "game/Item.cpp:3: includes \"app/Main.h\", which the allowed-include table does not allow from this folder");
  EXPECT_EQ((IncludeViolation{"stray/Stray.cpp", 0, ""}).Describe(),
            "stray/Stray.cpp: its folder is in no row of the allowed-include table");
}

TEST(LayeringTest, RowsAndLinksOfATable) {
  // There are rows below "platform" but none for "platform" itself, so an entry of that name
  // stands for the rows under it. "net" is a row, so an entry "net" covers that row alone.
  AllowedIncludes table = AllowedIncludes::Parse(Table(
      "| `realtime` | — |\n| `platform/engine` | — |\n| `platform/net` | `platform/engine`, `realtime` |\n"
      "| `net` | `platform/*` |\n| `net/replication` | `net`, `platform` |\n| `tests` | * |\n"));
  EXPECT_EQ(table.RowOf("net/replication/Keys.h"), "net/replication");  // the longest row wins
  EXPECT_EQ(table.RowOf("net/MapData.h"), "net");
  EXPECT_EQ(table.RowOf("platform/net/deep/File.h"), "platform/net");
  EXPECT_EQ(table.RowOf("platform/Top.h"), std::nullopt);  // "platform" itself is no row
  EXPECT_EQ(table.RowOf("netty/File.h"), std::nullopt);    // a prefix of a name is no parent

  struct Case {
    const char* from;
    const char* to;
    bool allowed;
  };
  // The pairs are tried in both directions where it matters: "net/replication" lists "net", but
  // "net" does not list "net/replication", and being its parent folder gives no permission.
  // "unknown" has no row and is refused.
  for (const Case& c : {
           Case{"net", "net", true},
           Case{"net", "platform/net", true},  // "platform/*" stands for every platform row
           Case{"net", "realtime", false},
           Case{"net", "net/replication", false},
           Case{"net/replication", "net", true},
           Case{"net/replication", "platform/engine", true},
           Case{"platform/net", "realtime", true},
           Case{"platform/engine", "platform/net", false},
           Case{"realtime", "platform/engine", false},
           Case{"tests", "net/replication", true},
           Case{"unknown", "net", false},
       }) {
    EXPECT_EQ(table.Allows(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
  }
}

TEST(LayeringTest, AMalformedTableIsRefusedNamingTheProblem) {
  struct Case {
    const char* name;
    std::string markdown;
    const char* message;
  };
  for (const Case& c : {
           Case{"no table", "| `a` | — |\n", "no table between"},
           Case{"unterminated", "<!-- allowed-includes -->\n| f | m |\n|---|---|\n| `a` | — |\n", "no table between"},
           Case{"folder twice", Table("| `a` | — |\n| `a` | — |\n"), "line 6: folder \"a\" has a row already"},
           Case{"unknown entry", Table("| `a` | `b` |\n"), "line 5: \"b\" in the list of \"a\" names no row"},
           Case{"missing cell", Table("| `a` |\n"), "line 5: expected"},
           Case{"no folder", Table("|  | — |\n"), "a row names no folder"},
       }) {
    try {
      AllowedIncludes::Parse(c.markdown);
      // Reached only when Parse did not throw, which is the failure this test looks for.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const std::runtime_error& error) {
      // Looks for a part of the message, so the wording around it may change. An exception of
      // another type is not caught here and fails the test.
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.name << ": " << error.what();
    }
  }
}

}  // namespace
}  // namespace gb::test
