#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/layering/AllowedIncludes.h"

namespace gb::test {

// One include the table forbids, or a source file in no row of the table.
struct IncludeViolation {
  std::string file;      // relative to the scanned root
  int line = 0;          // 0 for a file in no row
  std::string included;  // the quoted path; empty for a file in no row

  bool operator==(const IncludeViolation&) const = default;
  std::string Describe() const;
};

// Reads every `#include "..."` of the C++ sources (.h, .hpp, .cpp, .cc) under `root` and
// returns, sorted by file and line, those the table forbids. An include is the project's when
// it names a file under `root`, or next to the including file; others (system and third-party
// headers) are not checked. Hidden folders and build trees (folders holding a CMakeCache.txt)
// are skipped.
std::vector<IncludeViolation> ScanIncludes(const std::filesystem::path& root, const AllowedIncludes& table);

}  // namespace gb::test
