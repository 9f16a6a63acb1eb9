#pragma once

#include <cstdint>
#include <string>

namespace gb {

// One row of a ranking: a character's displayed counters, identified by its view id.
struct NetworkGameScore {
  std::int32_t viewId = 0;
  std::string playerName;
  std::uint8_t team = 0;
  std::int32_t score = 0;
  std::int32_t killCount = 0;
  std::int32_t assistCount = 0;
  std::int32_t dieCount = 0;

  // Every field zero, no name.
  static const NetworkGameScore Empty;

  friend bool operator==(const NetworkGameScore&, const NetworkGameScore&) = default;
};

inline const NetworkGameScore NetworkGameScore::Empty{};

}  // namespace gb
