/*
 * Turns the markdown table of allowed includes into rows and answers questions about them. Parse
 * works in two passes: it first reads the rows between the markers, then checks that each listed
 * entry matches a row or a parent of one. RowOf maps a file path to its row, and Allows decides
 * between two such rows, so callers normally use them in that order. A malformed table throws
 * instead of giving a partial result.
 */
#include "tests/layering/AllowedIncludes.h"

#include <sstream>
#include <stdexcept>

namespace gb::test {
namespace {

constexpr const char* kBegin = "<!-- allowed-includes -->";
constexpr const char* kEnd = "<!-- /allowed-includes -->";

// Backticks are stripped along with blanks, so a folder reads the same with or without code marks.
// Text with nothing else in it gives an empty string; without that early return, substr would
// throw.
std::string Trim(const std::string& text) {
  const char* space = " \t\r`";
  std::size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// getline yields no empty part after a final separator, so "| a | b |" splits into "", " a " and "
// b ": three parts, not four.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  for (std::string part; std::getline(stream, part, separator);) parts.push_back(part);
  return parts;
}

// The character after the prefix must be a slash, so "net/Keys.h" is within "net" but
// "netty/File.h" is not. The size check comes first and keeps that index in range.
bool IsWithin(const std::string& path, const std::string& folder) {
  return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                            path[folder.size()] == '/');
}

[[noreturn]] void Fail(int line, const std::string& what) {
  throw std::runtime_error("allowed-include table, line " + std::to_string(line) + ": " + what);
}

}  // namespace

AllowedIncludes AllowedIncludes::Parse(const std::string& markdown) {
  AllowedIncludes table;
  // Runs parallel to the table's rows, so that the second pass can still name the line a row came
  // from.
  std::vector<int> rowLines;
  std::stringstream stream(markdown);
  bool inside = false;
  bool ended = false;
  int lineNumber = 0;
  int headerLines = 0;
  for (std::string line; std::getline(stream, line);) {
    ++lineNumber;
    std::string trimmed = Trim(line);
    if (trimmed == kBegin) {
      inside = true;
      continue;
    }
    if (trimmed == kEnd) {
      // An end marker met before any begin marker leaves this false, and the table is reported as
      // absent.
      ended = inside;
      break;
    }
    if (!inside || trimmed.empty()) continue;
    if (headerLines < 2) {  // the column titles and the separator line
      ++headerLines;
      continue;
    }
    std::vector<std::string> cells = Split(trimmed, '|');
    if (cells.size() != 3 || !Trim(cells[0]).empty()) Fail(lineNumber, "expected \"| folder | folders |\"");
    Row row;
    row.folder = Trim(cells[1]);
    if (row.folder.empty()) Fail(lineNumber, "a row names no folder");
    // The table holds just the rows above this one, so the second of two equal rows is the one
    // reported.
    if (table.Find(row.folder)) Fail(lineNumber, "folder \"" + row.folder + "\" has a row already");
    std::string list = Trim(cells[2]);
    if (list == "*") {
      row.everything = true;
    } else if (list != "—") {
      for (const std::string& entry : Split(list, ',')) {
        std::string folder = Trim(entry);
        if (folder.size() > 2 && folder.compare(folder.size() - 2, 2, "/*") == 0) folder.resize(folder.size() - 2);
        if (folder.empty()) Fail(lineNumber, "an empty entry in the list of \"" + row.folder + "\"");
        row.allowed.push_back(folder);
      }
    }
    table._rows.push_back(std::move(row));
    rowLines.push_back(lineNumber);
  }
  if (!ended) throw std::runtime_error(std::string("allowed-include table: no table between \"") + kBegin +
                                       "\" and \"" + kEnd + "\"");
  // Done after the last row is read, because an entry may name a row further down.
  for (std::size_t i = 0; i < table._rows.size(); ++i) {
    for (const std::string& entry : table._rows[i].allowed) {
      bool known = false;
      for (const Row& other : table._rows) known = known || IsWithin(other.folder, entry);
      if (!known) Fail(rowLines[i], "\"" + entry + "\" in the list of \"" + table._rows[i].folder + "\" names no row");
    }
  }
  return table;
}

const AllowedIncludes::Row* AllowedIncludes::Find(const std::string& folder) const {
  for (const Row& row : _rows) {
    if (row.folder == folder) return &row;
  }
  return nullptr;
}

std::optional<std::string> AllowedIncludes::RowOf(const std::string& path) const {
  const Row* best = nullptr;
  for (const Row& row : _rows) {
    // The longest match wins: "net/replication/Keys.h" fits both "net" and "net/replication" and
    // goes to the latter.
    if (IsWithin(path, row.folder) && path != row.folder && (!best || row.folder.size() > best->folder.size())) {
      best = &row;
    }
  }
  if (!best) return std::nullopt;
  return best->folder;
}

bool AllowedIncludes::Allows(const std::string& from, const std::string& to) const {
  if (from == to) return true;
  const Row* row = Find(from);
  // A folder without a row may include nothing but itself.
  if (!row) return false;
  if (row->everything) return true;
  for (const std::string& entry : row->allowed) {
    // An entry that is a row means that row alone, not the rows below it.
    if (to == entry || (!Find(entry) && IsWithin(to, entry))) return true;
  }
  return false;
}

}  // namespace gb::test
