/*
 * Turns the JSON files of the maps folder into MapData assets, checking values as they are read.
 * LoadMaps walks files and entries, resolves rule names through the asset library and leaves
 * colour, grid and gameplay to the helpers before it. A map enters the library only after its
 * parts have been read, so a bad entry leaves no half-filled asset, while maps added before it
 * stay.
 */
#include "net/MapLoader.h"

#include <memory>

#include "net/BaseNetworkGameRule.h"
#include "platform/content/ContentFolder.h"
#include "net/MapData.h"
#include "platform/content/AssetLibrary.h"
#include "platform/content/ContentReader.h"

namespace gb {
namespace {

// A missing field gives the fallback. A present one replaces it whole: [1, 0, 0] becomes (1, 0, 0,
// 1), with alpha taken from the default below and not from the fallback.
Vec4 ReadColor(const ContentReader& entry, const std::string& field, Vec4 fallback) {
  if (!entry.Has(field)) return fallback;
  const nlohmann::json& v = entry.json()[field];
  // This size check also keeps the loop's index within the four components of the colour.
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) {
    entry.Fail("field \"" + field + "\" must be an array of 3 or 4 numbers");
  }
  Vec4 color{0, 0, 0, 1};
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) entry.Fail("field \"" + field + "\" must be an array of 3 or 4 numbers");
    float c = v[i].get<float>();
    if (c < 0 || c > 1) entry.Fail("field \"" + field + "\" must hold numbers from 0 to 1");
    color[static_cast<int>(i)] = c;
  }
  return color;
}

// Returns a full rectangle of at least one cell, which MapData needs because it takes its width
// from the first row. Row and column numbers in the messages count from 0.
std::vector<std::string> ReadGrid(const ContentReader& entry) {
  if (!entry.Has("grid")) entry.Fail("field \"grid\" is missing");
  std::vector<std::string> grid = entry.Strings("grid");
  // Must come first, since the rows below are measured against grid.front().
  if (grid.empty() || grid.front().empty()) entry.Fail("field \"grid\" must hold at least one non-empty row");
  for (std::size_t r = 0; r < grid.size(); ++r) {
    if (grid[r].size() != grid.front().size()) {
      entry.Fail("grid row " + std::to_string(r) + " has " + std::to_string(grid[r].size()) +
                 " cells; the first row has " + std::to_string(grid.front().size()));
    }
    for (std::size_t c = 0; c < grid[r].size(); ++c) {
      // MapData casts these characters straight to MapCell, so others have to be stopped here.
      if (!IsMapCell(grid[r][c])) {
        entry.Fail("grid row " + std::to_string(r) + " column " + std::to_string(c) + " holds '" +
                   std::string(1, grid[r][c]) + "', which is not a map cell character");
      }
    }
  }
  return grid;
}

