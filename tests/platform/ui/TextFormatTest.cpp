/*
 * Checks the two text helpers behind coloured labels: conversion between colour strings and float
 * colours, and the parser that turns markup into runs with a colour, size and bold flag. Parsing
 * starts from a default colour and size, tags override these for the text they enclose, and markup
 * that does not parse is kept as literal text.
 */
#include <gtest/gtest.h>

#include "platform/ui/ColorUtility.h"
#include "platform/ui/RichText.h"

namespace gb {
namespace {

TEST(ColorUtilityTest, ParsesHexAndNames) {
  EXPECT_EQ(ColorUtility::ParseHtmlString("#ff0000"), Vec4(1, 0, 0, 1));
  // The last pair of digits is alpha: 0x80 is 128, so 128 / 255.
  EXPECT_EQ(ColorUtility::ParseHtmlString("#00FF0080"), Vec4(0, 1, 0, 128 / 255.0f));
  EXPECT_EQ(ColorUtility::ParseHtmlString("#fff"), Vec4(1, 1, 1, 1));
  // The named green is the half-bright 128, not the full 255; the next line shows that names
  // ignore case.
  EXPECT_EQ(ColorUtility::ParseHtmlString("green"), Vec4(0, 128 / 255.0f, 0, 1));
  EXPECT_EQ(ColorUtility::ParseHtmlString("Yellow"), Vec4(1, 1, 0, 1));
  // These fail on length, on a digit outside hex, on an unknown name or on a missing "#".
  for (const char* bad : {"", "#", "#12", "#gggggg", "#1234567", "chartreuse", "ff0000"}) {
    EXPECT_FALSE(ColorUtility::ParseHtmlString(bad).has_value()) << bad;
  }
  // 0.5 * 255 = 127.5 rounds up to 128, which is 80 in hex. Alpha is written only on request; 0.2
  // * 255 = 51 gives 33.
  EXPECT_EQ(ColorUtility::ToHtmlString({1, 0.5f, 0, 1}), "#FF8000");
  EXPECT_EQ(ColorUtility::ToHtmlString({0, 0, 0, 0.2f}, true), "#00000033");
}

const Vec4 kWhite{1, 1, 1, 1};
const Vec4 kGreen{0, 128 / 255.0f, 0, 1};
const Vec4 kRed{1, 0, 0, 1};

TEST(RichTextTest, ColourTagsSplitTheTextIntoColouredRuns) {
  auto runs = RichText::Parse("<color=green>ONLINE :</color> 12", kWhite, 14);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "ONLINE :");
  EXPECT_EQ(runs[0].color, kGreen);
  // The space after the closing tag belongs to the text and is kept.
  EXPECT_EQ(runs[1].text, " 12");
  EXPECT_EQ(runs[1].color, kWhite);
}

TEST(RichTextTest, NestedTagsRestoreTheOuterStyle) {
  auto runs = RichText::Parse("a<color=#ff0000>b<size=20><b>c</b></size>d</color>e", kWhite, 14);
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0], (TextRun{"a", kWhite, 14}));
  EXPECT_EQ(runs[1], (TextRun{"b", kRed, 14}));
  // The innermost run combines all three open tags. Closing size and bold brings back 14 and
  // normal weight but leaves the red, which is still open.
  EXPECT_EQ(runs[2], (TextRun{"c", kRed, 20, true}));
  EXPECT_EQ(runs[3], (TextRun{"d", kRed, 14}));
  EXPECT_EQ(runs[4], (TextRun{"e", kWhite, 14}));
}

TEST(RichTextTest, MalformedMarkupStaysVisibleAsWritten) {
  struct Case {
    const char* text;
    const char* visible;
  };
  // In the extra-closing case the first closing tag pairs up and vanishes, and only the second
  // stays as text.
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
  // An unclosed tag must not colour the text either: the whole string is one run in the default
  // colour.
  auto runs = RichText::Parse("<color=red>open", kWhite, 14);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].color, kWhite);
}

TEST(RichTextTest, EmptyAndMarkupOnlyTextGiveNoRuns) {
  EXPECT_TRUE(RichText::Parse("", kWhite, 14).empty());
  // A valid pair around nothing yields no run, rather than one with empty text.
  EXPECT_TRUE(RichText::Parse("<color=red></color>", kWhite, 14).empty());
}

}  // namespace
}  // namespace gb
