/*
 * Checks AES-CBC in two forms: Encrypt and Decrypt on raw bytes, and EncryptText and DecryptText
 * on strings, with the cipher text in Base64. Fixed expected results pin the exact output, so a
 * change to padding or encoding shows even if round trips still work. Text is filled with zero
 * bytes to a multiple of 16 and decryption leaves them in, so callers must cope with trailing
 * NULs. The last two tests separate the error types: ArgumentError for an empty argument,
 * FacilityError for one of the wrong size or form.
 */
#include "platform/facilities/Aes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/facilities/ArgumentError.h"
#include "platform/facilities/FacilityError.h"

namespace gb {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Turns each pair of hex digits into one byte, "2b" into 43 for example. The input needs an even
// number of digits; stoi throws if a pair does not start with one.
Bytes FromHex(const std::string& hex) {
  Bytes out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// Known answers of AES-CBC on one whole block for each key size.
struct BlockVector {
  const char* key;
  const char* cipher;
};

TEST(AesTest, EncryptsAndDecryptsKnownBlocksForEveryKeySize) {
  const Bytes iv = FromHex("000102030405060708090a0b0c0d0e0f");
  const Bytes plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
  // Keys of 32, 48 and 64 hex digits, which are 16, 24 and 32 bytes: the three AES key sizes.
  const BlockVector vectors[] = {
      {"2b7e151628aed2a6abf7158809cf4f3c", "7649abac8119b246cee98e9b12e9197d"},
      {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", "4f021db243bc633d7178183a9fa071e8"},
      {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
       "f58c4c04d6e5f1ba779eabfb5f7bfbd6"},
  };
  for (const auto& v : vectors) {
    SCOPED_TRACE(v.key);
    const Bytes key = FromHex(v.key);
    // A whole block gets no padding block.
    EXPECT_EQ(Aes::Encrypt(plain, key, iv), FromHex(v.cipher));
    EXPECT_EQ(Aes::Decrypt(FromHex(v.cipher), key, iv), plain);
  }
}

// Cipher texts computed independently over the zero-padded plaintexts.
struct TextVector {
  std::string plain;
  const char* key;
  const char* iv;
  const char* cipher;
};

TEST(AesTest, TextFormZeroPadsToTheNextBlockAndDecryptKeepsThePadding) {
  // Plain texts of 3, 16 and 20 bytes: shorter than a block, exactly one block, and one block plus
  // a remainder.
  const TextVector vectors[] = {
      {"abc", "0123456789abcdef", "fedcba9876543210", "taQ+/QWmhZPpDNGsCu8cDg=="},
      // Exactly 16 bytes: one block, no extra padding block.
      {"{\"itemNames\":[]}", "0123456789abcdef0123456789abcdef", "12345678-abcd-ef",
       "Jms+yTK54gwVkhzggItkEA=="},
      {"0123456789abcdef0123", "0123456789abcdef01234567", "0000000000000000",
       "jV6mP8t8OS3A0ybrv3l9iyJA6mv5VRrJPbDLnO9u8F4="},
  };
  for (const auto& v : vectors) {
    SCOPED_TRACE(v.plain);
    const std::string cipher = Aes::EncryptText(v.plain, v.key, v.iv);
    EXPECT_EQ(cipher, v.cipher);

    std::string expected = v.plain;
    // Rounds up to a multiple of 16: 3 gives 18 / 16 * 16 = 16, 16 stays 16, and 20 gives 35 / 16
    // * 16 = 32.
    expected.resize((expected.size() + 15) / 16 * 16, '\0');
    EXPECT_EQ(Aes::DecryptText(cipher, v.key, v.iv), expected);
  }
}

TEST(AesTest, MultiByteTextRoundTripsAsUtf8Bytes) {
  // Nine characters but 15 bytes in UTF-8, so padding must count bytes: one NUL fills the block.
  const std::string text = "Grüße, 世界";
  const std::string key = "0123456789abcdef";
  const std::string iv = "abcdef01-2345-67";
  std::string decrypted = Aes::DecryptText(Aes::EncryptText(text, key, iv), key, iv);
  ASSERT_EQ(decrypted.size() % 16, 0u);
  EXPECT_EQ(decrypted.substr(0, text.size()), text);
  // npos means that nothing but NULs follows the text.
  EXPECT_EQ(decrypted.find_first_not_of('\0', text.size()), std::string::npos);
}

TEST(AesTest, ADifferentIvGivesADifferentCipherText) {
  const std::string key = "0123456789abcdef";
  // The two IVs differ in their last character alone. CBC mixes the IV into the first block before
  // encrypting it, so even a text of one block changes.
  EXPECT_NE(Aes::EncryptText("100", key, "aaaaaaaa-bbbb-cc"),
            Aes::EncryptText("100", key, "aaaaaaaa-bbbb-cd"));
}

TEST(AesTest, EmptyArgumentsAreRejectedNamingTheArgument) {
  const std::string key = "0123456789abcdef";
  const std::string iv = "fedcba9876543210";
  const std::string cipher = Aes::EncryptText("1", key, iv);
  struct Case {
    const char* name;
    std::function<void()> call;
    // The exact name that paramName() must return; the message has to contain it too.
    const char* param;
  };
  // Each text case empties one argument and keeps the other two valid, so the error can have no
  // other cause.
  const Case cases[] = {
      {"encrypt text", [&] { Aes::EncryptText("", key, iv); }, "plainText"},
      {"encrypt key", [&] { Aes::EncryptText("1", "", iv); }, "Key"},
      {"encrypt iv", [&] { Aes::EncryptText("1", key, ""); }, "IV"},
      {"decrypt text", [&] { Aes::DecryptText("", key, iv); }, "cipherText"},
      {"decrypt key", [&] { Aes::DecryptText(cipher, "", iv); }, "Key"},
      {"decrypt iv", [&] { Aes::DecryptText(cipher, key, ""); }, "IV"},
      {"decrypt bytes", [&] { Aes::Decrypt(Bytes{}, Bytes(16), Bytes(16)); }, "cipherText"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.call();
      // Reached only if the call did not throw.
      ADD_FAILURE() << "no error";
    } catch (const ArgumentError& e) {
      EXPECT_EQ(e.paramName(), c.param);
      EXPECT_NE(std::string(e.what()).find(c.param), std::string::npos) << e.what();
    }
  }
}

TEST(AesTest, WrongSizesAndMalformedCipherTextsAreRejected) {
  const std::string key = "0123456789abcdef";
  const std::string iv = "fedcba9876543210";
  struct Case {
    const char* name;
    std::function<void()> call;
    // A word the message must contain, which shows that the intended check refused the input and
    // not some other one.
    const char* mentions;
  };
  // These arguments are all non-empty but unusable. "YWJj" is valid Base64, yet four digits carry
  // only three bytes, less than a block; a 20-byte key lies between two allowed sizes.
  const Case cases[] = {
      {"15-byte key", [&] { Aes::EncryptText("1", "0123456789abcde", iv); }, "Key"},
      {"17-byte key", [&] { Aes::EncryptText("1", "0123456789abcdefg", iv); }, "Key"},
      {"8-byte iv", [&] { Aes::EncryptText("1", key, "01234567"); }, "IV"},
      {"decrypt with 20-byte key", [&] { Aes::DecryptText("taQ+/QWmhZPpDNGsCu8cDg==",
                                                          "0123456789abcdef0123", iv); }, "Key"},
      {"partial block", [&] { Aes::DecryptText("YWJj", key, iv); }, "block"},
      {"not base64", [&] { Aes::DecryptText("not base64!", key, iv); }, "Base64"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const ArgumentError& e) {
      ADD_FAILURE() << "an empty-argument error for a non-empty argument: " << e.what();
    } catch (const FacilityError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace gb
