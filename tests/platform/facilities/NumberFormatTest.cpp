/*
 * Checks how NumberFormat turns numbers into text: digits grouped by commas, a fixed count of
 * decimals, and rounding with halves going away from zero. N0 is run on integers and doubles
 * through tables of value and expected text, N with an explicit number of decimals. The last test
 * compares a very large value with printf.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "platform/facilities/NumberFormat.h"

namespace gb {
namespace {

TEST(NumberFormatTest, WholeNumbersGroupDigitsByThree) {
  struct Case {
    std::int64_t value;
    const char* expected;
  };
  const Case cases[] = {
      {0, "0"},           {7, "7"},
      {999, "999"},       {1000, "1,000"},
      {1500, "1,500"},    {-1500, "-1,500"},
      {123456, "123,456"}, {1234567, "1,234,567"},
      {-100, "-100"},
      {std::numeric_limits<std::int32_t>::max(), "2,147,483,647"},
      {std::numeric_limits<std::int32_t>::min(), "-2,147,483,648"},
      {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberFormat::N0(c.value), c.expected) << c.value;
}

TEST(NumberFormatTest, FloatsRoundToTheNearestWholeNumberHalvesAwayFromZero) {
  struct Case {
    double value;
    const char* expected;
  };
  // Exact halves leave zero, so 2.5 gives 3 and -2.5 gives -3. A negative value that rounds to
  // zero loses its sign: -0.4 gives "0".
  const Case cases[] = {
      {0.4, "0"},     {0.5, "1"},      {2.5, "3"},         {-2.5, "-3"},        {1499.6, "1,500"},
      {-0.4, "0"},    {59.99, "60"},   {1e9, "1,000,000,000"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberFormat::N0(c.value), c.expected) << c.value;
}

TEST(NumberFormatTest, DecimalsAreKeptAndPadded) {
  EXPECT_EQ(NumberFormat::N(1234.5, 2), "1,234.50");
  // The double nearest 1.005 lies slightly below it, so rounding its exact binary value would give
  // 1.00. The expected 1.01 follows the short decimal form instead.
  EXPECT_EQ(NumberFormat::N(1.005, 2), "1.01");
  EXPECT_EQ(NumberFormat::N(-0.125, 1), "-0.1");
  EXPECT_EQ(NumberFormat::N(0.001, 2), "0.00");
  EXPECT_EQ(NumberFormat::N(std::numeric_limits<double>::quiet_NaN(), 0), "NaN");
  EXPECT_EQ(NumberFormat::N(-std::numeric_limits<double>::infinity(), 0), "-Infinity");
}

TEST(NumberFormatTest, HugeFiniteValuesKeepTheirDigits) {
  EXPECT_EQ(NumberFormat::N(1e20, 0), "100,000,000,000,000,000,000");
  // Every digit of the double nearest 10^307, as printf writes them, grouped.
  std::string huge = NumberFormat::N(1e307, 2);
  // 1e307 has 308 digits before the point, so with ".00" and the terminator it needs 312 chars.
  char exact[400];
  std::snprintf(exact, sizeof exact, "%.2f", 1e307);
  std::string ungrouped = huge;
  std::erase(ungrouped, ',');
  EXPECT_EQ(ungrouped, exact);
  EXPECT_EQ(huge.find_first_not_of("0123456789,."), std::string::npos) << huge;
}

}  // namespace
}  // namespace gb
