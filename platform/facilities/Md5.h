#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace gb {

// MD5 digests as 32 lower-case hexadecimal digits.
class Md5 {
 public:
  static std::string HexDigest(std::span<const std::uint8_t> bytes);
  // The digest of the text's bytes (UTF-8).
  static std::string HexDigest(std::string_view text);
};

}  // namespace gb
