/*
 * Checks Base64 and MD5 against fixed known results, for text as well as raw bytes. Base64 is
 * tested in both directions and must refuse malformed text with a FacilityError instead of
 * decoding part of it. MD5 goes one way, so its two overloads are compared with the same digest.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/facilities/Base64.h"
#include "platform/facilities/FacilityError.h"
#include "platform/facilities/Md5.h"

namespace gb {
namespace {

TEST(Base64Test, EncodesAndDecodesStandardVectors) {
  // One byte left over after groups of three gives "==", two give "=", none gives no padding. The
  // NUL string states its length, as a plain literal would end at the first NUL.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},           {"f", "Zg=="},          {"fo", "Zm8="},       {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
      {"\xfb\xff", "+/8="}, {std::string("\0\0\0", 3), "AAAA"},
  };
  for (const auto& [plain, encoded] : cases) {
    SCOPED_TRACE(encoded);
    EXPECT_EQ(Base64::Encode(plain), encoded);
    const std::vector<std::uint8_t> decoded = Base64::Decode(encoded);
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), plain);
  }
}

TEST(Base64Test, RoundTripsEveryByteValue) {
  std::vector<std::uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
  // Divided by three these lengths leave 2, 0 and 1, so each padding form is used; the length 256
  // includes every byte value.
  for (std::size_t len : {254u, 255u, 256u}) {
    std::vector<std::uint8_t> part(all.begin(), all.begin() + len);
    EXPECT_EQ(Base64::Decode(Base64::Encode(part)), part) << len;
  }
}

TEST(Base64Test, RejectsInvalidText) {
  // Only the first text has a wrong length. The others are 4 or 8 characters long, so a length
  // check alone would let them through.
  const char* cases[] = {
      "Zm9",       // not a multiple of four
      "Zm9v!A==",  // character outside the alphabet
      "Zm 9",      // white space
      "Zg=a",      // padding before a digit
      "=Zg=",      // padding first
      "Z===",      // too much padding
      "Zg==Zm8=",  // padding inside the text
      "====",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    try {
      Base64::Decode(text);
      ADD_FAILURE() << "accepted";
    } catch (const FacilityError& e) {
      // The message must name the encoding, so that a caller several layers up can tell what was
      // malformed.
      EXPECT_NE(std::string(e.what()).find("Base64"), std::string::npos) << e.what();
    }
  }
}

TEST(Md5Test, GivesLowerCaseHexDigestsOfTextsAndBytes) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
      {"\xc3\xa9", "66ddcd97cfdeabb2f6fb8a999b4bc76f"},  // "é" in UTF-8
  };
  for (const auto& [text, digest] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Md5::HexDigest(text), digest);
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    // The byte overload must agree with the text one: the digest depends on the bytes alone, so
    // "é" is hashed as two.
    EXPECT_EQ(Md5::HexDigest(std::span<const std::uint8_t>(bytes)), digest);
  }
}

}  // namespace
}  // namespace gb
