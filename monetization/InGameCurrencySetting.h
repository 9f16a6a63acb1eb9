#pragma once

#include <cstdint>
#include <string>

namespace gb {

// One currency of the game, as authored in the monetization manager's list.
struct InGameCurrencySetting {
  std::string id;
  // The balance a player has before anything of this currency was ever saved.
  std::int32_t startAmount = 0;
  std::string name;
  // Appended directly (no space) to price texts.
  std::string symbol;
};

}  // namespace gb
