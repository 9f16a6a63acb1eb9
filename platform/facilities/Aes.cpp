/*
 * Encrypts and decrypts complete buffers through OpenSSL, doing the zero padding itself. The byte
 * forms check their arguments and pass whole blocks to RunCipher, which serves both directions.
 * The text forms add a Base64 layer around them, and the forms with text keys only reinterpret
 * those keys as bytes. Nothing is kept between calls, as each one creates its own cipher context.
 */
#include "platform/facilities/Aes.h"

#include <openssl/evp.h>

#include <memory>

#include "platform/facilities/ArgumentError.h"
#include "platform/facilities/Base64.h"
#include "platform/facilities/FacilityError.h"

namespace gb {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Makes a view, not a copy, so the text must outlive the span.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// When several arguments are empty, the order here decides which is named: the text, then the key,
// then the IV.
void CheckArguments(const char* operation, const char* textName,
                    std::span<const std::uint8_t> text, std::span<const std::uint8_t> key,
                    std::span<const std::uint8_t> iv) {
  if (text.empty()) throw ArgumentError(operation, textName);
  if (key.empty()) throw ArgumentError(operation, "Key");
  if (iv.empty()) throw ArgumentError(operation, "IV");
}

// Selects the AES variant by key length alone. The IV is checked first, so when both sizes are
// wrong the error is about the IV.
const EVP_CIPHER* CipherFor(const char* operation, std::size_t keySize, std::size_t ivSize) {
  if (ivSize != Aes::kBlockSize) {
    throw FacilityError(std::string(operation) + ": IV must be 16 bytes, got " +
                        std::to_string(ivSize));
  }
  switch (keySize) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default:
      throw FacilityError(std::string(operation) + ": Key must be 16, 24 or 32 bytes, got " +
                          std::to_string(keySize));
  }
}

// Runs whole blocks through the cipher with OpenSSL's own padding switched off.
Bytes RunCipher(const char* operation, bool encrypt, std::span<const std::uint8_t> input,
                std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv) {
  const EVP_CIPHER* cipher = CipherFor(operation, key.size(), iv.size());
  // The smart pointer frees the context on each way out, including the throws below.
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                      &EVP_CIPHER_CTX_free);
  if (!ctx) throw FacilityError(std::string(operation) + ": cannot create a cipher context");
  // Padding is a setting of the initialised context, so it is switched off after the init call.
  // Left on, encryption would append a block of its own and decryption would expect padding that
  // zero-filled data lacks.
  if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
    throw FacilityError(std::string(operation) + ": cannot initialise the cipher");
  }
  // One spare block, because OpenSSL may ask for more room than the input size; the resize below
  // trims the buffer to what was written.
  Bytes output(input.size() + Aes::kBlockSize);
  int written = 0;
  int finalWritten = 0;
  // The final call continues where the update stopped. Without padding it has no bytes to add, but
  // it fails if a partial block is left over, which is why callers supply whole blocks.
  if (EVP_CipherUpdate(ctx.get(), output.data(), &written, input.data(),
                       static_cast<int>(input.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), output.data() + written, &finalWritten) != 1) {
    throw FacilityError(std::string(operation) + ": the cipher failed");
  }
  output.resize(static_cast<std::size_t>(written + finalWritten));
  return output;
}

}  // namespace

Bytes Aes::Encrypt(std::span<const std::uint8_t> plainText, std::span<const std::uint8_t> key,
                   std::span<const std::uint8_t> iv) {
  constexpr const char* kOp = "AES encrypt";
  CheckArguments(kOp, "plainText", plainText, key, iv);
  Bytes padded(plainText.begin(), plainText.end());
  // Rounds up to a whole block: 20 bytes give 35 / 16 = 2 blocks, so 12 zero bytes are added,
  // while 16 bytes stay 16.
  padded.resize((padded.size() + kBlockSize - 1) / kBlockSize * kBlockSize, 0x00);
  return RunCipher(kOp, true, padded, key, iv);
}

Bytes Aes::Decrypt(std::span<const std::uint8_t> cipherText, std::span<const std::uint8_t> key,
                   std::span<const std::uint8_t> iv) {
  constexpr const char* kOp = "AES decrypt";
  CheckArguments(kOp, "cipherText", cipherText, key, iv);
  // Called only for its checks, so that a wrong key or IV size is reported before a wrong cipher
  // text length.
  CipherFor(kOp, key.size(), iv.size());
  if (cipherText.size() % kBlockSize != 0) {
    throw FacilityError(std::string(kOp) + ": cipherText is " + std::to_string(cipherText.size()) +
                        " bytes, not a whole number of 16-byte blocks");
  }
  return RunCipher(kOp, false, cipherText, key, iv);
}

std::string Aes::EncryptText(std::string_view plainText, std::span<const std::uint8_t> key,
                             std::span<const std::uint8_t> iv) {
  return Base64::Encode(Encrypt(AsBytes(plainText), key, iv));
}

std::string Aes::DecryptText(std::string_view cipherText, std::span<const std::uint8_t> key,
                             std::span<const std::uint8_t> iv) {
  // Checked before decoding, so that an empty key or IV is reported by name even when the Base64
  // is invalid too.
  CheckArguments("AES decrypt", "cipherText", AsBytes(cipherText), key, iv);
  Bytes plain = Decrypt(Base64::Decode(cipherText), key, iv);
  return std::string(plain.begin(), plain.end());
}

std::string Aes::EncryptText(std::string_view plainText, std::string_view key,
                             std::string_view iv) {
  return EncryptText(plainText, AsBytes(key), AsBytes(iv));
}

std::string Aes::DecryptText(std::string_view cipherText, std::string_view key,
                             std::string_view iv) {
  return DecryptText(cipherText, AsBytes(key), AsBytes(iv));
}

}  // namespace gb
