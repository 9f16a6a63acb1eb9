/*
 * Checks random bytes and the identifiers written from them. Random output has no fixed expected
 * value, so these tests look at size, variety and text form, and one fixed byte array pins the
 * byte order of the text.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "platform/facilities/Guid.h"
#include "platform/facilities/SecureRandom.h"

namespace gb {
namespace {

TEST(SecureRandomTest, DrawsTheRequestedNumberOfFreshBytes) {
  EXPECT_TRUE(SecureRandom::Draw(0).empty());
  const auto a = SecureRandom::Draw(32);
  const auto b = SecureRandom::Draw(32);
  ASSERT_EQ(a.size(), 32u);
  // Two independent 32-byte draws match with a chance of 1 in 2^256, so equality means the bytes
  // are not fresh.
  EXPECT_NE(a, b);
  EXPECT_NE(a, std::vector<std::uint8_t>(32, 0));
}

TEST(SecureRandomTest, NonZeroDrawNeverYieldsZeroAndStillVaries) {
  // 4096 uniform bytes hold a zero with near certainty, so this catches a draw that
  // does not replace them.
  const auto bytes = SecureRandom::DrawNonZero(4096);
  ASSERT_EQ(bytes.size(), 4096u);
  std::set<std::uint8_t> seen;
  for (std::uint8_t b : bytes) {
    ASSERT_NE(b, 0);
    seen.insert(b);
  }
  EXPECT_GT(seen.size(), 200u);
}

TEST(GuidTest, TextIsLowerCaseVersion4InGroupsOf8_4_4_4_12) {
  const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  for (int i = 0; i < 100; ++i) {
    const std::string text = Guid::NewGuid().ToString();
    ASSERT_TRUE(std::regex_match(text, form)) << text;
  }
}

TEST(GuidTest, TextFollowsByteOrder) {
  std::array<std::uint8_t, 16> bytes{};
  // Multiplying by 17 repeats the hex digit, 1 to 0x11 and 15 to 0xff, so a swapped byte shows in
  // the text.
  for (int i = 0; i < 16; ++i) bytes[i] = static_cast<std::uint8_t>(i * 17);
  EXPECT_EQ(Guid(bytes).ToString(), "00112233-4455-6677-8899-aabbccddeeff");
}

TEST(GuidTest, NewGuidsDoNotRepeat) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) seen.insert(Guid::NewGuid().ToString());
  EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
}  // namespace gb
