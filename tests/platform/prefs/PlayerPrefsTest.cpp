/*
 * Exercises the static PlayerPrefs calls against real files in temporary folders. Each call goes
 * to the store of the runtime made current by the innermost Runtime::Scope, and that runtime's
 * profileDir decides where its prefs.db lies. The tests keep two stores apart, reopen one after
 * its runtime is gone, damage one, and work out the default folder from environment variables.
 */
#include "platform/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "platform/engine/Runtime.h"
#include "platform/prefs/PreferenceStoreError.h"
#include "tests/platform/prefs/TempFolder.h"

namespace gb {
namespace {

RuntimeOptions WithProfile(const std::filesystem::path& dir) {
  RuntimeOptions options;
  options.profileDir = dir;
  return options;
}

TEST(PlayerPrefsTest, ReachesTheCurrentRuntimesOwnStore) {
  test::TempFolder a;
  test::TempFolder b;
  Runtime first(WithProfile(a.path()));
  Runtime second(WithProfile(b.path()));
  {
    // Both runtimes stay alive throughout, and only the scope decides which store the same static
    // call reaches.
    Runtime::Scope scope(first);
    PlayerPrefs::SetInt("SaveSelectCharacter", 2);
    PlayerPrefs::SetFloat("SETTING_VOLUME_LEVEL_SFX", 0.25f);
    PlayerPrefs::SetString("SavePlayerName", "ann");
    PlayerPrefs::Save();
  }
  {
    Runtime::Scope scope(second);
    EXPECT_FALSE(PlayerPrefs::HasKey("SavePlayerName"));
    PlayerPrefs::SetString("SavePlayerName", "bob");
  }
  Runtime::Scope scope(first);
  EXPECT_EQ(PlayerPrefs::GetInt("SaveSelectCharacter"), 2);
  EXPECT_EQ(PlayerPrefs::GetFloat("SETTING_VOLUME_LEVEL_SFX"), 0.25f);
  // Still "ann", although the second runtime stored "bob" under the same key in between.
  EXPECT_EQ(PlayerPrefs::GetString("SavePlayerName"), "ann");
  EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
  EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
  EXPECT_EQ(PlayerPrefs::GetFloat("missing", 1.0f), 1.0f);
  PlayerPrefs::DeleteKey("SaveSelectCharacter");
  EXPECT_FALSE(PlayerPrefs::HasKey("SaveSelectCharacter"));
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("SavePlayerName"));
}

TEST(PlayerPrefsTest, EntriesOutliveTheRuntime) {
  test::TempFolder profile;
  {
    Runtime runtime(WithProfile(profile.path()));
    Runtime::Scope scope(runtime);
    // There is no Save call here. Leaving the block ends the scope first and then the runtime, so
    // the file is closed before the second runtime opens it.
    PlayerPrefs::SetInt("SaveSelectBomb", 4);
  }
  Runtime runtime(WithProfile(profile.path()));
  Runtime::Scope scope(runtime);
  EXPECT_EQ(PlayerPrefs::GetInt("SaveSelectBomb"), 4);
}

TEST(PlayerPrefsTest, OpenReportsADamagedStoreNamingItsFile) {
  test::TempFolder profile;
  const auto file = profile.path() / "prefs.db";
  // The temporary stream closes at the end of the statement, so the bytes are on file before the
  // runtime starts.
  std::ofstream(file) << "not a database";
  Runtime runtime(WithProfile(profile.path()));
  Runtime::Scope scope(runtime);
  try {
    // Creating the runtime over a damaged store does not throw, since it happens outside the try
    // block. The error comes when the store is opened.
    PlayerPrefs::Open();
    ADD_FAILURE() << "opened";
  } catch (const PreferenceStoreError& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
  // Every later use keeps refusing rather than working on a reset store.
  EXPECT_THROW(PlayerPrefs::SetInt("k", 1), PreferenceStoreError);
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // A null value removes the variable. The name is kept as a pointer, so it must outlive the
  // object, as a literal does.
  ScopedEnv(const char* name, const char* value) : _name(name) {
    // Copied before the change, because setenv may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv(name)) _old = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (_old) {
      setenv(_name, _old->c_str(), 1);
    } else {
      unsetenv(_name);
    }
  }

 private:
  const char* _name;
  // Empty when the variable was not set at all, which differs from being set to an empty string:
  // the destructor then removes it again.
  std::optional<std::string> _old;
};

TEST(PlayerPrefsTest, AnEmptyProfileUsesTheUsersDataFolder) {
  test::TempFolder data;
  test::TempFolder home;
  {
    ScopedEnv xdg("XDG_DATA_HOME", data.path().c_str());
    EXPECT_EQ(PlayerPrefs::DefaultProfileFolder(), data.path() / "gridblast");
    Runtime runtime;
    Runtime::Scope scope(runtime);
    PlayerPrefs::SetInt("k", 1);
    EXPECT_TRUE(std::filesystem::exists(data.path() / "gridblast" / "prefs.db"));
  }
  ScopedEnv homeEnv("HOME", home.path().c_str());
  // An unset or relative XDG_DATA_HOME falls back to the folder under HOME. The cast gives both
  // list elements the same type, without which the loop's list could not be deduced.
  for (const char* xdg : {static_cast<const char*>(nullptr), "relative/dir"}) {
    ScopedEnv xdgEnv("XDG_DATA_HOME", xdg);
    EXPECT_EQ(PlayerPrefs::DefaultProfileFolder(), home.path() / ".local" / "share" / "gridblast");
  }
}

}  // namespace
}  // namespace gb
