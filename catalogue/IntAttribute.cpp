/*
 * Works out an attribute's value at a level by moving from minValue to maxValue along a power
 * curve. Levels are first held between 1 and the top level.
 */
#include "catalogue/IntAttribute.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gb {

std::int32_t IntAttribute::Calculate(std::int32_t currentLevel, std::int32_t maxLevel) const {
  std::int32_t level = std::max(currentLevel, 1);
  std::int32_t top = std::max(maxLevel, 1);
  std::int32_t clamped = std::min(level, top);
  // A single level makes the ratio 0 / 0: the result is maxValue for growth 0, else minValue.
  if (top == 1) return growth == 0 ? maxValue : minValue;
  float ratio = static_cast<float>(clamped - 1) / static_cast<float>(top - 1);
  // Subtracting in 64 bits keeps a wide range from overflowing.
  float span = static_cast<float>(static_cast<std::int64_t>(maxValue) - static_cast<std::int64_t>(minValue));
  // Rounds up: from 1 to 10 with growth 1, level 3 of 5 gives 0.5 * 9 = 4.5, so 5, and a result of
  // 6.
  float grown = std::ceil(std::pow(ratio, growth) * span);
  if (std::isnan(grown)) grown = 0;
  double result = static_cast<double>(minValue) + static_cast<double>(grown);
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  // Clamped before the cast, since converting an out-of-range double is undefined.
  return static_cast<std::int32_t>(std::clamp(result, kLow, kHigh));
}

}  // namespace gb
