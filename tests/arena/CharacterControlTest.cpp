/*
 * Checks how a character is steered, plants and kicks bombs, animates, dies and is drawn, on the
 * peer that owns it and on the master client. Simulated input is set on B and moves B's own copy,
 * while plants, kicks and damage are settled on A, so the tests step the scenario before they look
 * at the other side. Each peer has its own objects and input, and the In helper enters the right
 * one for a single call. The stick keeps its last value between steps, which several tests rely
 * on.
 */
#include <gtest/gtest.h>

#include <limits>

#include "arena/BombEntity.h"
#include "arena/CharacterEntity.h"
#include "arena/CharacterModel.h"
#include "arena/GameplayManager.h"
#include "input/InputManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/input/PhysicalInput.h"
#include "platform/model/Animator.h"
#include "platform/model/Shape.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "net/replication/PhotonViewExt.h"
#include "tests/arena/ArenaScenario.h"
#include "tests/arena/FakeGameManager.h"

namespace gb::test {
namespace {

TEST(CharacterRounding, RoundsXAndZHalfToEvenAndKeepsY) {
  struct Case {
    Vec3 in, out;
  };
  // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4, while rounding away from
  // zero would turn 2.5 into 3. The y values 0.7 and -1 must pass through unchanged.
  for (const Case& k : std::vector<Case>{{{2.5f, 0.7f, 3.5f}, {2, 0.7f, 4}},
                                         {{-2.5f, 0, -3.5f}, {-2, 0, -4}},
                                         {{1.4f, 0, -0.6f}, {1, 0, -1}},
                                         {{0.5f, -1, 1.5f}, {0, -1, 2}},
                                         {{6.51f, 0, 6.49f}, {7, 0, 6}}}) {
    EXPECT_EQ(CharacterEntity::RoundXZ(k.in), k.out) << k.in.x << "," << k.in.z;
  }
}

// A (master client) and B; B steers its own character with simulated input.
class CharacterControlTest : public ::testing::Test {
 protected:
  CharacterControlTest() : a(s.AddPlayer("A")), b(s.AddPlayer("B")) {
    auto scope = b.Scope();
    // Set for B alone. The steering test turns on a switch of its own on A before it sets an axis
    // there.
    PhysicalInput::Current().setMobilePlatform(true);
  }
  template <class F>
  auto In(ArenaPeer& peer, F&& f) {
    auto scope = peer.Scope();
    return f();
  }
  // Returns only once the character is ready, so callers can use its body and stats at once. The
  // default Pellet gives no kick; tests that need one pass Kicker.
  std::int32_t Ready(ArenaPeer& owner, const std::string& bomb = "Pellet", const std::string& head = "Helmet") {
    std::int32_t id = s.SpawnCharacter(owner, "Scout", head, bomb);
    s.WaitUntilReady(id);
    return id;
  }
  // The values stay until they are set again, so the character keeps walking through later steps.
  // Put the stick back to 0, 0 when the walk is over.
  void Stick(float x, float y) {
    In(b, [&] {
      InputManager::SetAxis("Horizontal", x);
      InputManager::SetAxis("Vertical", y);
    });
  }
  // The step between press and release gives a frame the chance to see the button go down.
  void Fire() {
    In(b, [] { InputManager::SetButtonDown("Fire1"); });
    s.Step();
    In(b, [] { InputManager::SetButtonUp("Fire1"); });
  }
  Vec3 PositionOn(ArenaPeer& peer, std::int32_t id) { return peer.Character(id)->transform()->position(); }
  // Horizontal distance the owner's character covers in `seconds` with the stick at (x, y).
  float Walk(std::int32_t id, float x, float y, float seconds) {
    Stick(x, y);
    s.Step();  // the input is read in the frame, the movement follows in the next steps
    Vec3 from = PositionOn(b, id);
    s.StepSeconds(seconds);
    Vec3 to = PositionOn(b, id);
    Stick(0, 0);
    // Lets the released stick be read, so that this walk does not run on into the next
    // measurement.
    s.Step();
    // The height is left out, so a body settling on the ground does not count as distance.
    return glm::length(Vec3(to.x - from.x, 0, to.z - from.z));
  }
  // Looks through the peer's own network views, so it counts the bombs that have reached this
  // peer, not those that exist on the master client.
  std::vector<BombEntity*> BombsOn(ArenaPeer& peer) {
    auto scope = peer.Scope();
    std::vector<BombEntity*> out;
    for (NetworkView* v : peer.net().views())
      if (BombEntity* bomb = v->GetComponent<BombEntity>()) out.push_back(bomb);
    return out;
  }

