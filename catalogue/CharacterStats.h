#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace gb {

// What a peer may claim for CharacterStats: no item or sum of items gives a negative count,
// and none comes near these bounds.
struct CharacterStatsLimits {
  std::int32_t maxBombRange = 64;
  std::int32_t maxBombAmount = 64;
  std::int32_t maxHeart = 64;
  std::int32_t maxMoveSpeed = 64;
};

// What an item adds to a character, and a character's running totals during a match.
struct CharacterStats {
  std::int32_t bombRange = 0;   // blast cells added beyond the first in each direction
  std::int32_t bombAmount = 0;  // bombs on the map at once beyond the first
  std::int32_t heart = 0;       // hits absorbed before a hit kills
  std::int32_t moveSpeed = 0;   // speed steps added to the base speed
  bool canKickBomb = false;

  // Integer fields add pairwise (wrapping); kicking when either side kicks.
  friend CharacterStats operator+(const CharacterStats& a, const CharacterStats& b);
  // Integer fields subtract pairwise (wrapping); kicking only when both sides kick.
  friend CharacterStats operator-(const CharacterStats& a, const CharacterStats& b);
  friend bool operator==(const CharacterStats&, const CharacterStats&) = default;

  // Size of the wire form; the last five bytes are zero and never read.
  static constexpr std::size_t kWireSize = 25;
  // Bytes a payload must hold to be read.
  static constexpr std::size_t kWireReadSize = 20;

  // The 25-byte wire form: the five fields as big-endian int32 (kicking as 1 or 0), then five
  // zero bytes.
  static std::vector<std::uint8_t> SerializeMethod(const CharacterStats& stats);
  // Reads the five big-endian int32 at offsets 0..16; kicking when the fifth is above 0.
  // Nothing (and nothing read) when the payload is shorter than 20 bytes; nothing either when a
  // count is negative or beyond its limit, which no catalogue gives.
  static std::optional<CharacterStats> DeserializeMethod(std::span<const std::uint8_t> payload,
                                                         const CharacterStatsLimits& limits = {});
};

}  // namespace gb
