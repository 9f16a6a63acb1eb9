/*
 * Pins down the text helpers of the interface: number grouping and rounding, colour strings, and
 * rich text markup. The tests are mostly tables of input and exact expected output, so a change in
 * formatting shows up as a changed string. The markup tests look at the parsed runs for style and
 * at the stripped text for what the player sees.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include <cstdint>
#include <limits>

#include "platform/ui/ColorUtility.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/RichText.h"

namespace gb {
namespace {

// The minus sign must not count as a digit, so -100 gets no comma. The smallest 64-bit value is
// included because its magnitude does not fit the same signed type.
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
      {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberFormat::N0(c.value), c.expected) << c.value;
}

// 2.5 gives 3, where rounding halves to even would give 2. A small negative such as -0.4 becomes
// "0" without a minus sign.
TEST(NumberFormatTest, FloatsRoundToTheNearestWholeNumberHalvesAwayFromZero) {
  struct Case {
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {0.4, "0"},     {0.5, "1"},      {2.5, "3"},         {-2.5, "-3"},        {1499.6, "1,500"},
      {-0.4, "0"},    {59.99, "60"},   {1e9, "1,000,000,000"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberFormat::N0(c.value), c.expected) << c.value;
}

TEST(NumberFormatTest, DecimalsAreKeptAndPadded) {
  EXPECT_EQ(NumberFormat::N(1234.5, 2), "1,234.50");
  // The double nearest 1.005 lies slightly below it, so rounding the exact binary value would give
  // 1.00. The expected 1.01 follows the decimal as written.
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
  // 1e307 has 308 digits before the point, so with the point and two decimals the text takes 311
  // characters plus the terminator.
  char exact[400];
  std::snprintf(exact, sizeof exact, "%.2f", 1e307);
  std::string ungrouped = huge;
  std::erase(ungrouped, ',');
  EXPECT_EQ(ungrouped, exact);
  EXPECT_EQ(huge.find_first_not_of("0123456789,."), std::string::npos) << huge;
}

// Hex colours take 3, 6 or 8 digits after the hash, and names ignore case. The 80 in "#00FF0080"
// is 128, giving an alpha of 128/255, and "green" is the half-bright HTML green and not full
// green.
TEST(ColorUtilityTest, ParsesHexAndNames) {
  EXPECT_EQ(ColorUtility::ParseHtmlString("#ff0000"), Vec4(1, 0, 0, 1));
  EXPECT_EQ(ColorUtility::ParseHtmlString("#00FF0080"), Vec4(0, 1, 0, 128 / 255.0f));
  EXPECT_EQ(ColorUtility::ParseHtmlString("#fff"), Vec4(1, 1, 1, 1));
  EXPECT_EQ(ColorUtility::ParseHtmlString("green"), Vec4(0, 128 / 255.0f, 0, 1));
  EXPECT_EQ(ColorUtility::ParseHtmlString("Yellow"), Vec4(1, 1, 0, 1));
  for (const char* bad : {"", "#", "#12", "#gggggg", "#1234567", "chartreuse", "ff0000"}) {
    EXPECT_FALSE(ColorUtility::ParseHtmlString(bad).has_value()) << bad;
  }
  // 0.5 times 255 is 127.5, which rounds to 128, or 80 in hex. Alpha is written only when asked
  // for: 0.2 gives 51, or 33 in hex.
  EXPECT_EQ(ColorUtility::ToHtmlString({1, 0.5f, 0, 1}), "#FF8000");
  EXPECT_EQ(ColorUtility::ToHtmlString({0, 0, 0, 0.2f}, true), "#00000033");
}

const Vec4 kWhite{1, 1, 1, 1};
const Vec4 kGreen{0, 128 / 255.0f, 0, 1};
const Vec4 kRed{1, 0, 0, 1};

TEST(RichTextTest, ColourTagsSplitTheTextIntoColouredRuns) {
  // White and 14 are the base style, used for text outside tags. The space after the closing tag
  // belongs to the second run.
  auto runs = RichText::Parse("<color=green>ONLINE :</color> 12", kWhite, 14);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "ONLINE :");
  EXPECT_EQ(runs[0].color, kGreen);
  EXPECT_EQ(runs[1].text, " 12");
  EXPECT_EQ(runs[1].color, kWhite);
}

TEST(RichTextTest, NestedTagsRestoreTheOuterStyle) {
  // Each closing tag brings back the style in force before its opening tag: after the size tag
  // ends, "d" is 14 again but still red. Bold and size open together around "c" and give one run,
  // not two.
  auto runs = RichText::Parse("a<color=#ff0000>b<size=20><b>c</b></size>d</color>e", kWhite, 14);
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0], (TextRun{"a", kWhite, 14}));
  EXPECT_EQ(runs[1], (TextRun{"b", kRed, 14}));
  EXPECT_EQ(runs[2], (TextRun{"c", kRed, 20, true}));
  EXPECT_EQ(runs[3], (TextRun{"d", kRed, 14}));
  EXPECT_EQ(runs[4], (TextRun{"e", kWhite, 14}));
}

// Tags take effect only as matched, valid pairs. Anything else is shown literally, so a typing
// mistake is visible and no text is lost.
TEST(RichTextTest, MalformedMarkupStaysVisibleAsWritten) {
  struct Case {
    const char* text;
    const char* visible;
  };
  const Case cases[] = {
      {"<color=red>open", "<color=red>open"},                  // never closed
      {"stray</color>", "stray</color>"},                      // closing without opening
      {"<color=nope>x</color>", "<color=nope>x</color>"},      // unknown colour
      {"<u>x</u>", "<u>x</u>"},                                // unknown tag
      {"<b>x</i>", "<b>x</i>"},                                // crossed tags
      {"a < b > c", "a < b > c"},                              // plain angle brackets
      {"<color=red>a</color></color>", "a</color>"},           // one extra closing tag
      {"<size=0>x</size>", "<size=0>x</size>"},                // size must be positive
      {"<color=\"#00ff00\">q</color>", "q"},                   // quoted value
  };
  for (const Case& c : cases) EXPECT_EQ(RichText::StripMarkup(c.text), c.visible) << c.text;
  // An unclosed tag must not colour what follows it either, so everything comes back as one run in
  // the base colour.
  auto runs = RichText::Parse("<color=red>open", kWhite, 14);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].color, kWhite);
}

TEST(RichTextTest, EmptyAndMarkupOnlyTextGiveNoRuns) {
  EXPECT_TRUE(RichText::Parse("", kWhite, 14).empty());
  EXPECT_TRUE(RichText::Parse("<color=red></color>", kWhite, 14).empty());
}

}  // namespace
}  // namespace gb
