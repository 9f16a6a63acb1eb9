#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gb {

// Standard Base64 (alphabet A-Z a-z 0-9 + /) with "=" padding.
class Base64 {
 public:
  static std::string Encode(std::span<const std::uint8_t> bytes);
  static std::string Encode(std::string_view bytes);
  // Rejects, with FacilityError, a text whose length is not a multiple of four, that holds a
  // character outside the alphabet, or whose "=" padding is misplaced.
  static std::vector<std::uint8_t> Decode(std::string_view text);
};

}  // namespace gb
