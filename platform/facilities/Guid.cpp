/*
 * Makes random identifiers by overwriting the fixed bits of 16 random bytes, and prints them as
 * text.
 */
#include "platform/facilities/Guid.h"

#include "platform/facilities/SecureRandom.h"

namespace gb {

Guid Guid::NewGuid() {
  std::array<std::uint8_t, 16> bytes{};
  SecureRandom::Fill(bytes);
  // Only the high half changes: 0xAB becomes 0x4B.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant 10xx
  return Guid(bytes);
}

std::string Guid::ToString() const {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < _bytes.size(); ++i) {
    // Dashes precede these bytes, giving 32 digits plus 4 dashes, the 36 reserved.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[_bytes[i] >> 4];
    out += kHex[_bytes[i] & 15];
  }
  return out;
}

}  // namespace gb
