#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gb {

// AES in CBC mode with zero padding.
//
// Encryption extends the plaintext with 0x00 bytes to the next multiple of 16 bytes (nothing
// when it already is one). Decryption does not strip those bytes: a decrypted text ends in zero
// to fifteen NUL characters, which its readers must ignore.
//
// Keys are 16, 24 or 32 bytes (AES-128, -192, -256); the IV is 16 bytes. Empty arguments raise
// ArgumentError naming "plainText", "cipherText", "Key" or "IV"; wrong sizes, a cipher text that
// is not whole blocks and invalid Base64 raise FacilityError.
class Aes {
 public:
  static constexpr std::size_t kBlockSize = 16;

  static std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> plainText,
                                           std::span<const std::uint8_t> key,
                                           std::span<const std::uint8_t> iv);
  static std::vector<std::uint8_t> Decrypt(std::span<const std::uint8_t> cipherText,
                                           std::span<const std::uint8_t> key,
                                           std::span<const std::uint8_t> iv);

  // Text forms: the plaintext is the text's bytes (UTF-8, no byte-order mark); the cipher text is
  // standard Base64 with "=" padding.
  static std::string EncryptText(std::string_view plainText, std::span<const std::uint8_t> key,
                                 std::span<const std::uint8_t> iv);
  static std::string DecryptText(std::string_view cipherText, std::span<const std::uint8_t> key,
                                 std::span<const std::uint8_t> iv);
  // Key and IV given as texts whose UTF-8 bytes are used.
  static std::string EncryptText(std::string_view plainText, std::string_view key,
                                 std::string_view iv);
  static std::string DecryptText(std::string_view cipherText, std::string_view key,
                                 std::string_view iv);
};

}  // namespace gb
