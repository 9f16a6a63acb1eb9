/*
 * Steps small physics worlds and compares the contact callbacks they raise, journalled as text,
 * with an expected list. Fixtures build colliders, bodies and recorders; a test then moves an
 * object or flips a setting, runs frames of kStep and reads the journal. Comparing a whole journal
 * pins the order and number of callbacks as well as their kind, so tests clear it between phases.
 * Creation order matters too, because the older collider's side is expected to hear first.
 */
#include <functional>

#include "tests/platform/physics/PhysicsFixture.h"

namespace gb {
namespace {

using test::ContactRecorder;
using test::Journal;
using test::PhysicsTest;

// Layer numbers run from 0 to 31. Queries take them as bits, so layer 4 becomes the mask 1 << 4 =
// 16.
constexpr int kCharacterLayer = 8;
constexpr int kBombLayer = 9;
constexpr int kPickupLayer = 4;

// A character (sphere on a kinematic body, moved by code) and a static power-up trigger.
struct TriggerTest : PhysicsTest {
  // Members are built in declaration order, after the base has opened its runtime scope, so
  // character exists when body is attached to it. The pickup spans x = 2.5 to 3.5, so a hero of
  // radius 0.3 reaches it from x = 2.2 onward.
  SphereCollider* character = Sphere("hero", {0, 0, 0}, 0.3f, kCharacterLayer);
  Rigidbody* body = Body(character, /*kinematic=*/true);
  BoxCollider* pickup = Box("pickup", {3, 0, 0}, kPickupLayer);

