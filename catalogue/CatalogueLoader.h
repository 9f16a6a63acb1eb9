#pragma once

#include <filesystem>
#include <vector>

#include "monetization/InGameCurrencySetting.h"

namespace gb {

// Loads the items of the "catalogue/items" sub-folder of the content folder into the runtime's
// asset library and CatalogueContent, in file name order and then entry order, and the
// settings of "catalogue/settings.json" when it exists. Models (LoadModels) must be loaded
// first: every template an item names must be registered.
//
// An items file holds any of "characters", "heads", "bombs" and "customEquipments", each an
// array of items. An item has its asset "name" (its product id), "title", optional
// "description", "category", "iconTexture", "previewTexture", "price" ({"id", "amount"}),
// "prices", "pricesOption" ("Alternative" or "Requisite"), "isLock", "stats" ({"bombRange",
// "bombAmount", "heart", "moveSpeed", "canKickBomb"}) and its kind's fields: "modelObject"
// (characters, heads, custom equipment), "bombPrefab" (bombs), "containerIndex" (custom
// equipment). The settings file holds {"settings": {"characterPrefab", "botPrefab",
// "characterLayer", "bombLayer", "brickLayer", "mapLayer", "showJoystickInEditor",
// "watchAdsRespawnPlacement"}}.
//
// Every price must name one of `currencies` (the loaded currency settings). Any problem is a
// ContentError naming the file and the entry.
void LoadCatalogue(const std::filesystem::path& contentFolder, const std::vector<InGameCurrencySetting>& currencies);

// Loads the bot presets of the "catalogue/bots" sub-folder after the catalogue. Each file holds
// {"bots": [...]}; a preset has a "name" and optional "head", "bomb" and "character": an item
// name of that kind, a position in the catalogue's order of that kind, or absent for a random
// pick.
void LoadBots(const std::filesystem::path& contentFolder);

}  // namespace gb
