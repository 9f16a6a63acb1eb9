/*
 * Checks arguments in front of the platform's AES and MD5 routines. The text and byte-span
 * overloads differ only in how key and IV are given, and both pass the work on unchanged once the
 * checks succeed.
 */
#include "monetization/EncryptionUtility.h"

#include "platform/facilities/Aes.h"
#include "platform/facilities/ArgumentError.h"
#include "platform/facilities/Guid.h"
#include "platform/facilities/Md5.h"

namespace gb {
namespace {

// Callers check text, key and IV in that order, so with several empty the error names the first.
// Only emptiness is tested here; lengths are left to the AES routines.
void Require(bool present, const char* operation, const char* name) {
  if (!present) throw ArgumentError(operation, name);
}

}  // namespace

// The cut keeps 8 digits, a hyphen, 4 digits, a hyphen and 2 digits: 16 ASCII characters, so
// exactly the 16 bytes of one AES block.
std::string EncryptionUtility::GenerateIV() { return Guid::NewGuid().ToString().substr(0, 16); }

std::string EncryptionUtility::AESEncrypt(std::string_view text, std::string_view key, std::string_view iv) {
  Require(!text.empty(), "AESEncrypt", "plainText");
  Require(!key.empty(), "AESEncrypt", "Key");
  Require(!iv.empty(), "AESEncrypt", "IV");
  return Aes::EncryptText(text, key, iv);
}

std::string EncryptionUtility::AESEncrypt(std::string_view text, std::span<const std::uint8_t> key,
                                          std::span<const std::uint8_t> iv) {
  Require(!text.empty(), "AESEncrypt", "plainText");
  Require(!key.empty(), "AESEncrypt", "Key");
  Require(!iv.empty(), "AESEncrypt", "IV");
  return Aes::EncryptText(text, key, iv);
}

std::string EncryptionUtility::AESDecrypt(std::string_view text, std::string_view key, std::string_view iv) {
  // The error says "cipherText", although the parameter is called text.
  Require(!text.empty(), "AESDecrypt", "cipherText");
  Require(!key.empty(), "AESDecrypt", "Key");
  Require(!iv.empty(), "AESDecrypt", "IV");
  return Aes::DecryptText(text, key, iv);
}

std::string EncryptionUtility::AESDecrypt(std::string_view text, std::span<const std::uint8_t> key,
                                          std::span<const std::uint8_t> iv) {
  Require(!text.empty(), "AESDecrypt", "cipherText");
  Require(!key.empty(), "AESDecrypt", "Key");
  Require(!iv.empty(), "AESDecrypt", "IV");
  return Aes::DecryptText(text, key, iv);
}

std::string EncryptionUtility::MD5Encrypt(std::string_view text) { return Md5::HexDigest(text); }

std::string EncryptionUtility::MD5Encrypt(std::span<const std::uint8_t> input) { return Md5::HexDigest(input); }

}  // namespace gb
