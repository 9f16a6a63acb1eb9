#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace gb {

// The preference store could not be opened, read or written. what() names the file.
class PreferenceStoreError : public std::runtime_error {
 public:
  PreferenceStoreError(const std::filesystem::path& file, const std::string& what);

  const std::filesystem::path& file() const { return _file; }
  // What went wrong, without the file name.
  const std::string& reason() const { return _reason; }

 private:
  std::filesystem::path _file;
  std::string _reason;
};

}  // namespace gb
