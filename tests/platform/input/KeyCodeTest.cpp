/*
 * Checks the mapping between key names and KeyCode values in both directions, including names that
 * must be rejected.
 */
#include <gtest/gtest.h>

#include "platform/input/KeyCode.h"

namespace gb {
namespace {

TEST(KeyCodeTest, ParsesContentNamesIgnoringCase) {
  struct Case {
    const char* name;
    std::optional<KeyCode> expected;
  };
  // Matching ignores case but nothing else: a trailing space fails. "None" is refused too,
  // although KeyCodeName returns it for KeyCode::None.
  const Case cases[] = {
      {"Space", KeyCode::Space},           {"A", KeyCode::A},
      {"a", KeyCode::A},                   {"LeftArrow", KeyCode::LeftArrow},
      {"leftcontrol", KeyCode::LeftControl}, {"Alpha1", KeyCode::Alpha1},
      {"F12", KeyCode::F12},               {"Mouse0", KeyCode::Mouse0},
      {"Mouse2", KeyCode::Mouse2},         {"Return", KeyCode::Return},
      {"Foo", std::nullopt},               {"", std::nullopt},
      {"None", std::nullopt},              {"Space ", std::nullopt},
      {"Mouse3", std::nullopt},            {"F13", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseKeyCode(c.name), c.expected) << c.name;
  }
}

TEST(KeyCodeTest, EveryKeyHasADistinctNameThatParsesBack) {
  // Starts at 1 to leave out None, which does not parse back. If two codes shared a name, the
  // parse could return just one of them, and the other would fail here.
  for (int i = 1; i < kKeyCodeCount; ++i) {
    auto code = static_cast<KeyCode>(i);
    std::string_view name = KeyCodeName(code);
    EXPECT_NE(name, "None") << i;
    EXPECT_EQ(ParseKeyCode(name), code) << name;
  }
  EXPECT_EQ(KeyCodeName(KeyCode::None), "None");
  EXPECT_EQ(KeyCodeName(KeyCode::RightArrow), "RightArrow");
}

}  // namespace
}  // namespace gb
