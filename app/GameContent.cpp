#include "app/GameContent.h"

#include <cstdlib>

#include "platform/content/ContentError.h"
#include "platform/engine/Log.h"

namespace gb {

std::filesystem::path ResolveContentFolder(const std::filesystem::path& requested) {
  if (!requested.empty()) return requested;
  if (const char* env = std::getenv("GRIDBLAST_CONTENT"); env && *env) return env;
  return std::filesystem::path(GB_SOURCE_DIR) / "content";
}

GameContent LoadGameContent(const std::filesystem::path& folder) {
  if (!std::filesystem::is_directory(folder)) {
    throw ContentError(folder.string(), "", "is not a content folder");
  }
  GameContent content;
  content.folder = folder;
  Log::Info("Content loaded from " + folder.string());
  return content;
}

}  // namespace gb
