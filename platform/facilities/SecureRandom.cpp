/*
 * Fills byte buffers from OpenSSL's RAND_bytes and throws FacilityError as soon as one call
 * reports failure. The Draw variants only allocate a buffer and hand it to the matching fill
 * method, and FillNonZero builds on Fill, so each byte comes through that one loop.
 */
#include "platform/facilities/SecureRandom.h"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <string>

#include "platform/facilities/FacilityError.h"

namespace gb {

void SecureRandom::Fill(std::span<std::uint8_t> out) {
  while (!out.empty()) {
    // RAND_bytes takes its length as an int, so a span larger than INT_MAX is filled in several
    // calls.
    const std::size_t chunk = std::min<std::size_t>(out.size(), INT_MAX);
    if (RAND_bytes(out.data(), static_cast<int>(chunk)) != 1) {
      throw FacilityError("secure random: the generator failed to produce " +
                          std::to_string(chunk) + " bytes");
    }
    out = out.subspan(chunk);
  }
}

std::vector<std::uint8_t> SecureRandom::Draw(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  Fill(bytes);
  return bytes;
}

void SecureRandom::FillNonZero(std::span<std::uint8_t> out) {
  Fill(out);
  // Redraw each zero byte until it is not zero: rejection keeps 1..255 uniform.
  for (std::uint8_t& b : out) {
    while (b == 0) Fill(std::span<std::uint8_t>(&b, 1));
  }
}

std::vector<std::uint8_t> SecureRandom::DrawNonZero(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  FillNonZero(bytes);
  return bytes;
}

}  // namespace gb