  TriggerTest() {
    pickup->setIsTrigger(true);
    Record(character);
    Record(pickup);
  }
  void MoveHero(float x) { character->transform()->setPosition({x, 0, 0}); }
};

TEST_F(TriggerTest, EnterStayExitArriveInOrderOnBothObjects) {
  runtime.Frame(kStep);
  EXPECT_TRUE(journal.empty());

  MoveHero(2.8f);  // overlapping the pickup's face
  runtime.Frame(kStep);
  // The step that reports an enter reports no stay for the same contact.
  EXPECT_EQ(journal, (Journal{"hero.TriggerEnter:pickup", "pickup.TriggerEnter:hero"}));
  journal.clear();

  runtime.Frames(2, kStep);
  // Two steps give one stay per side each, four entries in all.
  EXPECT_EQ(journal, (Journal{"hero.TriggerStay:pickup", "pickup.TriggerStay:hero", "hero.TriggerStay:pickup",
                              "pickup.TriggerStay:hero"}));
  journal.clear();

  MoveHero(0);
  runtime.Frame(kStep);
  EXPECT_EQ(journal, (Journal{"hero.TriggerExit:pickup", "pickup.TriggerExit:hero"}));
  journal.clear();
  runtime.Frames(2, kStep);
  EXPECT_TRUE(journal.empty());
}

TEST_F(TriggerTest, AnEnterThatSwitchesTheOtherOffLeavesNoStaleEnterBehind) {
  // The hero's first component takes the pickup away in its enter; its second component
  // (recorded after it) must not get an enter for a contact that has already ended.
  struct TakesPickup : Component {
    void OnTriggerEnter(Collider* other) override { other->gameObject()->SetActive(false); }
  };
  GameObject* hero = character->gameObject();
  // Callbacks run in component order, so the fixture's recorder is removed and a new one is added
  // after TakesPickup. Left in front, it would note the enter before the pickup was switched off.
  DestroyImmediate(hero->GetComponent<test::ContactRecorder>());
  hero->AddComponent<TakesPickup>();
  Record(character);
  MoveHero(2.8f);
  // The second frame would expose an enter that had been held back and delivered late.
  runtime.Frames(2, kStep);
  // The exit comes at once, as the pickup leaves; nothing follows it.
  EXPECT_EQ(Entries("hero."), Journal{"hero.TriggerExit:pickup"});
}

TEST_F(TriggerTest, ContactsNeedARigidBodyOnOneSide) {
  // With the body gone, both colliders are static and even a full overlap stays silent. The body
  // pointer must not be used after this.
  DestroyImmediate(body);
  MoveHero(3);
  runtime.Frames(2, kStep);
  EXPECT_TRUE(journal.empty());

  // Adding a body is enough to start the contact at the next step, though nothing has moved.
  Body(character, /*kinematic=*/true);
  runtime.Frame(kStep);
  EXPECT_EQ(journal, (Journal{"hero.TriggerEnter:pickup", "pickup.TriggerEnter:hero"}));
}

// Runs one overlap through several ways of ending it. An object that is still active hears the
// exit even if its collider is off or destroyed; one that is deactivated or destroyed hears
// nothing.
TEST_F(TriggerTest, LeavingTheWorldEndsContactsWithAnExitToActiveObjects) {
  struct Case {
    const char* name;
    // Takes the fixture as an argument because a new one is built for each case.
    std::function<void(TriggerTest&)> leave;
    Journal expected;
  };
  const Case cases[] = {
      {"collider switched off", [](TriggerTest& t) { t.pickup->setEnabled(false); },
       {"hero.TriggerExit:pickup", "pickup.TriggerExit:hero"}},
      {"object deactivated", [](TriggerTest& t) { t.pickup->gameObject()->SetActive(false); },
       {"hero.TriggerExit:pickup"}},
      {"object destroyed at the end of the frame",
       [](TriggerTest& t) {
         Destroy(t.pickup->gameObject());
         // Destroy waits for the end of the frame, so both sides get one more stay before the
         // hero's exit.
         t.runtime.Frame(kStep);  // the frame's step still sees the pickup
       },
       {"hero.TriggerStay:pickup", "pickup.TriggerStay:hero", "hero.TriggerExit:pickup"}},
      {"object destroyed at once", [](TriggerTest& t) { DestroyImmediate(t.pickup->gameObject()); },
       {"hero.TriggerExit:pickup"}},
      {"character's collider destroyed, its object lives on",
       [](TriggerTest& t) { DestroyImmediate(t.character); },
       {"hero.TriggerExit:pickup", "pickup.TriggerExit:hero"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime rt{RuntimeOptions{.seed = 1}};
    Runtime::Scope s{rt};
    rt.log().setEcho(false);
    // Test leaves TestBody pure virtual, so the fixture can be created by hand only through a
    // subclass that defines it. Being local to the loop, it gives each case its own world and
    // journal.
    struct Fixture : TriggerTest {
      void TestBody() override {}
    } t;
    t.MoveHero(3);
    t.runtime.Frame(kStep);
    ASSERT_EQ(t.journal.size(), 2u);
    // Drops the two enters, so what follows comes from leaving alone.
    t.journal.clear();
    c.leave(t);
    EXPECT_EQ(t.journal, c.expected);
    t.journal.clear();
    // The exit was already delivered by leave, so further steps must neither repeat it nor start
    // the contact again.
    t.runtime.Frames(2, kStep);
    EXPECT_TRUE(t.Entries("hero.TriggerEnter").empty());
    EXPECT_TRUE(t.Entries("hero.TriggerExit").empty());
    EXPECT_TRUE(t.Entries("pickup.TriggerExit").empty());
  }
}

TEST_F(TriggerTest, SwitchingBackOnStartsANewContact) {
  MoveHero(3);
  runtime.Frame(kStep);
  // Both switches happen between two steps. The exit from the first is cleared with the journal,
  // and the next step must report an enter, not a stay, although the shapes never moved apart.
  pickup->setEnabled(false);
  pickup->setEnabled(true);
  journal.clear();
  runtime.Frame(kStep);
  EXPECT_EQ(journal, (Journal{"hero.TriggerEnter:pickup", "pickup.TriggerEnter:hero"}));
}

TEST_F(TriggerTest, CallbackThatDestroysTheOtherObjectEndsTheContactOnce) {
  struct Picker : Component {
    void OnTriggerEnter(Collider* other) override { DestroyImmediate(other->gameObject()); }
  };
  // Picker is added after the hero's recorder, so the recorder notes the enter first and the exit
  // follows from inside Picker's callback.
  character->gameObject()->AddComponent<Picker>();
  MoveHero(3);
  runtime.Frame(kStep);
  // The pickup is gone before it hears of the contact; the hero hears enter then exit.
  EXPECT_EQ(journal, (Journal{"hero.TriggerEnter:pickup", "hero.TriggerExit:pickup"}));
  journal.clear();
  runtime.Frames(2, kStep);
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(Physics::OverlapSphere({3, 0, 0}, 0.4f, 1 << kPickupLayer).empty());
}

TEST_F(TriggerTest, TriggerOnAChildOfABodyReportsToTheChildAndTheBodysObject) {
  // A long sensor under the hero reaches from the hero's own sphere into the pickup.
  GameObject* sensor = Object("sensor", {2.55f, 0, 0}, kCharacterLayer);
  // The hero stands at the origin, so the sensor stays at x = 2.55. With a length of 6 it covers x
  // = -0.45 to 5.55, which takes in both the hero's sphere and the pickup.
  sensor->transform()->SetParent(character->transform());
  BoxCollider* area = sensor->AddComponentWith<BoxCollider>([](BoxCollider& b) {
    b.setIsTrigger(true);
    b.setSize({6, 0.2f, 0.2f});
  });
  Record(area);
  // The sensor has no body of its own and resolves to the one on its parent, which is what routes
  // its contacts to the hero as well.
  ASSERT_EQ(area->attachedRigidbody(), body);
  runtime.Frame(kStep);
  // Parts of one body never touch each other; the hero hears of its sensor's contact.
  EXPECT_EQ(journal, (Journal{"pickup.TriggerEnter:sensor", "sensor.TriggerEnter:pickup", "hero.TriggerEnter:pickup"}));
}

// Static Physics calls act on the runtime whose scope is innermost. Colliders, ignored layer pairs
// and the trigger query setting must stay with the runtime they were set in.
TEST(PhysicsRuntimeTest, EachRuntimeHasItsOwnWorld) {
  Runtime first{RuntimeOptions{.seed = 1}};
  Runtime second{RuntimeOptions{.seed = 2}};
  {
    Runtime::Scope s{first};
    GameObject::Create("brick")->AddComponent<BoxCollider>();
    Physics::IgnoreLayerCollision(3, 5);
    Physics::setQueriesHitTriggers(false);
  }
  Runtime::Scope s{second};
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1).empty());
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 5));
  EXPECT_TRUE(Physics::queriesHitTriggers());
  {
    // This scope nests inside the one for second and finds the first world as it was left.
    Runtime::Scope back{first};
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1).size(), 1u);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(5, 3));
  }
}

