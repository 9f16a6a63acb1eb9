#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace gb {

// A 128-bit globally unique identifier.
class Guid {
 public:
  // A random version-4 GUID drawn from SecureRandom.
  static Guid NewGuid();

  explicit Guid(const std::array<std::uint8_t, 16>& bytes) : _bytes(bytes) {}

  const std::array<std::uint8_t, 16>& bytes() const { return _bytes; }
  // Lower-case hexadecimal in 8-4-4-4-12 groups, bytes in order.
  std::string ToString() const;

  bool operator==(const Guid&) const = default;

 private:
  std::array<std::uint8_t, 16> _bytes;
};

}  // namespace gb
