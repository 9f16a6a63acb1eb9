#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "net/MapData.h"
#include "tests/arena/ArenaScenario.h"

namespace gb {
class BombEntity;
class BrickEntity;
class PowerUpEntity;
}  // namespace gb

namespace gb::test {

// The arena scenario with the walls, bricks and hide areas of a small grid built into every
// peer's scene by the map scene builder, and test bombs, flames and power-ups:
//   kBombTemplate ("Bomb") shows kFlame on every burning cell;
//   kThroughBomb passes standing bricks; kLongBomb has a fuse of a minute;
//   kPowerUp adds one bombRange and pays 3 COIN.
// Rows are read from above: row r of an H-row grid is world z = H - 1 - r.
class ArenaGridFixture : public ::testing::Test {
 public:
  static constexpr const char* kFlame = "TestFlame";
  static constexpr const char* kThroughBomb = "ThroughBomb";
  static constexpr const char* kLongBomb = "LongBomb";
  static constexpr const char* kPowerUp = "TestPowerUp";
  static constexpr float kFrame = ArenaScenario::kFrame;

  using Cell = std::tuple<int, int>;  // x, z

 protected:

  // Sets the grid; call before adding peers.
  void UseGrid(std::vector<std::string> rows);

  // Master client: a bomb of `templateName` at `cell` with the range bonus and planter given
  // (0: none).
  BombEntity* PlaceBomb(const Vec3& cell, int addBombRange, const char* templateName = ArenaScenario::kBombTemplate,
                        std::int32_t planterViewId = 0);
  // The peer's cells showing live flames of `effect`, and how many flames there are.
  std::multiset<Cell> Flames(ArenaPeer& peer, const char* effect = kFlame);
  // The peer's brick at a cell; null when none stands there.
  BrickEntity* BrickAt(ArenaPeer& peer, const Vec3& cell);
  // The peer's live power-ups.
  std::vector<PowerUpEntity*> PowerUps(ArenaPeer& peer);
  // A player whose character is ready, standing at `cell` with the given stats.
  std::int32_t ReadyCharacter(ArenaPeer& owner, const Vec3& cell, const CharacterStats& stats);
  // Moves the character's node on its owner's peer and steps until every peer sees it there.
  void MoveCharacter(std::int32_t viewId, const Vec3& position);

  ArenaScenario arena;
  MapData map;
};

}  // namespace gb::test
