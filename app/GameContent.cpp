/*
 * Finds the content folder and runs the loaders over it in dependency order. Currencies come first
 * because most later loaders take them as an argument; what the scenes need is returned in a
 * GameContent, while the models, products and rules kept here serve only for the counts in the
 * log.
 */
#include "app/GameContent.h"

#include <cstdlib>

#include "arena/CharacterTemplateLoader.h"
#include "arena/EntityTemplateLoader.h"
#include "arena/ModelLoader.h"
#include "bots/BotTemplateLoader.h"
#include "catalogue/CatalogueLoader.h"
#include "input/InputSettingsLoader.h"
#include "monetization/MonetizationLoader.h"
#include "net/MapLoader.h"
#include "net/RuleLoader.h"
#include "platform/content/ContentError.h"
#include "platform/engine/Log.h"
#include "ui/game/MatchScreenTemplate.h"

namespace gb {

std::filesystem::path ResolveContentFolder(const std::filesystem::path& requested) {
  if (!requested.empty()) return requested;
  // An empty variable counts as unset. Whether the folder exists is left to LoadGameContent.
  if (const char* env = std::getenv("GRIDBLAST_CONTENT"); env && *env) return env;
  return std::filesystem::path(GB_SOURCE_DIR) / "content";
}

GameContent LoadGameContent(const std::filesystem::path& folder) {
  // Checked first, so a wrong folder is reported as itself and not as the first file missing from
  // it.
  if (!std::filesystem::is_directory(folder)) {
    throw ContentError(folder.string(), "", "is not a content folder");
  }
  GameContent content;
  content.folder = folder;
  // Each step may name assets of the steps before it, never of those after.
  content.monetization = LoadCurrencies(folder);
  // Refers into `content`, so `content.monetization` must not be reassigned while the loaders run.
  const auto& currencies = content.monetization.currencies;
  auto models = LoadModels(folder);
  LoadCharacterTemplates(folder);
  LoadBotTemplates(folder);
  LoadEntityTemplates(folder, currencies);
  LoadCatalogue(folder, currencies);
  auto products = LoadProducts(folder, currencies);
  auto rules = LoadRules(folder, currencies);
  RegisterMatchScreenTemplates();  // the screen the rules' uiGameplayPrefab names
  content.maps = LoadMaps(folder, currencies);
  LoadBots(folder);
  content.inputSettings = LoadInputSettings(folder);
  Log::Info("Content loaded from " + folder.string() + ": " + std::to_string(models.size()) + " models, " +
            std::to_string(products.size()) + " products, " + std::to_string(rules.size()) + " rules, " +
            std::to_string(content.maps.size()) + " maps");
  return content;
}

}  // namespace gb
