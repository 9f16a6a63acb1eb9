/*
 * Checks the JSON text form used for records: Write produces it without white space, and Parse
 * reads it back or returns an empty optional instead of throwing. Parse has to ignore NULs at the
 * end, because the AES text form leaves its zero padding in place. The last test runs that whole
 * path: write, encrypt, decrypt, parse.
 */
#include "platform/facilities/CompactJson.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/facilities/Aes.h"

namespace gb {
namespace {

TEST(CompactJsonTest, WritesWithoutWhitespace) {
  EXPECT_EQ(CompactJson::Write({{"itemNames", nlohmann::json::array()}}), "{\"itemNames\":[]}");
  EXPECT_EQ(CompactJson::Write({{"itemNames", {"sword", "hat \"red\""}}}),
            "{\"itemNames\":[\"sword\",\"hat \\\"red\\\"\"]}");
  EXPECT_EQ(CompactJson::Write({{"itemNames", {"héros"}}}), "{\"itemNames\":[\"héros\"]}");
}

TEST(CompactJsonTest, ParsesRecordsWithTrailingNulsAndRefusesInvalidText) {
  const nlohmann::json record = {{"itemNames", {"a", "b"}}};
  const std::string text = CompactJson::Write(record);
  struct Case {
    std::string text;
    // nullopt stands for refused text, which differs from the empty object that "{}" gives.
    std::optional<nlohmann::json> expected;
  };
  // Fifteen NULs are the most that padding to 16 bytes can add. NULs alone count as no record.
  const Case cases[] = {
      {text, record},
      {text + std::string(15, '\0'), record},
      {" " + text + " \n", record},
      {"{}", nlohmann::json::object()},
      {"", std::nullopt},
      {std::string(4, '\0'), std::nullopt},
      {"{\"itemNames\":[", std::nullopt},
      {text + std::string("\0x", 2), std::nullopt},  // a NUL that is not trailing
      {text + "}", std::nullopt},
      {"not json", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CompactJson::Parse(c.text), c.expected);
  }
}

TEST(CompactJsonTest, ReadsARecordBackFromZeroPaddedDecryption) {
  const nlohmann::json record = {{"itemNames", {"bomb_fire", "head_cat", "char_2"}}};
  const std::string key = "0123456789abcdef0123456789abcdef";
  const std::string iv = "0f1e2d3c-4b5a-69";
  const std::string decrypted =
      Aes::DecryptText(Aes::EncryptText(CompactJson::Write(record), key, iv), key, iv);
  // Makes sure the test meets padding at all: the record is 47 bytes long, so one NUL fills it up
  // to 48. A record of exactly 48 bytes would have none.
  ASSERT_EQ(decrypted.back(), '\0');
  const auto parsed = CompactJson::Parse(decrypted);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, record);
}

}  // namespace
}  // namespace gb
