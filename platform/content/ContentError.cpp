/*
 * Builds the message and keeps the file and entry for callers.
 */
#include "platform/content/ContentError.h"

namespace gb {

static std::string Describe(const std::string& file, const std::string& entry, const std::string& problem) {
  std::string text = file;
  // An empty entry stands for the whole file and is left out, as in a.json: cannot be opened.
  if (!entry.empty()) text += ": entry \"" + entry + "\"";
  return text + ": " + problem;
}

ContentError::ContentError(const std::string& file, const std::string& entry, const std::string& problem)
    : std::runtime_error(Describe(file, entry, problem)), _file(file), _entry(entry) {}

}  // namespace gb
