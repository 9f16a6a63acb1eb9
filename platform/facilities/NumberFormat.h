#pragma once

#include <cstdint>
#include <string>

namespace gb {

// Number formats of labels and prices: "N0" is a whole number with digits grouped by three with
// "," and no decimals (1500 -> "1,500", -1234567 -> "-1,234,567"); "N<d>" keeps d decimals
// ("N2": 1234.5 -> "1,234.50"). Halves round away from zero (2.5 -> "3", -2.5 -> "-3"), and a
// value that rounds to zero prints without a sign. Not-a-number prints "NaN" and infinities
// "Infinity" / "-Infinity".
class NumberFormat {
 public:
  static std::string N0(std::int64_t value);
  static std::string N0(double value) { return N(value, 0); }
  static std::string N(double value, int decimals);
};

}  // namespace gb
