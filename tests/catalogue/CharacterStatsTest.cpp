/*
 * Pins down the arithmetic and byte format of CharacterStats and the level curve of IntAttribute.
 * Stats are written as big-endian 32-bit integers and read back through a check that returns no
 * value for short or out-of-range payloads. The tests build payloads with SerializeMethod,
 * sometimes alter the bytes, and then pass them to DeserializeMethod. The level tests compare
 * Calculate with worked results, including its clamping and saturation.
 */
#include "catalogue/CharacterStats.h"

#include <gtest/gtest.h>

#include <climits>

#include "catalogue/IntAttribute.h"

namespace gb {
namespace {

TEST(CharacterStatsTest, AddsAndSubtractsPairwise) {
  CharacterStats a{1, 2, 3, 4, false};
  CharacterStats b{10, -20, 30, 0, false};
  EXPECT_EQ(a + b, (CharacterStats{11, -18, 33, 4, false}));
  EXPECT_EQ(a - b, (CharacterStats{-9, 22, -27, 4, false}));
  // Plain 32-bit arithmetic wraps instead of trapping.
  CharacterStats big{INT_MAX, INT_MIN, 0, 0, false};
  // Adding 1 to INT_MAX must give INT_MIN, and taking 1 from INT_MIN must give INT_MAX. Signed
  // overflow is undefined in C++, so the operators cannot rely on plain signed addition for this.
  CharacterStats one{1, 1, 0, 0, false};
  EXPECT_EQ((big + one).bombRange, INT_MIN);
  EXPECT_EQ((big - one).bombAmount, INT_MAX);
}

TEST(CharacterStatsTest, KickFlagCombinesByOperator) {
  struct Row {
    bool left, right, sum, difference;
  };
  // Addition acts as a logical or and subtraction as a logical and. Adding a set of stats and
  // subtracting it again therefore does not always restore the flag: true plus false minus false
  // gives false.
  const Row rows[] = {
      {false, false, false, false},
      {false, true, true, false},
      {true, false, true, false},  // the left flag alone does not survive a subtraction
      {true, true, true, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.left << " " << r.right);
    CharacterStats a;
    a.canKickBomb = r.left;
    CharacterStats b;
    b.canKickBomb = r.right;
    EXPECT_EQ((a + b).canKickBomb, r.sum);
    EXPECT_EQ((a - b).canKickBomb, r.difference);
  }
}

TEST(CharacterStatsTest, WritesTheTwentyFiveByteBigEndianForm) {
  auto bytes = CharacterStats::SerializeMethod({1, 2, 3, 4, true});
  // Five integers of four bytes each take up 20 bytes, the flag being written as the integer 1.
  // Five zero bytes follow and make up the 25.
  const std::vector<std::uint8_t> expected = {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 0, 0};
  EXPECT_EQ(bytes, expected);
  // -1 is stored in two's complement as four 0xFF bytes, and 0x01020304 shows the byte order, with
  // the highest byte first.
  auto negative = CharacterStats::SerializeMethod({-1, 0x01020304, 0, 0, false});
  EXPECT_EQ(std::vector<std::uint8_t>(negative.begin(), negative.begin() + 8),
            (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4}));
  // Byte 19 is the lowest byte of the fifth integer, the one that would be 1 if the flag were set.
  EXPECT_EQ(negative[19], 0);
}

TEST(CharacterStatsTest, ReadsBackWhatWasWritten) {
  // The three rows cover a mixed set, all zeros and all counts at 64, the largest value the
  // default limits accept.
  for (CharacterStats stats : {CharacterStats{7, 9, 3, 2, true}, CharacterStats{}, CharacterStats{64, 64, 64, 64, false}}) {
    auto back = CharacterStats::DeserializeMethod(CharacterStats::SerializeMethod(stats));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, stats);
  }
}

TEST(CharacterStatsTest, CountsNoCatalogueGivesAreAMalformedPayload) {
  // Each row breaks one limit in one field, either below 0 or above 64, so a missing check on any
  // single field shows. Writing does not check the range, which is why such payloads can be built
  // here.
  const CharacterStats refused[] = {
      {-1, 0, 0, 0, false}, {0, -7, 0, 0, false}, {0, 0, -1, 0, false}, {0, 0, 0, -2, false},
      {65, 0, 0, 0, false}, {0, 65, 0, 0, false}, {0, 0, 65, 0, false}, {0, 0, 0, 0x7FFFFFFF, true},
  };
  for (const CharacterStats& stats : refused)
    EXPECT_FALSE(CharacterStats::DeserializeMethod(CharacterStats::SerializeMethod(stats)).has_value())
        << stats.bombRange << " " << stats.bombAmount << " " << stats.heart << " " << stats.moveSpeed;
  // Limits can be tightened by the caller. A speed of 4 fails against a maximum of 3, and the same
  // bytes pass with the defaults.
  CharacterStatsLimits narrow;
  narrow.maxMoveSpeed = 3;
  auto bytes = CharacterStats::SerializeMethod({1, 1, 1, 4, false});
  EXPECT_FALSE(CharacterStats::DeserializeMethod(bytes, narrow).has_value());
  EXPECT_TRUE(CharacterStats::DeserializeMethod(bytes).has_value());
}

