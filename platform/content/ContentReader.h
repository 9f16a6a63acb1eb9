#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/content/ContentError.h"

namespace gb {

// Reads one JSON content file; fails with a ContentError naming the file.
nlohmann::json ReadContentFile(const std::filesystem::path& path);

// Typed access to the fields of one entry of a content file. Every failure is a
// ContentError naming the file, the entry and the field.
class ContentReader {
 public:
  ContentReader(const nlohmann::json& object, std::string file, std::string entry);

  const std::string& file() const { return _file; }
  const std::string& entry() const { return _entry; }
  const nlohmann::json& json() const { return _object; }
  bool Has(const std::string& field) const;

  std::string String(const std::string& field) const;
  std::string String(const std::string& field, const std::string& fallback) const;
  int Int(const std::string& field) const;
  int Int(const std::string& field, int fallback) const;
  // An integer of 0 or more; `fallback` when absent.
  int NonNegativeInt(const std::string& field, int fallback = 0) const;
  float Float(const std::string& field) const;
  float Float(const std::string& field, float fallback) const;
  bool Bool(const std::string& field, bool fallback) const;
  std::vector<std::string> Strings(const std::string& field) const;  // empty when absent
  // An array of objects (empty when absent); each element must be an object.
  std::vector<ContentReader> Objects(const std::string& field) const;
  // A nested object; `entry` of the result is "<entry>.<field>".
  ContentReader Object(const std::string& field) const;

  [[noreturn]] void Fail(const std::string& problem) const;

 private:
  const nlohmann::json& Field(const std::string& field) const;

  const nlohmann::json& _object;
  std::string _file;
  std::string _entry;
};

}  // namespace gb
