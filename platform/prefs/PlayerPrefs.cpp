/*
 * Forwards static preference calls to a single PreferenceStore held in the current runtime's slot.
 * The entry calls go through Open(), which creates the store on first use and returns the same one
 * afterwards. Its folder comes from the runtime's options, or else from the environment and, as a
 * last resort, the user's account entry.
 */
#include "platform/prefs/PlayerPrefs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/prefs/PreferenceStoreError.h"

namespace gb {

std::filesystem::path PlayerPrefs::DefaultProfileFolder() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // A relative or empty value fails this test and falls through to the home folder.
  if (dataHome && std::filesystem::path(dataHome).is_absolute()) {
    return std::filesystem::path(dataHome) / "gridblast";
  }
  std::filesystem::path home;
  if (const char* env = std::getenv("HOME"); env && *env) {
    home = env;
  } else {
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r puts the strings that entry points to in this buffer, so found->pw_dir is valid
    // only while the buffer lives; home takes a copy.
    std::vector<char> buffer(16384);
    // A zero return with a null found means there is no such user, so both are tested.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir) {
      home = found->pw_dir;
    }
  }
  if (home.empty()) {
    throw PreferenceStoreError(PreferenceStore::kFileName,
                               "cannot find the user's data folder: XDG_DATA_HOME and HOME are "
                               "unset and the user has no home folder");
  }
  return home / ".local" / "share" / "gridblast";
}

std::filesystem::path PlayerPrefs::ProfileFolder() {
  const auto& dir = Runtime::Current().options().profileDir;
  return dir.empty() ? DefaultProfileFolder() : dir;
}

PreferenceStore& PlayerPrefs::Open() {
  State& state = Runtime::Current().Slot<State>();
  // If the constructor throws, store stays null and the next call tries again.
  if (!state.store) {
    state.store = std::make_unique<PreferenceStore>(ProfileFolder());
    Log::Info("Preference store opened: " + state.store->file().string());
  }
  return *state.store;
}

std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
  return Open().GetInt(key, defaultValue);
}
void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) { Open().SetInt(key, value); }
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  return Open().GetFloat(key, defaultValue);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) { Open().SetFloat(key, value); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Open().GetString(key, defaultValue);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  Open().SetString(key, value);
}
bool PlayerPrefs::HasKey(std::string_view key) { return Open().HasKey(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { Open().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Open().DeleteAll(); }
void PlayerPrefs::Save() { Open().Flush(); }

}  // namespace gb
