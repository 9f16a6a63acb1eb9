/*
 * Hashes the input in a single OpenSSL call and writes each digest byte as two hexadecimal digits,
 * high half first.
 */
#include "platform/facilities/Md5.h"

#include <openssl/evp.h>

#include "platform/facilities/FacilityError.h"

namespace gb {

std::string Md5::HexDigest(std::span<const std::uint8_t> bytes) {
  // Has room for the largest OpenSSL digest; length then tells how much is used, 16 bytes for MD5.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) {
    throw FacilityError("MD5: the digest failed");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

std::string Md5::HexDigest(std::string_view text) {
  // The explicit span selects the byte overload.
  return HexDigest(std::span<const std::uint8_t>(
      reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace gb