// Solid contacts between a dynamic ball and a static floor.
struct CollisionTest : PhysicsTest {
  // The floor's top face lies at y = 0 and the ball's lowest point starts at 0.5, so it falls half
  // a unit. The floor is created first and is therefore the older collider.
  BoxCollider* floor = Box("floor", {0, -0.5f, 0}, 0, {10, 1, 10});
  SphereCollider* ball = Sphere("ball", {0, 1, 0}, 0.5f);
  Rigidbody* body = Body(ball, false, /*gravity=*/true);
  ContactRecorder* ballLog = Record(ball);
  ContactRecorder* floorLog = Record(floor);
};

TEST_F(CollisionTest, FallingBallEntersStaysAndExitsWithContactDetails) {
  // 40 steps of 0.02 make 0.8 seconds, time to land and come to rest.
  runtime.Frames(40, kStep);
  // The local journal hides the fixture's collider of the same name, which is why this->ball
  // appears below.
  Journal ball = Entries("ball."), floorEntries = Entries("floor.");
  ASSERT_FALSE(ball.empty());
  EXPECT_EQ(ball.front(), "ball.CollisionEnter:floor");
  EXPECT_EQ(floorEntries.front(), "floor.CollisionEnter:ball");
  EXPECT_EQ(ball.back(), "ball.CollisionStay:floor");
  EXPECT_EQ(std::count(ball.begin(), ball.end(), "ball.CollisionEnter:floor"), 1);
  EXPECT_NEAR(Pos(this->ball).y, 0.5f, 0.02f);  // resting on the floor

  // A record is written from its receiver's side: collider is the other shape, thisCollider its
  // own. The reference points into a vector that grows with further callbacks, so read it before
  // running another frame.
  const Collision& enter = ballLog->collisions.front();
  EXPECT_EQ(enter.collider, floor);
  EXPECT_EQ(enter.gameObject, floor->gameObject());
  // The floor is static and has no body to report.
  EXPECT_EQ(enter.rigidbody, nullptr);
  ASSERT_FALSE(enter.contacts.empty());
  EXPECT_NEAR(enter.contacts[0].normal.y, 1.0f, 1e-3f);  // out of the floor, toward the ball
  EXPECT_NEAR(enter.contacts[0].point.y, 0.0f, 0.05f);
  EXPECT_EQ(enter.contacts[0].thisCollider, this->ball);
  // Relative velocity is the other's minus the receiver's own: 0 - (-v) = +v for the ball, and -v
  // for the floor below.
  EXPECT_GT(enter.relativeVelocity.y, 2.0f);  // the floor rises toward the falling ball

  const Collision& floorEnter = floorLog->collisions.front();
  EXPECT_EQ(floorEnter.collider, this->ball);
  EXPECT_EQ(floorEnter.rigidbody, body);
  ASSERT_FALSE(floorEnter.contacts.empty());
  EXPECT_NEAR(floorEnter.contacts[0].normal.y, -1.0f, 1e-3f);
  EXPECT_LT(floorEnter.relativeVelocity.y, -2.0f);

  journal.clear();
  this->ball->transform()->setPosition({0, 3, 0});
  runtime.Frame(kStep);
  // Both sides hear of it, the older collider first.
  EXPECT_EQ(journal, (Journal{"floor.CollisionExit:ball", "ball.CollisionExit:floor"}));
  // An exit still names the other collider but carries no contact points.
  EXPECT_TRUE(ballLog->collisions.back().contacts.empty());
}

