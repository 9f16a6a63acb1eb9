#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/prefs/PreferenceStore.h"

namespace gb {

// The game's class-wide preference entries: the current runtime's PreferenceStore, opened on
// first use from the runtime's profile folder (options().profileDir, or the user's data folder
// when that is empty). Every write is durable when it returns; Save() is kept for callers that
// flush after writing.
//
// A damaged store raises PreferenceStoreError on first use; programs call Open() at start-up so
// that this is reported before the game runs.
class PlayerPrefs {
 public:
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
  static void SetInt(std::string_view key, std::int32_t value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static void Save();

  // The current runtime's store, opened now if it is not open yet.
  static PreferenceStore& Open();
  // The folder the current runtime's store lives in.
  static std::filesystem::path ProfileFolder();
  // $XDG_DATA_HOME/gridblast, or ~/.local/share/gridblast when XDG_DATA_HOME is unset or not
  // absolute.
  static std::filesystem::path DefaultProfileFolder();

 private:
  struct State {
    std::unique_ptr<PreferenceStore> store;
  };
};

}  // namespace gb
