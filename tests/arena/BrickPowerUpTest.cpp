/*
 * Runs brick and power-up scenarios in a networked arena, causing events through the master
 * client's runtime and then checking the resulting scene, stats and balances, mostly on every
 * peer. The grid and the template hook have to be in place before a peer is added, and the regrow
 * time is set afterwards, because it is written to peers that already exist. Each peer has its own
 * runtime, so a block opens that peer's scope before touching its objects. Between cause and check
 * the arena is stepped a few frames so that messages can arrive; waits are bounded by a frame
 * count, at 0.02 seconds a frame.
 */
#include <gtest/gtest.h>

#include "arena/BombEntity.h"
#include "arena/BrickEntity.h"
#include "arena/CharacterEntity.h"
#include "arena/GameplayManager.h"
#include "arena/EntityTemplateLoader.h"
#include "arena/PowerUpEntity.h"
#include "audio/AudioManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/model/Shape.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "platform/net/NetworkTransformSync.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/arena/ArenaGridFixture.h"

namespace gb::test {
namespace {

// Seconds, kept short so that a regrowth takes about 150 frames, well within the 1000-frame limits
// below.
constexpr float kRegrow = 3.0f;

// A long corridor with one brick at (2, 1).
std::vector<std::string> Corridor() {
  return {"##############",
          "#............#",
          "#.*..........#",
          "##############"};
}

class BrickPowerUpTest : public ArenaGridFixture {
 protected:
  // Runs before each test body, so no peer exists yet; a test may still call UseGrid again to
  // replace the corridor, as long as it does so before its first AddPlayer.
  void SetUp() override { UseGrid(Corridor()); }

  // Reaches only the peers already added, so call it after the last AddPlayer and before the brick
  // is broken.
  void SetRegrowTime() {
    for (auto& p : arena.peers) p->Gameplay()->brickRespawnDuration = kRegrow;
  }
  // Breaks the brick at (2, 1) with a blast from (3, 1); answers the master client's time.
  float BreakBrick() {
    // Range 0 still burns one cell each way, so a bomb at x = 3 reaches the brick at x = 2 and
    // nothing beyond x = 4.
    BombEntity* bomb = PlaceBomb({3, 0, 1}, 0);
    auto s = arena.Master().Scope();
    bomb->Explode();
    return Time::unscaledTime();
  }
  // True only when every sign of a whole brick agrees: both state flags, every shape including
  // those found with the inactive flag, and the collider. A half-restored brick therefore counts
  // as not standing. The peer must have a brick object at kBrick, broken or not, since the pointer
  // is used unchecked.
  bool Standing(ArenaPeer& p) {
    BrickEntity* brick = BrickAt(p, kBrick);
    auto s = p.Scope();
    bool shown = true;
    for (Shape* shape : brick->gameObject()->GetComponentsInChildren<Shape>(true)) shown = shown && shape->enabled();
    return !brick->isDead() && !brick->isRendererDisabled() && shown && brick->GetComponent<Collider>()->enabled();
  }
  // Compare BreakBrick's result with this clock only; each peer's runtime keeps its own time.
  float MasterTime() {
    auto s = arena.Master().Scope();
    return Time::unscaledTime();
  }
  // Finds the new power-up by its position, within 0.01 units, and answers null when none is
  // there. The pointer belongs to the master client's scene, so other peers have to be checked
  // through PowerUps.
  PowerUpEntity* DropPowerUp(const Vec3& cell) {
    ArenaPeer& master = arena.Master();
    auto s = master.Scope();
    master.Gameplay()->SpawnPowerUp(kPowerUp, cell);
    for (PowerUpEntity* p : PowerUps(master))
      if (glm::distance(p->transform()->position(), cell) < 0.01f) return p;
    return nullptr;
  }