// A kinematic body is enough for trigger callbacks, but a solid contact needs a dynamic body on
// one side. The ball sits 0.2 deep in the floor and still nothing is reported.
TEST_F(CollisionTest, KinematicOrStaticPairsReportNoCollisions) {
  body->setIsKinematic(true);
  ball->transform()->setPosition({0, 0.3f, 0});  // sunk into the floor
  runtime.Frames(3, kStep);
  EXPECT_TRUE(journal.empty());
  EXPECT_NEAR(Pos(ball).y, 0.3f, 1e-5f);  // nothing pushes a kinematic body
}

// Two characters on the character layer walking into each other.
struct CharacterPairTest : PhysicsTest {
  // The radii add up to 0.6 and the centres are 1 apart, so a must cover 0.4 before they touch.
  SphereCollider* a = Sphere("a", {0, 0, 0}, 0.3f, kCharacterLayer);
  SphereCollider* b = Sphere("b", {1, 0, 0}, 0.3f, kCharacterLayer);
  Rigidbody* bodyA = Body(a);
  Rigidbody* bodyB = Body(b);

  CharacterPairTest() {
    Record(a);
    Record(b);
  }
};

TEST_F(CharacterPairTest, CharacterLayerIgnoringItselfLetsCharactersPassThrough) {
  // Both passes share one world, so positions, velocities and journal are reset each time; the
  // ignored pass leaves a beyond b.
  for (bool ignored : {true, false}) {
    SCOPED_TRACE(ignored ? "ignored" : "colliding");
    Physics::IgnoreLayerCollision(kCharacterLayer, kCharacterLayer, ignored);
    EXPECT_EQ(Physics::GetIgnoreLayerCollision(kCharacterLayer, kCharacterLayer), ignored);
    a->transform()->setPosition({0, 0, 0});
    b->transform()->setPosition({1, 0, 0});
    bodyA->setVelocity({2, 0, 0});
    bodyB->setVelocity({0, 0, 0});
    journal.clear();
    runtime.Frames(50, kStep);  // a would travel 2 units alone
    if (ignored) {
      // The prefix without a callback suffix covers enter, stay and exit together.
      EXPECT_TRUE(Entries("a.Collision").empty());
      EXPECT_NEAR(Pos(a).x, 2.0f, 0.05f);
      EXPECT_NEAR(Pos(b).x, 1.0f, 1e-4f);
    } else {
      EXPECT_EQ(Entries("a.CollisionEnter").size(), 1u);
      EXPECT_LT(Pos(a).x, Pos(b).x);  // b was pushed ahead instead
      EXPECT_GT(Pos(b).x, 1.1f);
    }
  }
}

// A pair set in one order must read the same in the other, and ignoring two layers must not affect
// a layer's contacts with itself.
TEST_F(CharacterPairTest, LayerIgnoreIsSymmetricAndChecksItsArguments) {
  Physics::IgnoreLayerCollision(kCharacterLayer, kBombLayer);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kBombLayer, kCharacterLayer));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kCharacterLayer, kCharacterLayer));
  Physics::IgnoreLayerCollision(kBombLayer, kCharacterLayer, false);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kCharacterLayer, kBombLayer));
  Physics::IgnoreLayerCollision(32, 1);
  EXPECT_TRUE(runtime.log().Contains(LogLevel::Error, "between 0 and 31"));
}

TEST_F(CharacterPairTest, LayerChangedByCodeAppliesAtTheNextStep) {
  Physics::IgnoreLayerCollision(kCharacterLayer, kCharacterLayer);
  // At 0.4 apart the spheres overlap by 0.2, so only the ignored layer keeps the journal empty.
  b->transform()->setPosition({0.4f, 0, 0});
  runtime.Frame(kStep);
  EXPECT_TRUE(journal.empty());
  // Layers 8 and 9 are not an ignored pair, so the same overlap now counts as a contact.
  b->gameObject()->setLayer(kBombLayer);
  runtime.Frame(kStep);
  EXPECT_EQ(Entries("a.CollisionEnter"), Journal{"a.CollisionEnter:b"});
  b->gameObject()->setLayer(kCharacterLayer);
  runtime.Frame(kStep);
  EXPECT_EQ(Entries("a.CollisionExit"), Journal{"a.CollisionExit:b"});
}

