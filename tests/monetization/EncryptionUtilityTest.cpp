/*
 * Pins down what callers may rely on from the AES, MD5 and IV helpers by running them on small
 * literal inputs. Text is encrypted and decrypted again with one shared key and IV, then the same
 * calls are repeated with byte vectors and with arguments that must be refused. Decryption hands
 * back the padding too, so the caller has to know or trim the real length.
 */
#include "monetization/EncryptionUtility.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/facilities/ArgumentError.h"
#include "platform/facilities/Base64.h"
#include "platform/facilities/FacilityError.h"

namespace gb {
namespace {

// Key and IV are 16 bytes each; the IV copies the shape that GenerateIV returns, 8 + 1 + 4 + 1 + 2
// characters.
const std::string kKey = "0123456789abcdef";
const std::string kIV = "a1b2c3d4-e5f6-78";

TEST(EncryptionUtilityTest, GeneratedIVsAreGuidPrefixes) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    std::string iv = EncryptionUtility::GenerateIV();
    EXPECT_TRUE(std::regex_match(iv, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{2}"))) << iv;
    seen.insert(iv);
  }
  EXPECT_EQ(seen.size(), 50u);
}

TEST(EncryptionUtilityTest, CipherTextIsWholeZeroPaddedBlocks) {
  struct Case {
    std::string text;
    std::size_t base64Length;
  };
  const Case cases[] = {
      {"500", 24},                 // one block
      {"{\"itemNames\":[]}", 24},  // exactly 16 bytes: no extra block
      {"0123456789abcdefX", 44},   // 17 bytes: two blocks
  };
  for (const Case& c : cases) {
    // Padding fills the last block and Base64 turns each started group of 3 bytes into 4
    // characters: "500" grows from 3 to 16 bytes, giving 6 groups or 24 characters, while 17 bytes
    // grow to 32, giving 11 groups or 44.
    std::string cipher = EncryptionUtility::AESEncrypt(c.text, kKey, kIV);
    EXPECT_EQ(cipher.size(), c.base64Length) << c.text;
    std::string plain = EncryptionUtility::AESDecrypt(cipher, kKey, kIV);
    ASSERT_EQ(plain.size() % 16, 0u);
    EXPECT_EQ(plain.substr(0, c.text.size()), c.text);
    // The zero bytes stay in the result: "500" comes back followed by 13 of them.
    EXPECT_EQ(plain.substr(c.text.size()), std::string(plain.size() - c.text.size(), '\0'));
  }
}

TEST(EncryptionUtilityTest, TextAndByteFormsAgree) {
  const std::vector<std::uint8_t> key(kKey.begin(), kKey.end());
  const std::vector<std::uint8_t> iv(kIV.begin(), kIV.end());
  std::string fromText = EncryptionUtility::AESEncrypt("Grüße", kKey, kIV);
  EXPECT_EQ(EncryptionUtility::AESEncrypt("Grüße", key, iv), fromText);
  // In UTF-8 "ü" and "ß" take two bytes each, so the word is 7 bytes long and the cut drops 9
  // bytes of padding.
  EXPECT_EQ(EncryptionUtility::AESDecrypt(fromText, key, iv).substr(0, 7), "Grüße");
  // The IV changes the cipher text.
  EXPECT_NE(EncryptionUtility::AESEncrypt("Grüße", kKey, "ffffffff-ffff-ff"), fromText);
}

TEST(EncryptionUtilityTest, EmptyArgumentsAreNamed) {
  struct Case {
    std::function<void()> call;
    std::string param;
  };
  const Case cases[] = {
      {[] { EncryptionUtility::AESEncrypt("", kKey, kIV); }, "plainText"},
      {[] { EncryptionUtility::AESEncrypt("1", "", kIV); }, "Key"},
      {[] { EncryptionUtility::AESEncrypt("1", kKey, ""); }, "IV"},
      {[] { EncryptionUtility::AESDecrypt("", kKey, kIV); }, "cipherText"},
      {[] { EncryptionUtility::AESDecrypt("AAAA", "", kIV); }, "Key"},
      {[] { EncryptionUtility::AESDecrypt("AAAA", kKey, ""); }, "IV"},
  };
  // "AAAA" decodes to 3 bytes, less than a block, so the decrypt rows pass only if an empty key or
  // IV is reported ahead of the bad length.
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no error for " << c.param;
    } catch (const ArgumentError& e) {
      EXPECT_EQ(e.paramName(), c.param);
    }
  }
}

TEST(EncryptionUtilityTest, WrongSizesAndDamagedCipherTextAreRefused) {
  EXPECT_THROW(EncryptionUtility::AESEncrypt("1", "short", kIV), FacilityError);
  EXPECT_THROW(EncryptionUtility::AESEncrypt("1", kKey, "short"), FacilityError);
  EXPECT_THROW(EncryptionUtility::AESDecrypt("not base64!", kKey, kIV), FacilityError);
  // This is valid Base64, but its 5 bytes are not a whole number of 16-byte blocks.
  EXPECT_THROW(EncryptionUtility::AESDecrypt(Base64::Encode(std::string_view("12345")), kKey, kIV), FacilityError);
}

TEST(EncryptionUtilityTest, MD5OfTextAndBytes) {
  EXPECT_EQ(EncryptionUtility::MD5Encrypt("abc"), "900150983cd24fb0d6963f7d28e17f72");
  const std::vector<std::uint8_t> bytes{'a', 'b', 'c'};
  EXPECT_EQ(EncryptionUtility::MD5Encrypt(bytes), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
}  // namespace gb
