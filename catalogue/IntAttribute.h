#pragma once

#include <cstdint>

namespace gb {

// An integer that grows with a level from minValue (level 1) to maxValue (the top level).
struct IntAttribute {
  std::int32_t minValue = 0;
  std::int32_t maxValue = 0;
  float growth = 1;

  // minValue + ceil(((level - 1) / (maxLevel - 1)) ^ growth * (maxValue - minValue)), with
  // both levels at least 1 and the level at most maxLevel. With a single level (maxLevel 1 or
  // less) the ratio counts as 0, so the result is minValue, or maxValue when growth is 0. The
  // result saturates at the int32 range.
  std::int32_t Calculate(std::int32_t currentLevel, std::int32_t maxLevel) const;
};

}  // namespace gb
