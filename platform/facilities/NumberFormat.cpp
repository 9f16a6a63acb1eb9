#include "platform/facilities/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace gb {

namespace {

std::string Group(std::string_view digits) {
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  std::size_t lead = digits.size() % 3;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (i + 3 - lead) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

}  // namespace

std::string NumberFormat::N0(std::int64_t value) {
  // The magnitude as unsigned, so the most negative value does not overflow.
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string out = value < 0 ? "-" : "";
  out += Group(std::to_string(magnitude));
  return out;
}

std::string NumberFormat::N(double value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  decimals = std::clamp(decimals, 0, 15);
  double scale = std::pow(10.0, decimals);
  // Round half away from zero at the requested decimal; a nudge of a few units in the last
  // place absorbs binary representation error (1.005 is stored as 1.00499999...).
  // Long double keeps the largest doubles times 10^15 finite.
  long double magnitude = std::fabs(static_cast<long double>(value));
  long double scaledValue = magnitude * static_cast<long double>(scale);
  // Past 2^52 every double is a whole number already: nothing to round, nothing to nudge.
  long double scaled = scaledValue < 4503599627370496.0L ? std::floor(scaledValue + 0.5L + scaledValue * 1e-15L)
                                                          : std::floor(scaledValue);
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.0Lf", scaled);
  std::string_view printed = buffer;
  // Enough leading zeros for one whole digit before the decimals.
  std::size_t width = std::max(printed.size(), static_cast<std::size_t>(decimals) + 1);
  std::string digits(width - printed.size(), '0');
  digits.append(printed);
  std::string_view all = digits;
  bool negative = value < 0 && scaled != 0;
  std::string out = negative ? "-" : "";
  out += Group(all.substr(0, all.size() - decimals));
  if (decimals > 0) {
    out += '.';
    out.append(all.substr(all.size() - decimals));
  }
  return out;
}

}  // namespace gb
