#pragma once

#include <optional>
#include <string>
#include <vector>

namespace gb::test {

// The allowed-include table: one row per source folder and the folders its files may include
// from. Read from the markdown table between the lines "<!-- allowed-includes -->" and
// "<!-- /allowed-includes -->" of a document, each row "| `folder` | `a`, `b/c` |"; "—" lists
// nothing, "*" everything. An entry names a row (that row only, not the rows below it) or a
// folder above rows ("platform" or "platform/*" stands for every "platform/..." row).
class AllowedIncludes {
 public:
  // Throws std::runtime_error naming the line on a malformed table, a folder listed twice or an
  // entry that names no row.
  static AllowedIncludes Parse(const std::string& markdown);

  // The row a project path ("net/replication/Keys.h") belongs to: the longest row that is the
  // path's folder or one of its parents; nullopt when there is none.
  std::optional<std::string> RowOf(const std::string& path) const;
  // Whether files of row `from` may include files of row `to`; a row may include itself.
  bool Allows(const std::string& from, const std::string& to) const;

 private:
  struct Row {
    std::string folder;
    std::vector<std::string> allowed;
    bool everything = false;
  };
  const Row* Find(const std::string& folder) const;

  std::vector<Row> _rows;
};

}  // namespace gb::test
