#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace gb {

// The compact JSON form of a small record: no whitespace (object members in key order, as
// nlohmann::json keeps them).
class CompactJson {
 public:
  // Invalid UTF-8 in strings is written as U+FFFD rather than failing the write.
  static std::string Write(const nlohmann::json& value);
  // Parses one JSON value. Trailing NUL characters (left by zero-padded decryption) and
  // surrounding white space are ignored; any other text that is not exactly one JSON value,
  // including one with a NUL before its end, gives nullopt.
  static std::optional<nlohmann::json> Parse(std::string_view text);
};

}  // namespace gb