TEST(CharacterStatsTest, KickFlagIsTrueOnlyForAPositiveFifthInteger) {
  struct Row {
    std::uint8_t fifth[4];
    bool kick;
  };
  const Row rows[] = {
      {{0, 0, 0, 7}, true},
      {{0xFF, 0xFF, 0xFF, 0xFF}, false},  // -1
      {{0, 0, 0, 0}, false},
      {{0x80, 0, 0, 0}, false},  // INT_MIN
      {{0, 1, 0, 0}, true},
  };
  for (const Row& r : rows) {
    auto bytes = CharacterStats::SerializeMethod({});
    // The fifth integer starts at byte 16, after four integers of four bytes. The row {0, 1, 0, 0}
    // is 65536, so a reader that looked at the last byte alone would wrongly give false.
    std::copy(std::begin(r.fifth), std::end(r.fifth), bytes.begin() + 16);
    auto read = CharacterStats::DeserializeMethod(bytes);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->canKickBomb, r.kick) << int(r.fifth[0]) << " " << int(r.fifth[3]);
  }
}

TEST(CharacterStatsTest, ShortPayloadsAreRefusedAndTrailingBytesIgnored) {
  auto bytes = CharacterStats::SerializeMethod({5, 6, 7, 8, true});
  // 16 bytes hold the four counts but no flag, and 19 stop one byte short of it. 20 is the
  // smallest accepted size, so the five padding bytes are optional.
  for (std::size_t size : {0u, 1u, 16u, 19u}) {
    // An exact-size heap copy, so reading past its end would trip the address sanitizer.
    std::vector<std::uint8_t> shortPayload(bytes.begin(), bytes.begin() + static_cast<long>(size));
    EXPECT_FALSE(CharacterStats::DeserializeMethod(shortPayload).has_value()) << size;
  }
  std::vector<std::uint8_t> exact(bytes.begin(), bytes.begin() + 20);
  ASSERT_TRUE(CharacterStats::DeserializeMethod(exact).has_value());
  EXPECT_EQ(*CharacterStats::DeserializeMethod(exact), (CharacterStats{5, 6, 7, 8, true}));
  // Byte 20 is the first one after the integers. Changing it and adding a further byte must leave
  // the result as it was.
  bytes[20] = 0xAB;
  bytes.push_back(0xCD);
  EXPECT_EQ(*CharacterStats::DeserializeMethod(bytes), (CharacterStats{5, 6, 7, 8, true}));
}

struct CalculateCase {
  std::int32_t minValue, maxValue;
  float growth;
  std::int32_t level, maxLevel, expected;
};

TEST(IntAttributeTest, Calculate) {
  // The expected value is minValue plus the ceiling of (maxValue - minValue) * ((level - 1) /
  // (maxLevel - 1)) ^ growth, with the level first clamped to 1..maxLevel. A single level would
  // divide by zero, so it has its own rows. With growth 0 the power is 1 even at the first level,
  // because 0 ^ 0 counts as 1.
  const CalculateCase cases[] = {
      {10, 20, 1, 5, 10, 15},    // 4/9 of 10 is 4.44, ceiling 5
      {10, 20, 1, 1, 10, 10},    // first level
      {10, 20, 1, 10, 10, 20},   // top level
      {10, 20, 1, 50, 10, 20},   // beyond the top counts as the top
      {10, 20, 1, -4, 10, 10},   // below 1 counts as 1
      {10, 20, 2, 4, 7, 13},     // (3/6)^2 = 0.25 of 10 is 2.5, ceiling 3
      {0, 100, 0.5f, 2, 5, 50},  // sqrt(1/4) = 0.5
      {10, 20, 1, 3, 1, 10},     // a single level: minValue
      {10, 20, 1, 3, 0, 10},
      {10, 20, -1, 1, 1, 10},    // negative growth with a single level: still minValue
      {10, 20, 0, 1, 1, 20},     // growth 0: maxValue at every level
      {10, 20, 0, 1, 10, 20},
      {10, 20, 0, 7, 10, 20},
      {20, 10, 1, 5, 10, 16},    // falling values: ceiling of -4.44 is -4
  };
  for (const auto& c : cases) {
    IntAttribute a{c.minValue, c.maxValue, c.growth};
    EXPECT_EQ(a.Calculate(c.level, c.maxLevel), c.expected)
        << c.minValue << ".." << c.maxValue << " growth " << c.growth << " level " << c.level << "/" << c.maxLevel;
  }
}

TEST(IntAttributeTest, ExtremeValuesSaturateInsteadOfOverflowing) {
  // The span from INT_MIN to INT_MAX is 2^32 - 1, which does not fit in 32 bits, so the difference
  // has to be taken in a wider type. Both ends must still come out exactly.
  IntAttribute wide{INT_MIN, INT_MAX, 1};
  EXPECT_EQ(wide.Calculate(10, 10), INT_MAX);
  EXPECT_EQ(wide.Calculate(1, 10), INT_MIN);
  IntAttribute inverse{0, 10, -1};  // 0 ^ -1 is infinite at the first level
  EXPECT_EQ(inverse.Calculate(1, 10), INT_MAX);
}

}  // namespace
}  // namespace gb
