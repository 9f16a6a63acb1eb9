/*
 * Pins the exact results of the id hash and the MD5 text, and the rules for random ids. The hash
 * values are fixed numbers, so an implementation that merely hashes consistently but differently
 * fails. The remaining tests compare calls with each other to check how text is split into units,
 * where hashing stops and which masks are refused.
 */
#include "monetization/MonetizationUtils.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "monetization/InGameProductData.h"

namespace gb {
namespace {

TEST(MonetizationUtilsTest, HashIdsOfKnownIds) {
  EXPECT_EQ(MonetizationUtils::MakeHashId("abc"), 1099313834);
  // Empty text is valid input and has a non-zero hash.
  EXPECT_EQ(MonetizationUtils::MakeHashId(""), 371857150);
  EXPECT_EQ(MonetizationUtils::MakeHashId(u"abc"), 1099313834);
}

TEST(MonetizationUtilsTest, HashIdWalksUtf16CodeUnits) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  // Some literals are split because a hex escape takes every hex digit that follows it: written
  // together, \xAC5 or \xFFb would be read as one escape.
  const Case cases[] = {
      {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},           // two-byte sequences
      {"\xE2\x82\xAC" "5", u"\u20AC" "5"},               // three-byte sequence
      {"x\xF0\x9F\x98\x80y", u"x\xD83D\xDE00y"},         // a surrogate pair counts as two units
      {"a\xFF" "b", u"a\uFFFD" "b"},                     // a malformed byte reads as U+FFFD
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MonetizationUtils::MakeHashId(c.utf8), MonetizationUtils::MakeHashId(c.utf16)) << c.utf8;
  }
}

TEST(MonetizationUtilsTest, HashIdStopsAtAZeroUnitAndTellsPositionsApart) {
  // The explicit lengths keep the NUL and the text behind it in the string. The NUL sits at index
  // 2 here and at index 1 in the next line, so stopping is checked at an even and an odd position.
  EXPECT_EQ(MonetizationUtils::MakeHashId(std::string("ab\0cd", 5)), MonetizationUtils::MakeHashId("ab"));
  EXPECT_EQ(MonetizationUtils::MakeHashId(std::string("a\0cd", 4)), MonetizationUtils::MakeHashId("a"));
  EXPECT_NE(MonetizationUtils::MakeHashId("ab"), MonetizationUtils::MakeHashId("ba"));
  EXPECT_NE(MonetizationUtils::MakeHashId("a"), MonetizationUtils::MakeHashId("b"));
}

TEST(MonetizationUtilsTest, ProductHashIdIsTheHashOfItsId) {
  InGameProductData product;
  product.setName("abc");
  EXPECT_EQ(product.GetHashId(), 1099313834);
}

TEST(MonetizationUtilsTest, MD5IsLowerCaseHex) {
  EXPECT_EQ(MonetizationUtils::MakeMD5(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(MonetizationUtils::MakeMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(MonetizationUtilsTest, UniqueIdNeverUsesTheMaskLastCharacter) {
  std::string id = MonetizationUtils::MakeUniqueId(400, "0123456789X");
  ASSERT_EQ(id.size(), 400u);
  EXPECT_EQ(id.find('X'), std::string::npos);
  EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos);
  // Guards against a generator that repeats one character, which would satisfy the checks above.
  EXPECT_NE(id.find_first_not_of(id[0]), std::string::npos) << "all one character: " << id;
  // With two characters only the first can be chosen.
  EXPECT_EQ(MonetizationUtils::MakeUniqueId(16, "ab"), std::string(16, 'a'));
  EXPECT_EQ(MonetizationUtils::MakeUniqueId(0, "ab"), "");
}

TEST(MonetizationUtilsTest, UniqueIdRefusesAMaskItCannotUse) {
  EXPECT_THROW(MonetizationUtils::MakeUniqueId(4, "a"), std::invalid_argument);
  EXPECT_THROW(MonetizationUtils::MakeUniqueId(4, ""), std::invalid_argument);
  // The mask's last character takes two bytes in UTF-8, so choosing single bytes from it could
  // yield broken text.
  EXPECT_THROW(MonetizationUtils::MakeUniqueId(4, "ab\xC3\xA9"), std::invalid_argument);
}

}  // namespace
}  // namespace gb
