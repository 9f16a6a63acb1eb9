#pragma once

#include <filesystem>
#include <vector>

#include "monetization/InGameCurrencySetting.h"

namespace gb {

class BaseNetworkGameRule;

// Loads every rule of the "rules" sub-folder of the content folder into the runtime's asset
// library and returns them in load order; products load first. Each file holds
// {"rules": [...]}; an entry has its asset "name", its "kind" ("DeathMatch" or
// "TeamDeathMatch"), "title", optional "description", "defaultBotCount", "defaultMatchTime"
// (seconds), "defaultMatchKill", "defaultMatchScore" (0 = no limit), "uiGameplayPrefab",
// "endMatchCountDown" (seconds, default 10) and "rewards": one entry per final rank from rank 1,
// each {"rewards": [{"currencies": [{"id", "amount"}], "items": [product names],
// "randomWeight"}]}. Currencies must be among `currencies`. Any problem is a ContentError naming
// the file and the entry.
std::vector<BaseNetworkGameRule*> LoadRules(const std::filesystem::path& contentFolder,
                                            const std::vector<InGameCurrencySetting>& currencies);

}  // namespace gb
