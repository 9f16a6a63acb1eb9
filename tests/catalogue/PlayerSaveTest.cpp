/*
 * Checks how the player's name, item indices and equipment choices pass through PlayerSave into
 * PlayerPrefs and back. Each test gets its own runtime over a temporary profile folder, so a key
 * stays absent until the test causes it to be written. Values saved through PlayerSave are also
 * read as raw preferences, which pins the key names and the text format. The parameterised cases
 * go the other way: they store raw text and check what PlayerSave reads from it.
 */
#include "catalogue/PlayerSave.h"

#include <gtest/gtest.h>

#include <regex>

#include "platform/engine/Runtime.h"
#include "platform/prefs/PlayerPrefs.h"
#include "tests/platform/prefs/TempFolder.h"

namespace gb {
namespace {

class PlayerSaveTest : public ::testing::Test {
 protected:
  static RuntimeOptions Options(const std::filesystem::path& dir, std::uint64_t seed) {
    RuntimeOptions options;
    options.profileDir = dir;
    options.seed = seed;
    return options;
  }
  // The order of these members matters: the runtime needs the folder's path when it is built, and
  // the scope needs the runtime. Destruction runs in reverse, so the folder outlives both.
  test::TempFolder folder;
  Runtime rt{Options(folder.path(), 7)};
  Runtime::Scope scope{rt};
};

CustomEquipmentChoices Choices(std::initializer_list<std::pair<int, int>> entries) {
  CustomEquipmentChoices out;
  for (auto [k, v] : entries) out.Set(k, v);
  return out;
}

TEST_F(PlayerSaveTest, FirstNameIsAStoredGuestNumber) {
  ASSERT_FALSE(PlayerPrefs::HasKey("SavePlayerName"));
  std::string name = PlayerSave::GetPlayerName();
  std::smatch m;
  ASSERT_TRUE(std::regex_match(name, m, std::regex("Guest-([0-9]{4})"))) << name;
  int number = std::stoi(m[1]);
  EXPECT_GE(number, 1);
  EXPECT_LE(number, 9998);
  EXPECT_EQ(PlayerPrefs::GetString("SavePlayerName"), name);
  EXPECT_EQ(PlayerSave::GetPlayerName(), name);
}

TEST_F(PlayerSaveTest, GuestNumbersArePaddedAndCoverTheRange) {
  // Many fresh stores in other runtimes: every name has four digits within 0001..9998 and
  // small numbers are zero-padded.
  bool sawPadded = false;
  // Stops at the first padded number. If numbers are spread evenly, about one in ten is below
  // 1000, so 400 seeds leave practically no chance of missing one.
  for (std::uint64_t seed = 1; seed <= 400 && !sawPadded; ++seed) {
    test::TempFolder other;
    Runtime r{Options(other.path(), seed)};
    Runtime::Scope s{r};
    std::string name = PlayerSave::GetPlayerName();
    ASSERT_EQ(name.size(), 10u) << name;
    // "Guest-" fills indices 0 to 5, so the digits start at 6 and the whole name has 10
    // characters; "Guest-0042" gives 42.
    int number = std::stoi(name.substr(6));
    ASSERT_GE(number, 1);
    ASSERT_LE(number, 9998);
    if (number < 1000) sawPadded = name[6] == '0';
  }
  EXPECT_TRUE(sawPadded);
}

TEST_F(PlayerSaveTest, EmptyNameIsKeptAndNothingIsGenerated) {
  PlayerSave::SetPlayerName("");
  EXPECT_EQ(PlayerSave::GetPlayerName(), "");
  EXPECT_TRUE(PlayerPrefs::HasKey("SavePlayerName"));
}

TEST_F(PlayerSaveTest, IndicesDefaultToZeroAndAreStoredUnderTheirKeys) {
  EXPECT_EQ(PlayerSave::GetCharacter(), 0);
  EXPECT_EQ(PlayerSave::GetHead(), 0);
  EXPECT_EQ(PlayerSave::GetBomb(), 0);
  PlayerSave::SetCharacter(3);
  PlayerSave::SetHead(-2);
  PlayerSave::SetBomb(5);
  // The fallback 99 differs from the saved values, so a missing or misspelt key cannot pass for a
  // stored one.
  EXPECT_EQ(PlayerPrefs::GetInt("SaveSelectCharacter", 99), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("SaveSelectHead", 99), -2);
  EXPECT_EQ(PlayerPrefs::GetInt("SaveSelectBomb", 99), 5);
  EXPECT_EQ(PlayerSave::GetCharacter(), 3);
  EXPECT_EQ(PlayerSave::GetHead(), -2);
  EXPECT_EQ(PlayerSave::GetBomb(), 5);
}

TEST_F(PlayerSaveTest, ChoicesSurviveARestartOfTheRuntime) {
  PlayerSave::SetPlayerName("Ann");
  PlayerSave::SetBomb(2);
  PlayerSave::SetCustomEquipments(Choices({{1, 4}}));
  // The first runtime is still alive here, so the choices must be readable from the shared folder
  // without waiting for its shutdown.
  Runtime again{Options(folder.path(), 9)};
  Runtime::Scope s{again};
  EXPECT_EQ(PlayerSave::GetPlayerName(), "Ann");
  EXPECT_EQ(PlayerSave::GetBomb(), 2);
  EXPECT_EQ(PlayerSave::GetCustomEquipments(), Choices({{1, 4}}));
}

TEST_F(PlayerSaveTest, EquipmentChoicesKeepTheOrderPositionsWereFirstChosen) {
  EXPECT_TRUE(PlayerSave::GetCustomEquipments().empty());
  PlayerSave::SetCustomEquipments({});
  // The fallback "absent" tells a stored empty text from a key that was not written.
  EXPECT_EQ(PlayerPrefs::GetString("SaveCustomEquipments", "absent"), "");
  EXPECT_TRUE(PlayerSave::GetCustomEquipments().empty());

  auto choices = PlayerSave::GetCustomEquipments();
  choices.Set(2, 1);
  choices.Set(0, 3);
  PlayerSave::SetCustomEquipments(choices);
  // Position 2 was set before position 0 and stays in front: the text is not sorted by position.
  EXPECT_EQ(PlayerPrefs::GetString("SaveCustomEquipments"), "2:1|0:3");

  choices = PlayerSave::GetCustomEquipments();
  choices.Set(2, 7);  // replaced in place
  PlayerSave::SetCustomEquipments(choices);
  EXPECT_EQ(PlayerPrefs::GetString("SaveCustomEquipments"), "2:7|0:3");
  EXPECT_EQ(PlayerSave::GetCustomEquipments(), Choices({{2, 7}, {0, 3}}));
}

struct ParseCase {
  const char* stored;
  std::vector<std::pair<int, int>> expected;
};

class PlayerSaveParseTest : public PlayerSaveTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(PlayerSaveParseTest, ReadsTheStoredText) {
  // Bypasses SetCustomEquipments, which takes choices rather than text and so could not store
  // these malformed strings.
  PlayerPrefs::SetString("SaveCustomEquipments", GetParam().stored);
  auto read = PlayerSave::GetCustomEquipments();
  // Copied into a vector of pairs so that the comparison covers the order as well as the values.
  std::vector<std::pair<int, int>> got(read.begin(), read.end());
  EXPECT_EQ(got, GetParam().expected) << "stored: \"" << GetParam().stored << "\"";
}

// A bad piece drops only itself: "a:1|2:b|3:4" loses the first piece for its position and the
// second for its index, and still yields 3:4.
INSTANTIATE_TEST_SUITE_P(
    Stored, PlayerSaveParseTest,
    ::testing::Values(
        ParseCase{"0:3|2:1", {{0, 3}, {2, 1}}},
        ParseCase{"", {}},
        ParseCase{"5", {}},                           // one part
        ParseCase{"1:2:3|4:5", {{4, 5}}},             // three parts
        ParseCase{"|0:1||", {{0, 1}}},                // empty pieces
        ParseCase{"a:1|2:b|3:4", {{3, 4}}},           // not decimal
        ParseCase{"1:2x|0:-1", {{0, -1}}},            // trailing garbage; a signed index
        ParseCase{"9999999999:1|1:1", {{1, 1}}},      // beyond int32
        ParseCase{"0:1|0:2|1:0", {{0, 1}, {1, 0}}},   // repeated position keeps the first
        ParseCase{" 1:2", {}}));                      // no whitespace allowed

}  // namespace
}  // namespace gb
