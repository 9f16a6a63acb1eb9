#pragma once

#include <filesystem>
#include <vector>

#include "monetization/InGameCurrencySetting.h"

namespace gb {

class MapData;

// Loads every map of the "maps" sub-folder of the content folder into the runtime's asset
// library and returns them in load order; rules must be loaded first. Each file holds
// {"maps": [...]}: an entry has its asset "name", "mapName", "scene", an optional
// "previewImage" and "previewColor" ([r, g, b] or [r, g, b, a], 0..1), "rules" (rule asset
// names), "grid" (rows of cell characters, see MapCell) and optional "gameplay" numbers (the
// fields of MapGameplaySettings; reward currencies must be among `currencies`). Any problem is
// a ContentError naming the file and the entry.
std::vector<MapData*> LoadMaps(const std::filesystem::path& contentFolder,
                               const std::vector<InGameCurrencySetting>& currencies);

}  // namespace gb
