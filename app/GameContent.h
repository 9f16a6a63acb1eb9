#pragma once

#include <filesystem>

namespace gb {

// Everything loaded from the content folder at start-up.
struct GameContent {
  std::filesystem::path folder;
};

// The content folder to use: `requested` when given, else $GRIDBLAST_CONTENT, else the
// folder shipped with the sources.
std::filesystem::path ResolveContentFolder(const std::filesystem::path& requested);

// Loads every content file in dependency order into the current runtime. A file that does
// not parse or an entry that names a missing asset throws a ContentError naming both.
GameContent LoadGameContent(const std::filesystem::path& folder);

}  // namespace gb
