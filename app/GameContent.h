#pragma once

#include <filesystem>
#include <vector>

#include "input/InputSettingManager.h"
#include "monetization/MonetizationSettings.h"

namespace gb {

class MapData;

// Everything loaded from the content folder at start-up. The assets themselves (items,
// products, rules, maps) live in the runtime's asset library; this keeps what the scenes are
// composed from.
struct GameContent {
  std::filesystem::path folder;
  MonetizationSettings monetization;
  std::vector<InputSetting> inputSettings;
  std::vector<MapData*> maps;
};

// The content folder to use: `requested` when given, else $GRIDBLAST_CONTENT, else the
// folder shipped with the sources.
std::filesystem::path ResolveContentFolder(const std::filesystem::path& requested);

// Loads every content file in dependency order into the current runtime. A file that does
// not parse or an entry that names a missing asset throws a ContentError naming both.
GameContent LoadGameContent(const std::filesystem::path& folder);

}  // namespace gb
