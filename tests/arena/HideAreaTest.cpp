/*
 * Checks that a hide area conceals a character from players outside it, and that both the
 * concealment and the zone's transparency follow the characters as they move in and out.
 * Characters are moved, the arena is stepped, and each peer is then asked for its own view, since
 * the same character can be hidden on one and visible on another.
 */
#include <gtest/gtest.h>

#include "arena/CharacterEntity.h"
#include "arena/HideArea.h"
#include "arena/scene/MapSceneBuilder.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/model/Shape.h"
#include "tests/arena/ArenaGridFixture.h"

namespace gb::test {
namespace {

class HideAreaTest : public ArenaGridFixture {
 protected:
  bool HiddenOn(ArenaPeer& p, std::int32_t id) {
    auto s = p.Scope();
    return p.Character(id)->IsHidding();
  }
  // Gives the first zone found, or null when the scene has none. ZoneAlpha does not check for
  // null, so a test asserts the zone first.
  HideArea* Zone(ArenaPeer& p) {
    auto s = p.Scope();
    auto zones = p.rt->scenes().FindObjectsOfType<HideArea>();
    return zones.empty() ? nullptr : zones.front();
  }
  float ZoneAlpha(ArenaPeer& p) {
    auto s = p.Scope();
    return Zone(p)->GetComponent<Shape>()->color.a;
  }
};

TEST_F(HideAreaTest, OthersInAZoneAreHiddenFromAPlayerOutsideIt) {
  // Columns are x and rows are z: the H sits at index 4 of row 1, which is the position (4, 0, 1)
  // used below.
  UseGrid({"#########",
           "#...H...#",
           "#########"});
  ArenaPeer& a = arena.AddPlayer("a");
  ArenaPeer& b = arena.AddPlayer("b");
  const std::int32_t mine = ReadyCharacter(a, {1, 0, 1}, CharacterStats{});
  const std::int32_t other = ReadyCharacter(b, {7, 0, 1}, CharacterStats{});
  ASSERT_NE(Zone(a), nullptr);
  const float outsideAlpha = ZoneAlpha(a);

  MoveCharacter(other, {4, 0, 1});
  arena.Step(2);
  EXPECT_TRUE(HiddenOn(a, other));   // the master client's player stands outside
  EXPECT_FALSE(HiddenOn(b, other));  // never hidden from its own player
  EXPECT_FALSE(HiddenOn(a, mine));

  MoveCharacter(mine, {4, 0, 1});
  arena.Step(2);
  EXPECT_FALSE(HiddenOn(a, other));
  EXPECT_FALSE(HiddenOn(a, mine));
  EXPECT_TRUE(Zone(a)->isMineCharacterInside());
  EXPECT_FLOAT_EQ(ZoneAlpha(a), MapSceneBuilder::kHideAreaInsideAlpha);

  MoveCharacter(mine, {1, 0, 1});
  arena.Step(2);
  EXPECT_TRUE(HiddenOn(a, other));
  EXPECT_FLOAT_EQ(ZoneAlpha(a), outsideAlpha);

  MoveCharacter(other, {7, 0, 1});
  arena.Step(2);
  EXPECT_FALSE(HiddenOn(a, other));
  EXPECT_TRUE(Zone(a)->insideCharacters().empty());
}

}  // namespace
}  // namespace gb::test
