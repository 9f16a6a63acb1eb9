/*
 * Walks a source tree and lists the quoted includes that break the allowed-include table. For each
 * source file it finds the file's own row, resolves each include to a path below the root, finds
 * the row of that path and asks the table about the pair. Files outside every row are reported as
 * well.
 */
#include "tests/layering/IncludeScan.h"

#include <algorithm>
#include <fstream>
#include <regex>

namespace gb::test {
namespace {

namespace fs = std::filesystem;

bool IsSource(const fs::path& path) {
  const std::string extension = path.extension().string();
  return extension == ".h" || extension == ".hpp" || extension == ".cpp" || extension == ".cc";
}

// Applied to the folders met below the root, not to the root itself, which the iterator does not
// return.
bool IsSkippedFolder(const fs::path& folder) {
  const std::string name = folder.filename().string();
  return (!name.empty() && name[0] == '.') || fs::exists(folder / "CMakeCache.txt");
}

// The include as a path relative to `root`, or empty when it is not a file of the project.
std::string ResolveInclude(const fs::path& root, const fs::path& includer, const std::string& included) {
  // The root is tried before the includer's folder, so a project path wins over a neighbour of the
  // same name. Normalizing turns "net/../app/Main.h" into "app/Main.h", which keeps the row lookup
  // honest.
  if (fs::is_regular_file(root / included)) return fs::path(included).lexically_normal().generic_string();
  fs::path sibling = includer.parent_path() / included;
  if (fs::is_regular_file(sibling)) return fs::relative(sibling, root).lexically_normal().generic_string();
  return "";
}

void ScanFile(const fs::path& root, const fs::path& file, const AllowedIncludes& table,
              std::vector<IncludeViolation>& out) {
  // Compiled once for all files. The anchor leaves out includes behind a line comment, and the
  // quotes leave out angle brackets.
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  const std::string relative = fs::relative(file, root).generic_string();
  const std::optional<std::string> from = table.RowOf(relative);
  // Without a row there is nothing to check against, so the file gets one entry and its includes
  // are not read.
  if (!from) {
    out.push_back({relative, 0, ""});
    return;
  }
  std::ifstream in(file);
  int lineNumber = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    std::smatch match;
    if (!std::regex_search(line, match, kInclude)) continue;
    const std::string target = ResolveInclude(root, file, match[1].str());
    if (target.empty()) continue;
    const std::optional<std::string> to = table.RowOf(target);
    // A project header that itself belongs to no row counts as a violation too.
    if (!to || !table.Allows(*from, *to)) out.push_back({relative, lineNumber, match[1].str()});
  }
}

}  // namespace

std::string IncludeViolation::Describe() const {
  if (line == 0) return file + ": its folder is in no row of the allowed-include table";
  return file + ":" + std::to_string(line) + ": includes \"" + included +
         "\", which the allowed-include table does not allow from this folder";
}

std::vector<IncludeViolation> ScanIncludes(const fs::path& root, const AllowedIncludes& table) {
  std::vector<IncludeViolation> violations;
  // The loop keeps the iterator visible, since skipping a folder's contents is a call on the
  // iterator, not on the entry.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory()) {
      if (IsSkippedFolder(it->path())) it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && IsSource(it->path())) ScanFile(root, it->path(), table, violations);
  }
  // Directory order is unspecified, so sorting is what makes the result repeatable.
  std::sort(violations.begin(), violations.end(), [](const IncludeViolation& a, const IncludeViolation& b) {
    return a.file != b.file ? a.file < b.file : a.line < b.line;
  });
  return violations;
}

}  // namespace gb::test
