/*
 * Loads a JSON file and gives typed, checked access to one object in it. The typed getters rest on
 * Has, Field and Fail, so a null field counts as absent and a wrong type throws ContentError.
 * Objects and Object return readers on nested values. A reader holds only a reference to its JSON,
 * so the parsed document must outlive it and the readers made from it.
 */
#include "platform/content/ContentReader.h"

#include <cstdint>
#include <fstream>
#include <sstream>

namespace gb {

nlohmann::json ReadContentFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(path.string(), "", "cannot be opened");
  std::stringstream text;
  text << in.rdbuf();
  try {
    return nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::parse_error& e) {
    throw ContentError(path.string(), "", std::string("is not valid JSON: ") + e.what());
  }
}

ContentReader::ContentReader(const nlohmann::json& object, std::string file, std::string entry)
    : _object(object), _file(std::move(file)), _entry(std::move(entry)) {
  if (!_object.is_object()) Fail("must be a JSON object");
}

void ContentReader::Fail(const std::string& problem) const { throw ContentError(_file, _entry, problem); }

// contains is asked first because operator[] on a const object must not be given a missing key.
bool ContentReader::Has(const std::string& field) const { return _object.contains(field) && !_object[field].is_null(); }

const nlohmann::json& ContentReader::Field(const std::string& field) const {
  if (!Has(field)) Fail("field \"" + field + "\" is missing");
  return _object[field];
}

std::string ContentReader::String(const std::string& field) const {
  const auto& v = Field(field);
  if (!v.is_string()) Fail("field \"" + field + "\" must be a string");
  return v.get<std::string>();
}
std::string ContentReader::String(const std::string& field, const std::string& fallback) const {
  // The fallback covers an absent or null field; a present value of the wrong type still fails.
  return Has(field) ? String(field) : fallback;
}

int ContentReader::Int(const std::string& field) const {
  const auto& v = Field(field);
  // A number written as 2.0 is stored as a float and is refused.
  if (!v.is_number_integer()) Fail("field \"" + field + "\" must be an integer");
  // Large unsigned values are caught before the signed read, where they could wrap into range:
  // 18446744073709551615 would read as -1.
  if (v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(INT32_MAX))
    Fail("field \"" + field + "\" is out of the 32-bit range");
  auto n = v.get<long long>();
  if (n < INT32_MIN || n > INT32_MAX) Fail("field \"" + field + "\" is out of the 32-bit range");
  return static_cast<int>(n);
}
int ContentReader::Int(const std::string& field, int fallback) const { return Has(field) ? Int(field) : fallback; }

int ContentReader::NonNegativeInt(const std::string& field, int fallback) const {
  // The fallback is tested too, so a negative one fails whenever the field is absent.
  int value = Int(field, fallback);
  if (value < 0) Fail("field \"" + field + "\" must not be negative");
  return value;
}

float ContentReader::Float(const std::string& field) const {
  const auto& v = Field(field);
  if (!v.is_number()) Fail("field \"" + field + "\" must be a number");
  return v.get<float>();
}
float ContentReader::Float(const std::string& field, float fallback) const {
  return Has(field) ? Float(field) : fallback;
}

bool ContentReader::Bool(const std::string& field, bool fallback) const {
  if (!Has(field)) return fallback;
  const auto& v = _object[field];
  if (!v.is_boolean()) Fail("field \"" + field + "\" must be true or false");
  return v.get<bool>();
}

std::vector<std::string> ContentReader::Strings(const std::string& field) const {
  std::vector<std::string> out;
  if (!Has(field)) return out;
  const auto& v = _object[field];
  if (!v.is_array()) Fail("field \"" + field + "\" must be an array of strings");
  for (const auto& e : v) {
    if (!e.is_string()) Fail("field \"" + field + "\" must be an array of strings");
    out.push_back(e.get<std::string>());
  }
  return out;
}

std::vector<ContentReader> ContentReader::Objects(const std::string& field) const {
  std::vector<ContentReader> out;
  if (!Has(field)) return out;
  const auto& v = _object[field];
  if (!v.is_array()) Fail("field \"" + field + "\" must be an array of objects");
  int i = 0;
  for (const auto& e : v) {
    // An element is labelled by its own name if that is a string, otherwise by position: the third
    // element of drops in entry crate becomes crate.drops[2].
    std::string name = e.is_object() && e.contains("name") && e["name"].is_string()
                           ? e["name"].get<std::string>()
                           : _entry + "." + field + "[" + std::to_string(i) + "]";
    // The constructor rejects an element that is not an object.
    out.emplace_back(e, _file, name);
    ++i;
  }
  return out;
}

ContentReader ContentReader::Object(const std::string& field) const {
  // Field makes the nested object required, whereas Objects accepts an absent array.
  return ContentReader(Field(field), _file, _entry + "." + field);
}

}  // namespace gb
