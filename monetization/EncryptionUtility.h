#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace gb {

// Cipher and digest routines of the protected save.
//
// AES is CBC mode with 128-bit blocks and zero padding: the plaintext is extended with 0x00
// bytes to the next multiple of 16 (nothing when it already is one), and decryption keeps
// those bytes, so a decrypted text ends in zero to fifteen NUL characters. An empty text
// raises ArgumentError naming "plainText" or "cipherText", an empty key or IV one naming "Key"
// or "IV"; a key that is not 16, 24 or 32 bytes, an IV that is not 16 bytes and a cipher text
// that is not Base64 of whole blocks raise FacilityError.
class EncryptionUtility {
 public:
  // A new random GUID in lower-case 8-4-4-4-12 form, cut to its first 16 characters.
  static std::string GenerateIV();

  // The UTF-8 bytes of Key and IV are the key and IV bytes; the result is standard Base64.
  static std::string AESEncrypt(std::string_view text, std::string_view key, std::string_view iv);
  static std::string AESEncrypt(std::string_view text, std::span<const std::uint8_t> key,
                                std::span<const std::uint8_t> iv);
  // Base64-decodes `text`, decrypts it and reads the bytes as UTF-8 (padding NULs kept).
  static std::string AESDecrypt(std::string_view text, std::string_view key, std::string_view iv);
  static std::string AESDecrypt(std::string_view text, std::span<const std::uint8_t> key,
                                std::span<const std::uint8_t> iv);

  // MD5 as 32 lower-case hexadecimal digits.
  static std::string MD5Encrypt(std::string_view text);
  static std::string MD5Encrypt(std::span<const std::uint8_t> input);
};

}  // namespace gb
