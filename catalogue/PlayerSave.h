#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/InsertionOrderedMap.h"

namespace gb {

// Custom equipment choices: equipment position -> index into the available custom equipment,
// in the order positions were first chosen.
using CustomEquipmentChoices = InsertionOrderedMap<std::int32_t, std::int32_t>;

// The local player's name and item choices, kept in the preference store. Choices are indices
// into the catalogue's available lists. Every write is flushed at once; nothing is cached.
class PlayerSave {
 public:
  static constexpr std::string_view KeyPlayerName = "SavePlayerName";
  static constexpr std::string_view KeyCharacter = "SaveSelectCharacter";
  static constexpr std::string_view KeyHead = "SaveSelectHead";
  static constexpr std::string_view KeyBomb = "SaveSelectBomb";
  static constexpr std::string_view KeyCustomEquipments = "SaveCustomEquipments";

  // The stored name; a first read on a fresh store stores and returns "Guest-" and a random
  // number from 0001 to 9998.
  static std::string GetPlayerName();
  static void SetPlayerName(std::string_view value);
  static std::int32_t GetCharacter();
  static void SetCharacter(std::int32_t value);
  static std::int32_t GetHead();
  static void SetHead(std::int32_t value);
  static std::int32_t GetBomb();
  static void SetBomb(std::int32_t value);

  // Parses the stored "position:index|position:index" text. Reading never fails: a piece that
  // is not two decimal int32 values joined by ":" is skipped, and a position repeated by a
  // damaged store keeps its first entry.
  static CustomEquipmentChoices GetCustomEquipments();
  static void SetCustomEquipments(const CustomEquipmentChoices& values);

  // The stored text form of the choices, and its parser (shared by the two operations above).
  static std::string FormatCustomEquipments(const CustomEquipmentChoices& values);
  static CustomEquipmentChoices ParseCustomEquipments(std::string_view text);
};

}  // namespace gb
