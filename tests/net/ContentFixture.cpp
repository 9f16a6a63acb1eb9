/*
 * Writes small content files below the fixture's root, making folders and replacing older text,
 * and throws when a file cannot be opened for writing.
 */
#include "tests/net/ContentFixture.h"

#include <fstream>
#include <stdexcept>

namespace gb::test {

std::filesystem::path ContentFixture::Write(const std::string& relativePath, const std::string& text) const {
  auto path = root() / relativePath;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write fixture " + path.string());
  out << text;
  return path;
}

}  // namespace gb::test
