/*
 * Runs the whole GameApp headless for a few frames and judges it by its exit code and by what it
 * leaves on disk. Each test works in its own temporary folder, which holds the profile and, where
 * needed, an altered copy of the content. Exit code 0 stands for a normal end, 1 for content that
 * can't be used and 2 for a save that can't be read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "app/GameApp.h"

namespace gb {
namespace {

namespace fs = std::filesystem;

struct GameAppTest : ::testing::Test {
  // Process id and test name together keep tests that run at the same time out of each other's
  // folders.
  fs::path dir = fs::temp_directory_path() / ("gb-app-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  AppOptions Headless(int frames) {
    AppOptions o;
    o.headless = true;
    // The frame limit is what makes Run return without anyone quitting.
    o.frames = frames;
    o.profileDir = dir / "profile";
    o.seed = 7;
    return o;
  }
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(GameAppTest, HeadlessRunOfSomeFramesEndsCleanlyAndCreatesTheSave) {
  EXPECT_EQ(GameApp(Headless(30)).Run(), 0);
  EXPECT_TRUE(fs::exists(dir / "profile" / "prefs.db"));
}

TEST_F(GameAppTest, DamagedSaveIsRefusedAndLeftUntouched) {
  fs::create_directories(dir / "profile");
  std::ofstream(dir / "profile" / "prefs.db", std::ios::binary) << "this is not a database at all, sorry";
  std::string before = Slurp(dir / "profile" / "prefs.db");
  EXPECT_EQ(GameApp(Headless(5)).Run(), 2);
  // The player's file must survive byte for byte: a start that replaced it with a fresh save would
  // destroy whatever could still be recovered.
  EXPECT_EQ(Slurp(dir / "profile" / "prefs.db"), before);
}

TEST_F(GameAppTest, ContentNamingAMissingAssetStopsStartUp) {
  // The test edits a rule, so it works on a copy and leaves the source tree alone.
  fs::copy(fs::path(GB_SOURCE_DIR) / "content", dir / "content", fs::copy_options::recursive);
  auto rules = dir / "content" / "rules" / "rules.json";
  std::string text = Slurp(rules);
  // Every map lists its rules by name; renaming one rule leaves the maps naming a missing asset.
  auto at = text.find("\"name\"");
  ASSERT_NE(at, std::string::npos);
  // Finds the opening quote of the value: first the colon after the key, then the next quote.
  // Inserting just behind it turns a value X into renamed-X and keeps the JSON valid, so the
  // failure comes from the reference and not from the syntax.
  auto open = text.find('"', text.find(':', at));
  text.insert(open + 1, "renamed-");
  // The temporary stream closes at the end of the statement, so the text is on disk before the app
  // reads it.
  std::ofstream(rules, std::ios::binary | std::ios::trunc) << text;
  AppOptions o = Headless(5);
  o.contentDir = dir / "content";
  testing::internal::CaptureStderr();
  EXPECT_EQ(GameApp(o).Run(), 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("maps"), std::string::npos) << err;
  EXPECT_NE(err.find("entry"), std::string::npos) << err;
}

TEST_F(GameAppTest, MissingContentFolderIsRefused) {
  AppOptions o = Headless(5);
  o.contentDir = dir / "no-such-content";
  EXPECT_EQ(GameApp(o).Run(), 1);
}

}  // namespace
}  // namespace gb
