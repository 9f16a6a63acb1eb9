#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gb {

// Small helpers shared by products, the catalogue and the screens.
class MonetizationUtils {
 public:
  // A 32-bit hash of the id's UTF-16 code units (the id is given as UTF-8; malformed bytes
  // count as U+FFFD). Stable across runs and platforms: item keys on the network depend on it.
  static std::int32_t MakeHashId(std::string_view id);
  static std::int32_t MakeHashId(std::u16string_view id);
  // MD5 of the UTF-8 bytes, as 32 lower-case hexadecimal digits.
  static std::string MakeMD5(std::string_view text);
  // `length` characters of `mask` chosen by cryptographically strong random bytes; the last
  // character of `mask` is never chosen. `mask` needs at least two characters, all ASCII;
  // otherwise std::invalid_argument.
  static std::string MakeUniqueId(int length, std::string_view mask);
};

}  // namespace gb