// Numbers are read with the struct's own values as defaults, so a map lists just what it changes:
// giving killScore alone keeps suicideScore at -20.
MapGameplaySettings ReadGameplay(const ContentReader& entry, const std::vector<InGameCurrencySetting>& currencies) {
  MapGameplaySettings g;
  if (!entry.Has("gameplay")) return g;
  ContentReader n = entry.Object("gameplay");
  // A misspelt field would otherwise look like an absent one and quietly keep its default.
  RejectUnknownFields(n, {"minMoveSpeed", "addMoveSpeedPerPowerUp", "maxBombRangePowerUp", "maxBombAmountPowerUp",
                          "maxHeartPowerUp", "maxMoveSpeedPowerUp", "rewardCurrencies", "killScore", "suicideScore",
                          "watchAdsRespawnAvailable", "updateScoreDuration", "brickRespawnDuration",
                          "respawnDuration", "invincibleDuration", "powerUps", "noDropPowerUpWeight"});
  g.minMoveSpeed = n.Int("minMoveSpeed", g.minMoveSpeed);
  g.addMoveSpeedPerPowerUp = n.Int("addMoveSpeedPerPowerUp", g.addMoveSpeedPerPowerUp);
  g.maxBombRangePowerUp = n.Int("maxBombRangePowerUp", g.maxBombRangePowerUp);
  g.maxBombAmountPowerUp = n.Int("maxBombAmountPowerUp", g.maxBombAmountPowerUp);
  g.maxHeartPowerUp = n.Int("maxHeartPowerUp", g.maxHeartPowerUp);
  g.maxMoveSpeedPowerUp = n.Int("maxMoveSpeedPowerUp", g.maxMoveSpeedPowerUp);
  for (const ContentReader& reward : n.Objects("rewardCurrencies")) {
    RejectUnknownFields(reward, {"currencyId", "randomAmountMin", "randomAmountMax"});
    MapGameplaySettings::RewardCurrency r;
    r.currencyId = reward.String("currencyId");
    // Searches the loaded currencies one by one; with none loaded, a map that lists a reward
    // currency fails.
    bool known = false;
    for (const auto& setting : currencies) known = known || setting.id == r.currencyId;
    if (!known) reward.Fail("currency \"" + r.currencyId + "\" is not a loaded currency");
    r.randomAmountMin = reward.Int("randomAmountMin");
    r.randomAmountMax = reward.Int("randomAmountMax");
    if (r.randomAmountMin < 0) reward.Fail("field \"randomAmountMin\" must not be negative");
    // Equal bounds pass: 5 and 5 is accepted, 5 and 4 is not. With the check above, neither bound
    // can be negative.
    if (r.randomAmountMax < r.randomAmountMin) reward.Fail("randomAmountMax is below randomAmountMin");
    g.rewardCurrencies.push_back(r);
  }
  g.killScore = n.Int("killScore", g.killScore);
  g.suicideScore = n.Int("suicideScore", g.suicideScore);
  g.watchAdsRespawnAvailable = n.Int("watchAdsRespawnAvailable", g.watchAdsRespawnAvailable);
  g.updateScoreDuration = n.Float("updateScoreDuration", g.updateScoreDuration);
  g.brickRespawnDuration = n.Float("brickRespawnDuration", g.brickRespawnDuration);
  g.respawnDuration = n.Float("respawnDuration", g.respawnDuration);
  g.invincibleDuration = n.Float("invincibleDuration", g.invincibleDuration);
  for (const ContentReader& drop : n.Objects("powerUps")) {
    RejectUnknownFields(drop, {"powerUpPrefab", "randomWeight"});
    MapGameplaySettings::PowerUpSpawn p;
    p.powerUpPrefab = drop.String("powerUpPrefab");
    p.randomWeight = drop.Int("randomWeight");
    // Zero is a valid weight, here and for noDropPowerUpWeight below.
    if (p.randomWeight < 0) drop.Fail("field \"randomWeight\" must not be negative");
    g.powerUps.push_back(p);
  }
  g.noDropPowerUpWeight = n.Int("noDropPowerUpWeight", g.noDropPowerUpWeight);
  if (g.noDropPowerUpWeight < 0) n.Fail("field \"noDropPowerUpWeight\" must not be negative");
  return g;
}

}  // namespace

std::vector<MapData*> LoadMaps(const std::filesystem::path& contentFolder,
                               const std::vector<InGameCurrencySetting>& currencies) {
  std::vector<MapData*> loaded;
  for (const auto& path : ContentFilesIn(contentFolder / "maps")) {
    nlohmann::json json = ReadContentFile(path);
    ContentReader file(json, path.string(), path.stem().string());
    RejectUnknownFields(file, {"maps"});
    for (const ContentReader& entry : file.Objects("maps")) {
      RejectUnknownFields(entry, {"name", "mapName", "scene", "previewImage", "previewColor", "rules", "grid", "gameplay"});
      auto map = std::make_shared<MapData>();
      map->setName(entry.String("name"));
      map->mapName = entry.String("mapName");
      map->scene.sceneName = entry.String("scene");
      if (!map->scene.IsSet()) entry.Fail("field \"scene\" must not be empty");
      map->previewImage = entry.String("previewImage", "");
      map->previewColor = ReadColor(entry, "previewColor", map->previewColor);
      for (const std::string& ruleName : entry.Strings("rules")) {
        // The map keeps this plain pointer, which works because rules stay loaded for the whole
        // run.
        auto* rule = AssetLibrary::Current().Find<BaseNetworkGameRule>(ruleName);
        if (!rule) entry.Fail("rule \"" + ruleName + "\" is not a loaded rule");
        map->availableGameRules.push_back(rule);
      }
      map->grid = ReadGrid(entry);
      map->gameplay = ReadGameplay(entry, currencies);
      // The local shared pointer ends with this iteration, so the returned pointer relies on the
      // library holding the map.
      MapData* added = map.get();
      if (!AssetLibrary::Current().Add(map)) entry.Fail("the asset name is already taken");
      loaded.push_back(added);
    }
  }
  return loaded;
}

}  // namespace gb
