/*
 * Makes a uniquely named folder on construction and deletes it on destruction.
 */
#include "tests/platform/prefs/TempFolder.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace gb::test {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "gb-prefs-XXXXXX").string();
  // mkdtemp replaces the X's in the buffer itself, so pattern then holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed: " + pattern);
  _path = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // With ec, a failed removal is not thrown out of the destructor.
  std::filesystem::remove_all(_path, ec);
}

}  // namespace gb::test
