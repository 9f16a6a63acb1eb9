#include <gtest/gtest.h>

#include "arena/BombEntity.h"
#include "arena/CharacterEntity.h"
#include "arena/CharacterModel.h"
#include "arena/GameplayManager.h"
#include "catalogue/BombData.h"
#include "catalogue/CharacterData.h"
#include "catalogue/HeadData.h"
#include "net/replication/PhotonViewExt.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/net/NetworkView.h"
#include "tests/arena/ArenaScenario.h"

namespace gb::test {
namespace {

// Three players in one room; A is the master client.
class CharacterEntityTest : public ::testing::Test {
 protected:
  CharacterEntityTest() : a(s.AddPlayer("A")), b(s.AddPlayer("B")), c(s.AddPlayer("C")) {}

  // Runs `f` inside the peer's runtime.
  template <class F>
  auto In(ArenaPeer& peer, F&& f) {
    auto scope = peer.Scope();
    return f();
  }

  ArenaScenario s;
  ArenaPeer& a;
  ArenaPeer& b;
  ArenaPeer& c;
};

// Distance to the nearest of the fixture's three shared spawn points.
float DistanceToSharedSpawn(const Vec3& p) {
  float best = 1e9f;
  for (Vec3 spawn : {Vec3(1, 0, 1), Vec3(5, 0, 1), Vec3(9, 0, 1)}) best = std::min(best, glm::distance(p, spawn));
  return best;
}

TEST_F(CharacterEntityTest, HandshakeBuildsTheChoicesEverywhereAndSpawnsOnceAtASpawnPoint) {
  std::int32_t id = s.SpawnCharacter(b, "Brute", "Cap", "Pellet", {"Scarf", "Boots"});
  s.WaitUntilReady(id);

  for (ArenaPeer* peer : {&a, &b, &c}) {
    SCOPED_TRACE(peer->nickname);
    auto scope = peer->Scope();
    CharacterEntity* ch = peer->Character(id);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->selectCharacter(), ArenaScenario::HashOf("Brute"));
    EXPECT_EQ(ch->selectHead(), ArenaScenario::HashOf("Cap"));
    EXPECT_EQ(ch->selectBomb(), ArenaScenario::HashOf("Pellet"));
    ASSERT_NE(ch->characterData(), nullptr);
    EXPECT_EQ(ch->characterData()->name(), "Brute");
    ASSERT_NE(ch->bombData(), nullptr);
    EXPECT_EQ(ch->bombData()->name(), "Pellet");
    CharacterModel* body = ch->characterModel();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->headModel(), nullptr);
    EXPECT_EQ(body->headModel()->name(), "CapModel");
    ASSERT_NE(body->customModel(0), nullptr);
    EXPECT_EQ(body->customModel(0)->name(), "ScarfModel");
    ASSERT_NE(body->customModel(1), nullptr);
    EXPECT_EQ(body->customModel(1)->name(), "BootsModel");
    EXPECT_EQ(body->transform()->parent(), ch->transform());
    EXPECT_FALSE(ch->isDead());
    EXPECT_EQ(ch->playerName(), "B");
  }
  // The master client spawned it at one of the shared points and told the owner.
  Vec3 spawned = b.Character(id)->transform()->position();
  EXPECT_LT(DistanceToSharedSpawn(spawned), 0.01f) << spawned.x << "," << spawned.y << "," << spawned.z;
  s.StepSeconds(0.5f);  // transform sync brings the others there
  for (ArenaPeer* peer : {&a, &c}) {
    Vec3 seen = peer->Character(id)->transform()->position();
    EXPECT_NEAR(glm::distance(seen, spawned), 0.0f, 0.05f) << peer->nickname;
  }
  EXPECT_TRUE(a.Character(id)->isReady());
}

TEST_F(CharacterEntityTest, ReadyTwiceSpawnsOnce) {
  std::int32_t id = s.SpawnCharacter(b, "Scout", "Cap", "Pellet");
  s.WaitUntilReady(id);
  float firstInvincible = a.Character(id)->invincibleTime();
  s.StepSeconds(0.3f);
  In(b, [&] { b.Character(id)->CmdReady(); });
  s.Step(5);
  EXPECT_EQ(a.Character(id)->invincibleTime(), firstInvincible);
}

}  // namespace
}  // namespace gb::test
