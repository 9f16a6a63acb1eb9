#pragma once

#include <cstdint>
#include <string>

namespace gb {

// A preset a computer-controlled player is dressed from. Each index is a position in the
// catalogue's order of that kind; an index out of range (such as -1) picks at random. A bot may
// wear locked items.
struct BotData {
  std::string name;
  std::int32_t headDataIndex = -1;
  std::int32_t bombDataIndex = -1;
  std::int32_t characterDataIndex = -1;

  // Hash ids of the chosen items from the catalogue's lookups; 0 when the lookup is empty.
  std::int32_t GetSelectHead() const;
  std::int32_t GetSelectBomb() const;
  std::int32_t GetSelectCharacter() const;
};

}  // namespace gb
