/*
 * Reads and writes the local player's choices straight through PlayerPrefs. Setters write one key
 * and then save the store, while getters read the key afresh on each call. Equipment choices pass
 * through a text form that is built on writing and split apart on reading, so both directions must
 * agree on the separators.
 */
#include "catalogue/PlayerSave.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <vector>

#include "platform/engine/Random.h"
#include "platform/prefs/PlayerPrefs.h"

namespace gb {
namespace {

// The parts are views into `text` and must not outlive it. Empty parts are kept: "a||b" gives
// three, and empty text gives one empty part, not an empty vector.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// A decimal int32 with an optional leading sign and nothing else.
std::optional<std::int32_t> ParseDecimal(std::string_view text) {
  // std::from_chars accepts a leading minus but not a plus, so the plus is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number beyond int32 sets `error`, and trailing characters leave `end` short of the text, so
  // "12x" is refused instead of being read as 12.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void StoreInt(std::string_view key, std::int32_t value) {
  PlayerPrefs::SetInt(key, value);
  PlayerPrefs::Save();
}

}  // namespace

std::string PlayerSave::GetPlayerName() {
  // Tests for the key, not for an empty value, so a name stored as empty text is returned as it
  // is.
  if (!PlayerPrefs::HasKey(KeyPlayerName)) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", Random::Range(1, 9999));
    SetPlayerName(std::string("Guest-") + digits);
  }
  return PlayerPrefs::GetString(KeyPlayerName);
}

void PlayerSave::SetPlayerName(std::string_view value) {
  PlayerPrefs::SetString(KeyPlayerName, value);
  PlayerPrefs::Save();
}

std::int32_t PlayerSave::GetCharacter() { return PlayerPrefs::GetInt(KeyCharacter, 0); }
void PlayerSave::SetCharacter(std::int32_t value) { StoreInt(KeyCharacter, value); }
std::int32_t PlayerSave::GetHead() { return PlayerPrefs::GetInt(KeyHead, 0); }
void PlayerSave::SetHead(std::int32_t value) { StoreInt(KeyHead, value); }
std::int32_t PlayerSave::GetBomb() { return PlayerPrefs::GetInt(KeyBomb, 0); }
void PlayerSave::SetBomb(std::int32_t value) { StoreInt(KeyBomb, value); }

CustomEquipmentChoices PlayerSave::GetCustomEquipments() {
  return ParseCustomEquipments(PlayerPrefs::GetString(KeyCustomEquipments, ""));
}

void PlayerSave::SetCustomEquipments(const CustomEquipmentChoices& values) {
  PlayerPrefs::SetString(KeyCustomEquipments, FormatCustomEquipments(values));
  PlayerPrefs::Save();
}

std::string PlayerSave::FormatCustomEquipments(const CustomEquipmentChoices& values) {
  std::string text;
  // Entries are joined in map order: position 3 with index 1, then position 0 with index 2, gives
  // "3:1|0:2".
  for (const auto& [position, index] : values) {
    if (!text.empty()) text += '|';
    text += std::to_string(position);
    text += ':';
    text += std::to_string(index);
  }
  return text;
}

CustomEquipmentChoices PlayerSave::ParseCustomEquipments(std::string_view text) {
  CustomEquipmentChoices result;
  for (std::string_view piece : Split(text, '|')) {
    auto parts = Split(piece, ':');
    // This also drops the single empty piece that empty text produces, which leaves an empty map.
    if (parts.size() != 2) continue;
    auto position = ParseDecimal(parts[0]);
    auto index = ParseDecimal(parts[1]);
    if (!position || !index) continue;
    result.TryAdd(*position, *index);  // a repeated position keeps its first entry
  }
  return result;
}

}  // namespace gb
