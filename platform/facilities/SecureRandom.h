#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace gb {

// Cryptographically strong random bytes from OpenSSL's generator. A generator failure raises
// FacilityError; no weaker source is ever used instead.
class SecureRandom {
 public:
  static void Fill(std::span<std::uint8_t> out);
  static std::vector<std::uint8_t> Draw(std::size_t count);
  // Bytes uniform over 1..255.
  static void FillNonZero(std::span<std::uint8_t> out);
  static std::vector<std::uint8_t> DrawNonZero(std::size_t count);
};

}  // namespace gb
