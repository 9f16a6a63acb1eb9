#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace gb {

// An amount of one currency: a price entry or an amount granted.
struct InGameCurrency {
  std::string id;
  std::int32_t amount = 0;

  auto operator<=>(const InGameCurrency&) const = default;
};

}  // namespace gb