  // Must stay above a and b: members are built in the order of declaration, and both references
  // come from AddPlayer on this scenario. A is added first and so becomes the master client.
  ArenaScenario s;
  ArenaPeer& a;
  ArenaPeer& b;
};

TEST_F(CharacterControlTest, TheStickMovesAtTheCharactersSpeedAndTurnsIt) {
  std::int32_t id = Ready(b);
  EXPECT_NEAR(Walk(id, 1, 0, 1.0f), 3.0f, 0.1f);      // 30 speed units: 3 units a second
  EXPECT_NEAR(Walk(id, 0.5f, 0, 1.0f), 1.5f, 0.1f);   // half a stick, half the speed
  // The stick at (1, 1) has a length of about 1.41, so without a limit the walk would cover about
  // 4.2 units.
  EXPECT_NEAR(Walk(id, 1, 1, 1.0f), 3.0f, 0.1f);      // a diagonal is no faster
  Vec3 forward = In(b, [&] { return b.Character(id)->transform()->forward(); });
  EXPECT_GT(glm::dot(forward, glm::normalize(Vec3(1, 0, 1))), 0.95f);  // it faces where it went

  // Each step of move speed adds 5 to the base of 30 units: 2 steps give 40, or 4 units a second.
  // Further down, 12 steps count as 9 and give 75, or 7.5.
  In(a, [&] { a.Character(id)->setAddStats(CharacterStats{0, 0, 0, 2, false}); });
  s.Step(3);
  EXPECT_FLOAT_EQ(In(b, [&] { return b.Character(id)->GetMoveSpeed(); }), 4.0f);
  EXPECT_NEAR(Walk(id, -1, 0, 1.0f), 4.0f, 0.1f);
  In(a, [&] { a.Character(id)->setAddStats(CharacterStats{0, 0, 0, 12, false}); });
  s.Step(3);
  EXPECT_FLOAT_EQ(In(b, [&] { return b.Character(id)->GetMoveSpeed(); }), 7.5f);  // capped at 9 steps

  // Only the owner steers: input on the master client moves nothing of B's.
  In(a, [] {
    // Gives A's input a real chance to be read, so that the test does not pass merely because A
    // ignores its stick.
    InputManager::setUseMobileInputOnNonMobile(true);
    InputManager::SetAxis("Horizontal", 1);
  });
  Vec3 before = PositionOn(b, id);
  s.StepSeconds(0.5f);
  EXPECT_NEAR(glm::distance(PositionOn(b, id), before), 0.0f, 0.01f);
}

TEST_F(CharacterControlTest, TypingIntoAFocusedFieldNeitherSteersNorPlants) {
  std::int32_t id = Ready(b);
  InputField* field = In(b, [] {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* box = GameObject::Create("Chat", canvas->transform());
    box->AddComponent<RectTransform>();
    auto* f = box->AddComponent<InputField>();
    f->ActivateInputField();
    return f;
  });
  ASSERT_TRUE(field->isFocused());
  Stick(1, 0);
  Vec3 before = PositionOn(b, id);
  Fire();
  s.StepSeconds(0.5f);
  // The input itself is zero while the field has the focus; the character is not just held in
  // place.
  EXPECT_EQ(In(b, [&] { return b.Character(id)->inputMove(); }), Vec2(0, 0));
  EXPECT_NEAR(glm::distance(PositionOn(b, id), before), 0.0f, 0.01f);
  EXPECT_TRUE(BombsOn(a).empty());

  In(b, [&] { field->DeactivateInputField(); });
  s.StepSeconds(0.5f);
  // The stick has been held at 1 all along, so giving up the focus is enough to start walking:
  // half a second at 3 units a second makes about 1.5 units.
  EXPECT_GT(glm::distance(PositionOn(b, id), before), 1.0f);
}

TEST_F(CharacterControlTest, FirePlantsAtTheRoundedCellWithinTheBombLimit) {
  std::int32_t id = Ready(b);
  // Off the cell centre (halves are the rounding test's; the physics step moves a body by a hair).
  In(b, [&] { b.Character(id)->transform()->setPosition(Vec3(2.3f, 0, 3.7f)); });
  // The plant is decided from the master client's copy, which therefore has to catch up with the
  // move first.
  s.StepSeconds(0.5f);  // transform sync brings the master client's copy there
  s.Step();
  Fire();
  s.Step(3);
  std::vector<BombEntity*> bombs = BombsOn(a);
  ASSERT_EQ(bombs.size(), 1u);
  // Compared exactly, since a rounded cell is a whole number: 2.3 gives 2 and 3.7 gives 4.
  EXPECT_EQ(bombs[0]->transform()->position().x, 2.0f);
  EXPECT_EQ(bombs[0]->transform()->position().z, 4.0f);
  EXPECT_EQ(BombsOn(b).size(), 1u);

  // bombAmount 0: one bomb on the map at a time.
  In(b, [&] { b.Character(id)->CmdPlantBomb(Vec3(4, 0, 4)); });
  s.Step(3);
  EXPECT_EQ(BombsOn(a).size(), 1u);
  EXPECT_EQ(a.Character(id)->bombs().size(), 1u);

  // One more with a bomb power-up; a request far from the character is served where it stands.
  In(a, [&] { a.Character(id)->setAddStats(CharacterStats{0, 1, 0, 0, false}); });
  In(b, [&] { b.Character(id)->transform()->setPosition(Vec3(5.2f, 0, 6.1f)); });
  s.StepSeconds(0.5f);
  In(b, [&] { b.Character(id)->CmdPlantBomb(Vec3(9, 0, 9)); });
  s.Step(3);
  bombs = BombsOn(a);
  ASSERT_EQ(bombs.size(), 2u);
  // The order of the views is not relied on: the bomb that is not at z = 4 must be the new one.
  Vec3 second = bombs[0]->transform()->position().z == 4.0f ? bombs[1]->transform()->position()
                                                             : bombs[0]->transform()->position();
  EXPECT_EQ(second.x, 5.0f);  // where the character stands, not (9, 9)
  EXPECT_EQ(second.z, 6.0f);
}

TEST_F(CharacterControlTest, WalkingStraightIntoABombKicksItAlongThatAxisOnly) {
  std::int32_t id = Ready(b, "Kicker");
  // Reset puts the stats of the chosen items into addStats. Until it has run, the character has no
  // kick even with this bomb.
  In(a, [&] { a.Character(id)->Reset(); });  // the Kicker bomb item gives the kick
  s.Step(3);
  ASSERT_TRUE(b.Character(id)->addStats().canKickBomb);
  BombEntity* bomb = In(a, [&] {
    return BombEntity::Plant(*a.Character(id)->bombData(), a.Character(id), Vec3(7, 0, 7));
  });
  ASSERT_NE(bomb, nullptr);
  const std::int32_t bombView = In(a, [&] { return bomb->GetComponent<NetworkView>()->viewId(); });
  s.Step(3);
  CharacterEntity* mine = b.Character(id);
  // B's own copy of the same bomb, found by the view id that both peers share. The touch on B must
  // use this one, while the result is read from A's copy.
  BombEntity* seen = In(b, [&] { return b.net().FindView(bombView)->GetComponent<BombEntity>(); });

  struct Case {
    Vec3 characterAt;
    Vec2 stick;
    std::int8_t dirX, dirZ;
  };
  // The stick's y is the grid's z: from (7, 8), pushing down leads to the bomb at (7, 7) and kicks
  // it along -z. The diagonal from (6, 6) points at the bomb as well, but must give no direction.
  for (const Case& k : std::vector<Case>{{{6, 0, 7}, {1, 0}, 1, 0},
                                         {{7, 0, 8}, {0, -1}, 0, -1},
                                         {{6, 0, 6}, {1, 1}, 0, 0}}) {
    SCOPED_TRACE(std::to_string(k.stick.x) + "," + std::to_string(k.stick.y));
    In(b, [&] {
      mine->transform()->setPosition(k.characterAt);
      InputManager::SetAxis("Horizontal", k.stick.x);
      InputManager::SetAxis("Vertical", k.stick.y);
    });
    s.Step(2);  // the owner reads the stick and moves
    In(b, [&] {
      // The touch is built by hand and handed to the callbacks, so the case does not depend on
      // when the physics would report it.
      Collision touch;
      touch.gameObject = seen->gameObject();
      touch.collider = seen->GetComponent<Collider>();
      mine->OnCollisionEnter(touch);
      EXPECT_EQ(mine->kickingBomb(), seen);
      // The character has moved during the two steps above. Putting it back restores the exact
      // line to the bomb before the kick is worked out.
      mine->transform()->setPosition(k.characterAt);
      mine->OnCollisionStay(touch);
    });
    s.Step(3);
    // Holds for the diagonal too: the kicker is recorded although both directions stay 0.
    EXPECT_EQ(bomb->kickerViewId(), id);
    EXPECT_EQ(bomb->dirX(), k.dirX);
    EXPECT_EQ(bomb->dirZ(), k.dirZ);
    // Clears the kicker and the direction, so the next case cannot pass on the values left by this
    // one.
    In(a, [&] { bomb->Kick(0, 0, 0); });
  }
  Stick(0, 0);
}

// Walks B's character from (3, 0, 3) toward a bomb at (5, 0, 3); returns the bomb.
BombEntity* WalkIntoBomb(ArenaScenario& s, ArenaPeer& a, ArenaPeer& b, std::int32_t id) {
  {
    auto scope = a.Scope();
    a.Character(id)->Reset();  // the items' stats, the kick among them when the bomb item has it
  }
  s.Step(3);
  {
    auto scope = b.Scope();
    b.Character(id)->transform()->setPosition(Vec3(3, 0, 3));
  }
  s.StepSeconds(0.5f);  // the master client sees it there
  BombEntity* bomb = nullptr;
  {
    auto scope = a.Scope();
    bomb = BombEntity::Plant(*a.Character(id)->bombData(), a.Character(id), Vec3(5, 0, 3));
  }
  s.Step(2);
  auto scope = b.Scope();
  InputManager::SetAxis("Horizontal", 1);
  return bomb;
}

TEST_F(CharacterControlTest, WithoutTheKickStatABombStopsTheCharacter) {
  std::int32_t id = Ready(b, "Pellet");
  BombEntity* bomb = WalkIntoBomb(s, a, b, id);
  ASSERT_NE(bomb, nullptr);
  s.StepSeconds(1.5f);
  EXPECT_EQ(bomb->dirX(), 0);
  // At 3 units a second, 1.5 seconds would carry the character from x = 3 to about 7.5 if the bomb
  // did not block it.
  EXPECT_LT(PositionOn(b, id).x, 4.5f);  // it bumped into the bomb
  EXPECT_NEAR(In(a, [&] { return bomb->transform()->position().x; }), 5.0f, 0.01f);
}

TEST_F(CharacterControlTest, ACharacterThatWalksIntoABombPushesItAway) {
  std::int32_t id = Ready(b, "Kicker");
  BombEntity* bomb = WalkIntoBomb(s, a, b, id);
  s.Step(3);
  ASSERT_NE(bomb, nullptr);
  // The moment of contact depends on the physics, so the test waits for the kick instead of
  // counting steps.
  ASSERT_TRUE(s.StepUntil([&] { return bomb->dirX() != 0; }, 100));
  EXPECT_EQ(bomb->kickerViewId(), id);
  EXPECT_EQ(bomb->dirX(), 1);
  EXPECT_EQ(bomb->dirZ(), 0);
  Stick(0, 0);
  s.StepSeconds(0.3f);
  EXPECT_GT(In(a, [&] { return bomb->transform()->position().x; }), 5.5f);  // it slides on
}

TEST_F(CharacterControlTest, KicksAndPlantsFromOthersForUnknownBombsOrOffTheGridAreRefused) {
  std::int32_t id = Ready(b, "Kicker");
  BombEntity* bomb = In(a, [&] {
    return BombEntity::Plant(*a.Character(id)->bombData(), a.Character(id), Vec3(7, 0, 7));
  });
  ASSERT_NE(bomb, nullptr);
  const std::int32_t bombView = In(a, [&] { return bomb->GetComponent<NetworkView>()->viewId(); });
  s.Step(3);
  std::int32_t other = Ready(a);
  In(a, [&] { a.Character(other)->CmdKick(bombView, 1, 0); });  // A kicks with its own character: fine
  s.Step(2);
  EXPECT_EQ(bomb->kickerViewId(), other);
  In(a, [&] { bomb->Kick(0, 0, 0); });

  In(a, [&] {  // the master client asks on B's behalf: not the owner
    // Sent directly on B's character, past CmdKick, so that the master client receives a kick
    // whose sender does not own that character.
    PhotonViewExt::MasterRPC(a.Character(id)->photonView(), &CharacterEntity::RpcKick, bombView, std::int8_t{1},
                             std::int8_t{0});
  });
  In(b, [&] {
    b.Character(id)->CmdKick(bombView + 5000, 1, 0);  // no such bomb
    // A direction of 100 is not one of the grid steps -1, 0 and 1.
    b.Character(id)->CmdKick(bombView, 100, 0);       // no step along the grid
  });
  s.Step(3);
  EXPECT_EQ(bomb->dirX(), 0);
  EXPECT_EQ(bomb->kickerViewId(), 0);
  EXPECT_EQ(a.LogLines("Dropped RpcKick"), 1);
  // Just one line, although B sent two bad kicks.
  EXPECT_EQ(a.LogLines("Refused a kick of actor " + std::to_string(b.actorNr())), 1);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Comparisons with a NaN are false, so a plain distance or range test could let such a position
  // through.
  In(b, [&] { b.Character(id)->CmdPlantBomb(Vec3(nan, 0, 1)); });
  s.Step(3);
  EXPECT_EQ(BombsOn(a).size(), 1u);  // only the one planted above
  EXPECT_EQ(a.LogLines("from actor " + std::to_string(b.actorNr()) + " on view " + std::to_string(id) + " refused"), 1)
      << "the network layer refuses a position that is not a number";
}

TEST_F(CharacterControlTest, BodiesAnimateFromTheEstimatedVelocityAndShowDeath) {
  std::int32_t id = Ready(b);
  Stick(1, 0);
  s.StepSeconds(0.6f);
  for (ArenaPeer* peer : {&a, &b}) {  // the remote copy moves by transform sync
    SCOPED_TRACE(peer->nickname);
    Animator* anim = peer->Character(id)->characterModel()->TempAnimator();
    ASSERT_NE(anim, nullptr);
    // The wide margin of 0.6 allows for a speed estimated from positions, which on A arrive only
    // by transform sync.
    EXPECT_NEAR(anim->GetFloat("MoveSpeed"), 3.0f, 0.6f);
    EXPECT_TRUE(anim->GetBool("IsGround"));
    EXPECT_FALSE(anim->GetBool("IsDead"));
  }
  // Together with the 0.6 seconds above this makes 1.6, by which the invincibility after the spawn
  // is over; an earlier hit would be ignored.
  s.StepSeconds(1.0f);
  In(a, [&] { a.Character(id)->ReceiveDamage(nullptr); });
  s.Step(3);
  // No step follows before the checks, so the zero speeds below were reached while the stick was
  // still held.
  Stick(0, 0);
  for (ArenaPeer* peer : {&a, &b}) {
    SCOPED_TRACE(peer->nickname);
    Animator* anim = peer->Character(id)->characterModel()->TempAnimator();
    EXPECT_TRUE(anim->GetBool("IsDead"));
    EXPECT_EQ(anim->GetFloat("MoveSpeed"), 0.0f);
    EXPECT_EQ(anim->GetFloat("JumpSpeed"), 0.0f);
    EXPECT_TRUE(anim->GetBool("IsGround"));
  }
  // A dead character does not walk.
  Vec3 before = PositionOn(b, id);
  Stick(1, 0);
  s.StepSeconds(0.5f);
  // The margin leaves room for small physics movement; half a second of walking would cover 1.5
  // units.
  EXPECT_NEAR(glm::distance(PositionOn(b, id), before), 0.0f, 0.05f);
}

TEST_F(CharacterControlTest, APlayerWhoStaysDeadLeavesAfterAMinuteButTheMasterClientNever) {
  std::int32_t theirs = Ready(b);
  std::int32_t masters = Ready(a);
  s.StepSeconds(1.6f);
  In(a, [&] {
    a.Character(theirs)->ReceiveDamage(nullptr);
    a.Character(masters)->ReceiveDamage(nullptr);
  });
  // The two waits enclose the minute: at 59 seconds B is still in the room, at 60.5 it has left.
  s.StepSeconds(59.0f);
  EXPECT_TRUE(In(b, [&] { return b.net().inRoom(); }));
  s.StepSeconds(1.5f);
  EXPECT_FALSE(In(b, [&] { return b.net().inRoom(); }));
  // A's character died in the same call as B's, so A stays because of its role and not because its
  // time is shorter.
  EXPECT_TRUE(In(a, [&] { return a.net().inRoom(); }));
  EXPECT_EQ(b.LogLines("leaving the room"), 1);
  EXPECT_EQ(a.LogLines("leaving the room"), 0);
}

TEST_F(CharacterControlTest, TheLeaveGoesThroughTheMatchManagerWhenThereIsOne) {
  // Created on B, because it is the dead player's own peer that leaves.
  FakeGameManager* manager = In(b, [] { return GameObject::Create("Match")->AddComponent<FakeGameManager>(); });
  std::int32_t id = Ready(b);
  s.StepSeconds(1.6f);
  In(a, [&] { a.Character(id)->ReceiveDamage(nullptr); });
  s.StepSeconds(61.0f);
  // Exactly one call, though the wait runs a second past the minute: the request must not be
  // repeated in each later frame.
  EXPECT_EQ(std::count(manager->calls.begin(), manager->calls.end(), "LeaveRoom"), 1);
}

int ShownShapes(ArenaPeer& peer, CharacterEntity* ch) {
  auto scope = peer.Scope();
  int n = 0;
  for (Shape* shape : ch->gameObject()->GetComponentsInChildren<Shape>(true)) n += shape->enabled() ? 1 : 0;
  return n;
}

TEST_F(CharacterControlTest, HidingAndInvincibilityChangeOnlyTheDrawing) {
  std::int32_t id = Ready(b);
  s.StepSeconds(1.6f);
  CharacterEntity* seen = a.Character(id);
  // The full count serves as the measure for later checks, on B's copy as well as on A's.
  const int all = ShownShapes(a, seen);
  ASSERT_GE(all, 2);  // body and head
  In(a, [&] { seen->SetIsHidding(true); });
  EXPECT_EQ(ShownShapes(a, seen), 0);
  EXPECT_TRUE(In(a, [&] { return seen->CacheCollider()->enabled(); }));  // still collides
  In(a, [&] { seen->SetIsHidding(false); });
  EXPECT_EQ(ShownShapes(a, seen), all);

  // Invincible: it blinks on every peer.
  In(a, [&] { seen->ServerInvincible(); });
  s.Step(2);
  // A step counts as shown only when all shapes are drawn. More than 3 of each kind in 20 steps
  // asks for real blinking, which a single flicker would not give.
  int shown = 0, dark = 0;
  for (int i = 0; i < 20; ++i) {
    s.Step();
    (ShownShapes(b, b.Character(id)) == all ? shown : dark) += 1;
  }
  EXPECT_GT(shown, 3);
  EXPECT_GT(dark, 3);
  s.StepSeconds(1.6f);
  // The blinking must end with everything drawn, not stop in a dark phase.
  EXPECT_EQ(ShownShapes(b, b.Character(id)), all);
}

TEST_F(CharacterControlTest, CollidersAreOnOnlyForTheMasterClientAndTheOwner) {
  // A third peer is needed, because A is the master client and B the owner; C is neither.
  ArenaPeer& c = s.AddPlayer("C");
  std::int32_t id = Ready(b);
  EXPECT_TRUE(In(a, [&] { return a.Character(id)->CacheCollider()->enabled(); }));
  EXPECT_TRUE(In(b, [&] { return b.Character(id)->CacheCollider()->enabled(); }));
  EXPECT_FALSE(In(c, [&] { return c.Character(id)->CacheCollider()->enabled(); }));
}

}  // namespace
}  // namespace gb::test
