#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/MapSelection.h"
#include "platform/content/Asset.h"
#include "platform/engine/Math.h"

namespace gb {

// What one grid cell of a map holds. The characters are those of the map files.
enum class MapCell : char {
  Floor = '.',
  Wall = '#',
  Brick = '*',
  Spawn = 'S',       // spawn point for characters without a team
  TeamASpawn = 'A',  // spawn point for team A
  TeamBSpawn = 'B',  // spawn point for team B
  StartPoint = 'P',  // start marker for a newly created player object
  HideArea = 'H',
};

// True for the characters of MapCell.
bool IsMapCell(char c);

// The gameplay numbers of one map, kept as authored for the map scene's settings object.
struct MapGameplaySettings {
  struct RewardCurrency {
    std::string currencyId;
    std::int32_t randomAmountMin = 0;
    std::int32_t randomAmountMax = 0;
  };
  struct PowerUpSpawn {
    std::string powerUpPrefab;  // template name
    std::int32_t randomWeight = 0;
  };

  std::int32_t minMoveSpeed = 30;
  std::int32_t addMoveSpeedPerPowerUp = 5;
  std::int32_t maxBombRangePowerUp = 9;
  std::int32_t maxBombAmountPowerUp = 9;
  std::int32_t maxHeartPowerUp = 9;
  std::int32_t maxMoveSpeedPowerUp = 9;
  std::vector<RewardCurrency> rewardCurrencies;
  std::int32_t killScore = 15;
  std::int32_t suicideScore = -20;
  std::int32_t watchAdsRespawnAvailable = 2;
  float updateScoreDuration = 1;
  float brickRespawnDuration = 30;
  float respawnDuration = 5;
  float invincibleDuration = 1.5f;
  std::vector<PowerUpSpawn> powerUps;
  std::int32_t noDropPowerUpWeight = 1;
};

// An authored map: its entry for the map lists, its grid and its gameplay numbers.
//
// The grid is a list of rows of equal length. Column c of row r is the cell centred at world
// (c, 0, height() - 1 - r): the first row is the far (+Z) edge, so the rows read like a map
// seen from above with +X to the right.
class MapData : public Asset {
 public:
  std::int32_t width() const { return grid.empty() ? 0 : static_cast<std::int32_t>(grid.front().size()); }
  std::int32_t height() const { return static_cast<std::int32_t>(grid.size()); }
  // The cell at column x and world row z (0 = nearest row); Wall outside the grid.
  MapCell CellAt(std::int32_t x, std::int32_t z) const;
  // World centres of every cell of that kind, row by row from the first row of the file.
  std::vector<Vec3> CellsOf(MapCell kind) const;
  // The entry the map lists and registries hold.
  MapSelection Selection() const;

  std::string mapName;
  SceneNameField scene;
  std::string previewImage;
  Vec4 previewColor{0.5f, 0.5f, 0.5f, 1};
  std::vector<BaseNetworkGameRule*> availableGameRules;
  std::vector<std::string> grid;
  MapGameplaySettings gameplay;
};

}  // namespace gb
