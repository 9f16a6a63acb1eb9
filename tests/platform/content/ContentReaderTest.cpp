/*
 * Checks how ContentReader turns JSON fields into typed values and how its ContentErrors point at
 * the file, entry and field at fault. MessageOf turns a failing read into its message text, which
 * the error tests then search for the expected words.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "platform/content/ContentReader.h"

namespace gb {
namespace {

using nlohmann::json;

// Catches ContentError alone, so another exception type still fails the test. A read that succeeds
// yields "no error", which matches none of the expected texts.
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ContentError& e) {
    return e.what();
  }
  return "no error";
}

TEST(ContentReaderTest, ReadsTypedFieldsWithFallbacks) {
  json j = json::parse(R"({"name":"coin","start":500,"rate":0.5,"on":true,"tags":["a","b"],
                           "parts":[{"name":"p1"},{"x":1}],"inner":{"v":3}})");
  ContentReader r(j, "currencies.json", "coin");
  EXPECT_EQ(r.String("name"), "coin");
  EXPECT_EQ(r.Int("start"), 500);
  EXPECT_FLOAT_EQ(r.Float("rate"), 0.5f);
  // A JSON integer is accepted where a float is asked for.
  EXPECT_FLOAT_EQ(r.Float("start"), 500.0f);
  EXPECT_TRUE(r.Bool("on", false));
  EXPECT_EQ(r.Int("absent", 7), 7);
  EXPECT_EQ(r.String("absent", "x"), "x");
  EXPECT_EQ(r.Strings("tags"), (std::vector<std::string>{"a", "b"}));
  auto parts = r.Objects("parts");
  ASSERT_EQ(parts.size(), 2u);
  // A nested object with a name is known by that name; one without is known by its parent's entry,
  // the field and its index.
  EXPECT_EQ(parts[0].entry(), "p1");
  EXPECT_EQ(parts[1].entry(), "coin.parts[1]");
  EXPECT_EQ(r.Object("inner").Int("v"), 3);
}

TEST(ContentReaderTest, ErrorsNameFileEntryAndField) {
  // The value of "huge" is the largest unsigned 64-bit number and would turn into -1 if made
  // signed before the range check; "big" fits 64 bits but not 32.
  json j = json::parse(R"({"start":"many","big":9999999999,"huge":18446744073709551615,"tags":[1]})");
  ContentReader r(j, "currencies.json", "coin");
  struct Case {
    std::function<void()> read;
    std::string expected;
  };
  std::vector<Case> cases = {
      {[&] { r.String("name"); }, "currencies.json: entry \"coin\": field \"name\" is missing"},
      {[&] { r.Int("start"); }, "currencies.json: entry \"coin\": field \"start\" must be an integer"},
      {[&] { r.Int("big"); }, "field \"big\" is out of the 32-bit range"},
      {[&] { r.Int("huge"); }, "field \"huge\" is out of the 32-bit range"},
      {[&] { r.Strings("tags"); }, "field \"tags\" must be an array of strings"},
      {[&] { r.Bool("start", false); }, "field \"start\" must be true or false"},
  };
  for (const auto& c : cases) EXPECT_NE(MessageOf(c.read).find(c.expected), std::string::npos) << MessageOf(c.read);
}

TEST(ContentReaderTest, FilesThatDoNotParseOrOpenAreRefusedByName) {
  // The process id keeps test runs that overlap out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("gb-content-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto bad = dir / "broken.json";
  // The temporary stream closes at the end of this statement, so the text is on disk before it is
  // read.
  std::ofstream(bad) << "{ \"name\": ";
  EXPECT_NE(MessageOf([&] { ReadContentFile(bad); }).find("broken.json: is not valid JSON"), std::string::npos);
  EXPECT_NE(MessageOf([&] { ReadContentFile(dir / "none.json"); }).find("none.json: cannot be opened"),
            std::string::npos);
  // The checks above do not return on failure, so the folder is removed either way.
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gb
