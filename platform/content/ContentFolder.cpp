/*
 * Lists a folder's JSON files and checks an entry's field names against those its caller knows.
 */
#include "platform/content/ContentFolder.h"

#include <algorithm>
#include <string>

#include "platform/content/ContentError.h"
#include "platform/content/ContentReader.h"

namespace gb {

std::vector<std::filesystem::path> ContentFilesIn(const std::filesystem::path& folder) {
  std::error_code error;
  // The error_code overload returns false instead of throwing, so a missing folder ends in the
  // ContentError below.
  if (!std::filesystem::is_directory(folder, error)) {
    throw ContentError(folder.string(), "", "is not a content folder");
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // Directory iteration has no specified order; sorting gives a repeatable one.
  std::sort(files.begin(), files.end());
  return files;
}

void RejectUnknownFields(const ContentReader& entry, std::initializer_list<std::string_view> known,
                         std::initializer_list<std::string_view> more) {
  for (const auto& [field, value] : entry.json().items()) {
    // front() needs a non-empty string, so an empty field name is checked like the rest.
    if (!field.empty() && field.front() == '_') continue;
    if (std::find(known.begin(), known.end(), field) == known.end() &&
        std::find(more.begin(), more.end(), field) == more.end()) {
      entry.Fail("field \"" + field + "\" is not known here");
    }
  }
}

}  // namespace gb