  // Must match the '*' in Corridor: column 2 of row 2 in a 4-row grid is x = 2, z = 4 - 1 - 2 = 1.
  // The bomb cell in BreakBrick depends on it as well.
  const Vec3 kBrick{2, 0, 1};
};

TEST_F(BrickPowerUpTest, ABrokenBrickGrowsBackAfterItsDurationAndTakesThePowerUpOnItsSpot) {
  ArenaPeer& a = arena.AddPlayer("a");
  ArenaPeer& b = arena.AddPlayer("b");
  SetRegrowTime();
  const float brokenAt = BreakBrick();
  arena.Step(2);
  // Dropped only after the blast, since a blast destroys a power-up lying on a cell it burns.
  ASSERT_NE(DropPowerUp(kBrick), nullptr);
  arena.Step(3);
  ASSERT_EQ(PowerUps(b).size(), 1u);
  EXPECT_FALSE(Standing(a));
  EXPECT_FALSE(Standing(b));

  // Stops about five frames short of the duration to show that the brick is still down, then
  // allows 20 frames (0.4 seconds) for it to return on both peers. The later time check rules out
  // an early return.
  arena.StepUntil([&] { return MasterTime() >= brokenAt + kRegrow - 0.1f; }, 1000);
  EXPECT_FALSE(Standing(a));
  arena.StepUntil([&] { return Standing(a) && Standing(b); }, 20);
  EXPECT_TRUE(Standing(a));
  EXPECT_TRUE(Standing(b));
  EXPECT_GE(MasterTime(), brokenAt + kRegrow);
  arena.Step(2);
  EXPECT_TRUE(PowerUps(a).empty());
  EXPECT_TRUE(PowerUps(b).empty());
}

TEST_F(BrickPowerUpTest, ABrickWaitsWhileACharacterStandsWithinFiveUnits) {
  ArenaPeer& a = arena.AddPlayer("a");
  ArenaPeer& b = arena.AddPlayer("b");
  const std::int32_t near = ReadyCharacter(b, {6.5f, 0, 1}, CharacterStats{0, 0, 5, 0, false});  // 4.5 units off
  SetRegrowTime();
  const float brokenAt = BreakBrick();
  // A full second past the duration, so only the nearby character can still be holding the brick
  // back.
  arena.StepUntil([&] { return MasterTime() >= brokenAt + kRegrow + 1; }, 1000);
  EXPECT_FALSE(Standing(a));
  MoveCharacter(near, {8, 0, 1});  // 6 units off
  // Five frames are 0.1 seconds: once the character has gone the brick must return almost at once,
  // not after another full duration.
  EXPECT_TRUE(arena.StepUntil([&] { return Standing(a) && Standing(b); }, 5));
}

TEST_F(BrickPowerUpTest, ABrickWaitsUntilTheLastOfSeveralNearCharactersHasGone) {
  ArenaPeer& a = arena.AddPlayer("a");
  ArenaPeer& b = arena.AddPlayer("b");
  // The first to join is the one the brick's checks find first.
  const std::int32_t first = ReadyCharacter(b, {6.5f, 0, 1}, CharacterStats{0, 0, 5, 0, false});
  // Distance to the brick is the square root of 4 * 4 + 1 * 1, about 4.1, so this character blocks
  // regrowth by itself.
  const std::int32_t second = ReadyCharacter(a, {6, 0, 2}, CharacterStats{0, 0, 5, 0, false});
  SetRegrowTime();
  const float brokenAt = BreakBrick();
  arena.StepUntil([&] { return MasterTime() >= brokenAt + kRegrow + 1; }, 1000);
  EXPECT_FALSE(Standing(a));
  MoveCharacter(first, {9, 0, 1});
  // Twice the five frames allowed at the end, so a brick that looked only at the first character
  // would have grown back by now.
  arena.Step(10);
  EXPECT_FALSE(Standing(a)) << "the second character is still within five units";
  MoveCharacter(second, {9, 0, 2});
  EXPECT_TRUE(arena.StepUntil([&] { return Standing(a) && Standing(b); }, 5));
}

TEST_F(BrickPowerUpTest, APowerUpGoesToTheFirstLivingCharacterOnceAndPaysOnlyItsPlayer) {
  ArenaPeer& a = arena.AddPlayer("a");
  ArenaPeer& b = arena.AddPlayer("b");
  const std::int32_t first = ReadyCharacter(b, {8, 0, 2}, CharacterStats{});
  const std::int32_t second = ReadyCharacter(a, {10, 0, 2}, CharacterStats{});
  // Balances are compared with these starting values, so the test does not depend on what a new
  // peer owns.
  const std::int32_t coinsA = a.Currency("COIN");
  const std::int32_t coinsB = b.Currency("COIN");
  // Lands one cell away from the first character, who must not take it until moved onto it.
  ASSERT_NE(DropPowerUp({8, 0, 1}), nullptr);
  arena.Step(3);

  MoveCharacter(first, {8, 0, 1});
  arena.Step(3);
  MoveCharacter(second, {8, 0, 1});  // too late: already taken
  arena.Step(3);
  for (ArenaPeer* p : {&a, &b}) {
    EXPECT_EQ(p->Character(first)->addStats().bombRange, 1);
    EXPECT_EQ(p->Character(second)->addStats().bombRange, 0);
  }
  EXPECT_EQ(b.Currency("COIN"), coinsB + 3);
  EXPECT_EQ(a.Currency("COIN"), coinsA);

  // A taken power-up is marked dead first and leaves the scene only after this delay; the extra
  // 0.1 seconds gives the removal five frames to reach both peers.
  arena.StepSeconds(PowerUpEntity::DestroyDelay + 0.1f);
  EXPECT_TRUE(PowerUps(a).empty());
  EXPECT_TRUE(PowerUps(b).empty());
  EXPECT_EQ(a.Character(first)->addStats().bombRange, 1);  // added once, on the master client
}

TEST_F(BrickPowerUpTest, ADeadCharacterLeavesThePowerUpAndABlastDestroysIt) {
  ArenaPeer& a = arena.AddPlayer("a");
  ArenaPeer& b = arena.AddPlayer("b");
  const std::int32_t ghost = ReadyCharacter(b, {10, 0, 2}, CharacterStats{});
  {
    auto s = a.Scope();
    // Set on the master client's copy, although b owns the character: a joined first and so is the
    // master client, where pick-ups are decided.
    a.Character(ghost)->setIsDead(true);
  }
  ASSERT_NE(DropPowerUp({10, 0, 1}), nullptr);
  arena.Step(3);
  MoveCharacter(ghost, {10, 0, 1});
  arena.Step(3);
  ASSERT_EQ(PowerUps(b).size(), 1u);
  EXPECT_FALSE(PowerUps(b)[0]->isDead());
  EXPECT_EQ(a.Character(ghost)->addStats().bombRange, 0);

  // Range 0 from x = 11 burns x = 10, the cell where the power-up still lies.
  BombEntity* bomb = PlaceBomb({11, 0, 1}, 0);
  {
    auto s = a.Scope();
    bomb->Explode();
  }
  arena.Step(3);
  EXPECT_TRUE(PowerUps(a).empty());
  EXPECT_TRUE(PowerUps(b).empty());
}

TEST_F(BrickPowerUpTest, APowerUpInTwoBlastsOfOneChainIsDestroyedOnce) {
  ArenaPeer& a = arena.AddPlayer("a");
  ArenaPeer& b = arena.AddPlayer("b");
  ASSERT_NE(DropPowerUp({10, 0, 1}), nullptr);
  // The first blast burns the power-up on its way left to the second bomb, whose own blast
  // burns it again before the first destruction has gone through.
  BombEntity* first = PlaceBomb({11, 0, 1}, 1);
  BombEntity* second = PlaceBomb({9, 0, 1}, 0);
  arena.Step(3);
  {
    auto s = a.Scope();
    first->Explode();
    // No frame has been stepped since the first Explode, so the chain has to run inside that one
    // call.
    EXPECT_TRUE(second->Exploded());
  }
  arena.Step(3);
  EXPECT_TRUE(PowerUps(a).empty());
  EXPECT_TRUE(PowerUps(b).empty());
  // The lists above would be empty after a double destruction too; the log is what tells one
  // attempt from two.
  EXPECT_EQ(a.LogLines("Cannot destroy"), 0);
}

TEST_F(BrickPowerUpTest, ALateJoinerSeesEveryBrokenBrick) {
  // Replaces the corridor from SetUp, which works because no peer has been added yet.
  UseGrid({"#########",
           "#.*.*.*.#",
           "#########"});
  ArenaPeer& a = arena.AddPlayer("a");
  BombEntity* bomb = PlaceBomb({3, 0, 1}, 0);  // breaks the bricks at 2 and 4, not 6
  {
    auto s = a.Scope();
    bomb->Explode();
  }
  // Lets the collapse delay pass and the renderers be hidden before the newcomer connects, so it
  // has to learn the finished state on joining rather than watch it happen.
  arena.StepSeconds(1.0f);
  ArenaPeer& late = arena.AddPlayer("late");
  arena.Step(5);
  struct Case {
    float x;
    bool broken;
  };
  for (Case c : {Case{2, true}, Case{4, true}, Case{6, false}}) {
    SCOPED_TRACE(c.x);
    BrickEntity* there = BrickAt(a, {c.x, 0, 1});
    BrickEntity* here = BrickAt(late, {c.x, 0, 1});
    ASSERT_NE(here, nullptr);
    std::int32_t idThere = 0, idHere = 0;
    {
      auto s = a.Scope();
      idThere = there->GetComponent<NetworkView>()->viewId();
    }
    auto s = late.Scope();
    idHere = here->GetComponent<NetworkView>()->viewId();
    // Each peer builds its own bricks, yet messages find their target by view id, so the ids must
    // agree for the state to land on the right brick.
    EXPECT_EQ(idHere, idThere);
    EXPECT_EQ(here->isDead(), c.broken);
    EXPECT_EQ(here->isRendererDisabled(), c.broken);
    for (Shape* shape : here->gameObject()->GetComponentsInChildren<Shape>(true)) EXPECT_EQ(shape->enabled(), !c.broken);
  }
}

TEST_F(BrickPowerUpTest, PlantBlastAndPickUpSoundOnTheEffectsChannel) {
  // Copied so that the hook already installed still runs first; assigning a new one without
  // calling it would lose the templates it registers.
  auto base = arena.extraTemplates;
  arena.extraTemplates = [base](ArenaPeer& peer) {
    base(peer);
    // Each clip is 2205 zero samples at 22050 Hz, a tenth of a second of silence.
    for (const char* clip : {"tick", "boom", "ding"})
      AudioClips::Add(std::make_shared<AudioClip>(clip, 22050, 1, std::vector<float>(2205, 0.0f)));
    BombTemplate bomb;
    bomb.name = "LoudBomb";
    bomb.plantSound = "tick";
    bomb.explosionSound = "boom";
    bomb.Register();
    PowerUpTemplate powerUp;
    powerUp.name = "LoudPowerUp";
    powerUp.pickUpSound = "ding";
    powerUp.Register();
  };
  ArenaPeer& a = arena.AddPlayer("a");
  auto s = a.Scope();
  AudioManager* audio = GameObject::Create("Audio")->AddComponent<AudioManager>();
  audio->sfxVolumeSetting().SetLevelSetting(0.4f);
  const float level = audio->sfxVolumeSetting().Level();
  // Guards the checks below: with a level of 1, a source left at full volume would pass unnoticed.
  ASSERT_LT(level, 1.0f);
  // Collects one volume for each source holding the clip, so comparing with a one-element list
  // checks both that the sound has exactly one source and that it has the channel's level.
  auto played = [&](const std::string& clip) {
    std::vector<float> volumes;
    for (AudioSource* source : a.rt->scenes().FindObjectsOfType<AudioSource>())
      if (source->clip() && source->clip()->name() == clip) volumes.push_back(source->volume());
    return volumes;
  };

  BombEntity* bomb = PlaceBomb({6, 0, 1}, 0, "LoudBomb");
  EXPECT_EQ(played("tick"), std::vector<float>{level});
  bomb->Explode();
  // Checked without stepping a frame, so the sound must start within Explode itself.
  EXPECT_EQ(played("boom"), std::vector<float>{level});

  const std::int32_t picker = ReadyCharacter(a, {10, 0, 2}, CharacterStats{});
  a.Gameplay()->SpawnPowerUp("LoudPowerUp", {10, 0, 1});
  arena.Step(2);
  MoveCharacter(picker, {10, 0, 1});
  arena.Step(2);
  ASSERT_EQ(PowerUps(a).size(), 1u);
  EXPECT_TRUE(PowerUps(a)[0]->isDead());
  EXPECT_EQ(played("ding"), std::vector<float>{level});
}

// A computer-controlled character: a room object of the master client.
class TestBot : public CharacterEntity {
 public:
  bool IsBot() const override { return true; }
};

TEST_F(BrickPowerUpTest, ABotGainsThePowerUpsStatsButNobodyItsCurrencies) {
  auto base = arena.extraTemplates;
  arena.extraTemplates = [base](ArenaPeer& peer) {
    base(peer);
    // Registered in each peer's runtime, because the room object made by the master client has to
    // be built by the other peer as well.
    Templates::Register("TestBot", [] {
      GameObject* root = GameObject::Create("TestBot");
      root->AddComponent<NetworkView>();
      root->AddComponentWith<Rigidbody>([](Rigidbody& b) { b.setFreezeRotation(true); });
      root->AddComponentWith<CapsuleCollider>([](CapsuleCollider& c) {
        // A centre at half the height of 1.2 puts the capsule's base at the node's origin, level
        // with the floor at y = 0.
        c.setRadius(0.3f);
        c.setHeight(1.2f);
        c.setCenter(Vec3(0, 0.6f, 0));
      });
      root->AddComponent<NetworkTransformSync>();
      root->AddComponent<TestBot>();
      return root;
    });
    NetworkClient::Instance().AllowNetworkCreation("TestBot");
  };
  ArenaPeer& a = arena.AddPlayer("a");
  ArenaPeer& b = arena.AddPlayer("b");
  const std::int32_t coinsA = a.Currency("COIN");
  const std::int32_t coinsB = b.Currency("COIN");
  CharacterEntity* bot = nullptr;
  {
    auto s = a.Scope();
    bot = a.net().InstantiateRoomObject("TestBot", Vec3(10, 0, 2), IdentityQuat())->GetComponent<CharacterEntity>();
  }
  ASSERT_NE(DropPowerUp({10, 0, 1}), nullptr);
  arena.Step(3);
  {
    auto s = a.Scope();
    bot->transform()->setPosition({10, 0, 1});
  }
  arena.Step(5);
  {
    auto s = a.Scope();
    EXPECT_EQ(bot->addStats().bombRange, 1);
  }
  // Indexing works because five frames after the pick-up the dead power-up has not yet been
  // removed.
  EXPECT_TRUE(PowerUps(a)[0]->isDead());
  // The peer running the bot is checked as well as the other one: controlling a bot must not earn
  // its pick-up's coins.
  EXPECT_EQ(a.Currency("COIN"), coinsA);
  EXPECT_EQ(b.Currency("COIN"), coinsB);
}

}  // namespace
}  // namespace gb::test