// A bomb planted under its planter: collisions between the two are ignored until the
// planter has walked off, then switched back.
struct BombPairTest : PhysicsTest {
  // The bomb reaches 0.4 from its centre and the planter has radius 0.3, so they touch while less
  // than 0.7 apart along x. Only the planter is recorded, and the journal holds its side alone.
  BoxCollider* bomb = Box("bomb", {0, 0, 0}, kBombLayer, Vec3(0.8f));
  Rigidbody* bombBody = Body(bomb, /*kinematic=*/true);
  SphereCollider* planter = Sphere("planter", {0, 0, 0}, 0.3f, kCharacterLayer);
  Rigidbody* planterBody = Body(planter);

  BombPairTest() {
    Record(planter);
    // Set before the first step, so the overlap at the origin never becomes a contact.
    Physics::IgnoreCollision(planter, bomb);
  }
};

TEST_F(BombPairTest, IgnoredPairSwitchedBackCollidesAgain) {
  EXPECT_TRUE(Physics::GetIgnoreCollision(bomb, planter));
  runtime.Frames(5, kStep);
  EXPECT_TRUE(journal.empty());
  EXPECT_NEAR(Pos(planter).x, 0.0f, 1e-5f);  // standing inside the bomb, not pushed

  planter->transform()->setPosition({2, 0, 0});  // walked off
  runtime.Frame(kStep);
  // Collisions come back on while the two are apart. Doing it at the origin would turn the deep
  // overlap into a contact.
  Physics::IgnoreCollision(planter, bomb, false);
  EXPECT_FALSE(Physics::GetIgnoreCollision(planter, bomb));

  planter->transform()->setPosition({0.6f, 0, 0});  // walks back into the bomb's side
  runtime.Frames(10, kStep);
  EXPECT_EQ(Entries("planter.CollisionEnter"), Journal{"planter.CollisionEnter:bomb"});
  // Starting at 0.6, the planter is 0.1 too deep and must end near 0.7, less a tolerance of 0.02.
  // The bomb is kinematic, so the planter takes the whole correction.
  EXPECT_GE(Pos(planter).x, 0.4f + 0.3f - 0.02f);  // pushed out of the bomb
  EXPECT_NEAR(Pos(bomb).x, 0.0f, 1e-6f);
}

TEST_F(BombPairTest, IgnoringATouchingPairEndsItsContact) {
  Physics::IgnoreCollision(planter, bomb, false);
  planter->transform()->setPosition({0.65f, 0, 0});
  runtime.Frame(kStep);
  ASSERT_EQ(Entries("planter.CollisionEnter"), Journal{"planter.CollisionEnter:bomb"});
  // The arguments are swapped from the call above, as a pair has no order. The contact ends at the
  // next step with an exit.
  Physics::IgnoreCollision(bomb, planter);
  runtime.Frame(kStep);
  EXPECT_EQ(Entries("planter.CollisionExit"), Journal{"planter.CollisionExit:bomb"});
}

TEST_F(BombPairTest, TriggerTurningSolidSwapsTheKindOfContact) {
  Physics::IgnoreCollision(planter, bomb, false);
  bomb->setIsTrigger(true);
  planter->transform()->setPosition({0.65f, 0, 0});
  runtime.Frame(kStep);
  EXPECT_EQ(journal, Journal{"planter.TriggerEnter:bomb"});
  journal.clear();
  // Nothing has moved since the trigger contact began. One step must close it and open the solid
  // one, exit before enter, so that the two kinds never overlap.
  bomb->setIsTrigger(false);
  runtime.Frame(kStep);
  EXPECT_EQ(journal, (Journal{"planter.TriggerExit:bomb", "planter.CollisionEnter:bomb"}));
}

TEST_F(BombPairTest, DestroyedColliderForgetsItsIgnoredPairs) {
  SphereCollider* other = Sphere("other", {5, 0, 0}, 0.3f);
  Physics::IgnoreCollision(other, bomb);
  DestroyImmediate(other->gameObject());
  // Destroying other must clear its own pairs only; the bomb's pair with the planter has to
  // survive.
  EXPECT_TRUE(Physics::GetIgnoreCollision(planter, bomb));
  Physics::IgnoreCollision(nullptr, bomb);
  EXPECT_TRUE(runtime.log().Contains(LogLevel::Error, "IgnoreCollision needs two colliders"));
}

}  // namespace
}  // namespace gb
