/*
 * Plays whole network sessions in one process to check networked objects: remote calls, creation,
 * ownership, destruction, transform updates, late joining and limits. In the shared fixture A, B
 * and C enter one room as actors 1, 2 and 3, with A as master. A test acts on one peer inside that
 * peer's Scope, since the client works on the current runtime, then steps the world so messages
 * pass through the server, and finally looks up each peer's own copy by view id. Effects seen
 * before a step are the acting peer's local ones.
 */
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkView.h"
#include "tests/platform/net/NetScenario.h"
#include "tests/platform/net/ProbeComponent.h"

namespace gb::test {
namespace {

using Calls = std::vector<std::string>;

// The copy of a networked object on one peer.
NetworkView* ViewOn(Peer& p, std::int32_t viewId) {
  // Null when this peer has no such view, which is how tests show that an object was destroyed or
  // refused. The raw pointer outlasts the scope opened here but not the object, so look it up
  // again after stepping.
  auto s = p.Scope();
  return p.net().FindView(viewId);
}

// A missing view yields a marker entry instead of an empty list, so a check for "no calls" cannot
// pass just because the object is absent.
Calls CallsOn(Peer& p, std::int32_t viewId) {
  NetworkView* v = ViewOn(p, viewId);
  return v ? v->GetComponent<ProbeComponent>()->calls : Calls{"<no view>"};
}

// Creates the probe on p at once and returns its view id, or 0 when creation is refused; the other
// peers have it only after some steps. With roomObject set, p has to be the master.
std::int32_t MakeProbe(Peer& p, Vec3 at = Vec3(0, 0, 0), bool roomObject = false, Value data = {}) {
  auto s = p.Scope();
  GameObject* go = roomObject ? p.net().InstantiateRoomObject(NetScenario::kProbe, at, IdentityQuat(), data)
                              : p.net().Instantiate(NetScenario::kProbe, at, IdentityQuat(), data);
  return go ? go->GetComponent<NetworkView>()->viewId() : 0;
}

// Takes the server config through the constructor because the world is built there, before SetUp
// runs; a derived fixture can thus change limits.
class NetObjects : public ::testing::Test {
 protected:
  explicit NetObjects(ServerConfig config = NetScenario::DefaultConfig()) : world(std::move(config)) {}
  void SetUp() override {
    a = &world.AddPeer("A");
    b = &world.AddPeer("B");
    c = &world.AddPeer("C");
    // The literal actor numbers in the tests rest on this order; swapping the arguments would
    // change who is master.
    world.Room3(*a, *b, *c);
  }
  NetScenario world;
  Peer* a = nullptr;
  Peer* b = nullptr;
  Peer* c = nullptr;
};

TEST_F(NetObjects, RpcsReachEachTargetInOrderNamingTheSender) {
  std::int32_t id = MakeProbe(*a);
  ASSERT_NE(id, 0);
  world.Step(3);
  {
    auto s = b->Scope();
    NetworkView* v = b->net().FindView(id);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->Rpc("RpcNote", RpcTarget::All, std::string("all-1")));
    // The sender runs its own call at once.
    EXPECT_EQ(v->GetComponent<ProbeComponent>()->calls, Calls{"RpcNote(all-1)@2"});
    // Others leaves out B itself, MasterClient reaches A alone and RpcTo with 3 reaches C alone,
    // so none of these three appears in B's own list.
    v->Rpc("RpcNote", RpcTarget::Others, std::string("others-2"));
    v->Rpc("RpcNote", RpcTarget::MasterClient, std::string("master-3"));
    v->RpcTo("RpcNote", 3, std::string("target-4"));
    v->Rpc("RpcNote", RpcTarget::All, std::string("all-5"));
  }
  world.Step(4);
  // The number after @ is the sender's actor number, 2 for B. A misses call 4 and C misses call 3,
  // yet both keep the order of sending.
  EXPECT_EQ(CallsOn(*a, id), (Calls{"RpcNote(all-1)@2", "RpcNote(others-2)@2", "RpcNote(master-3)@2", "RpcNote(all-5)@2"}));
  EXPECT_EQ(CallsOn(*b, id), (Calls{"RpcNote(all-1)@2", "RpcNote(all-5)@2"}));
  EXPECT_EQ(CallsOn(*c, id), (Calls{"RpcNote(all-1)@2", "RpcNote(others-2)@2", "RpcNote(target-4)@2", "RpcNote(all-5)@2"}));
}

TEST_F(NetObjects, MasterAndSelfTargetedRpcsRunLocallyAndGoNowhereElse) {
  std::int32_t id = MakeProbe(*a);
  world.Step(3);
  {
    auto s = a->Scope();
    NetworkView* v = a->net().FindView(id);
    // A is both the master and actor 1, so both calls resolve to the caller and have run by the
    // time the list is read, with no step between.
    v->Rpc("RpcNote", RpcTarget::MasterClient, std::string("mine"));
    v->RpcTo("RpcNote", 1, std::string("self"));
    EXPECT_EQ(v->GetComponent<ProbeComponent>()->calls, (Calls{"RpcNote(mine)@1", "RpcNote(self)@1"}));
    // A player not in the room is refused.
    EXPECT_FALSE(v->RpcTo("RpcNote", 42, std::string("ghost")));
  }
  // Gives a stray copy time to arrive before the other lists are found empty.
  world.Step(4);
  EXPECT_TRUE(CallsOn(*b, id).empty());
  EXPECT_TRUE(CallsOn(*c, id).empty());
}

TEST_F(NetObjects, AnRpcLargerThanAMessageIsRefusedEverywhereAndTheNextOnesTravelIntact) {
  std::int32_t id = MakeProbe(*a);
  world.Step(3);
  {
    auto s = a->Scope();
    NetworkView* v = a->net().FindView(id);
    ASSERT_TRUE(v->Rpc("RpcNote", RpcTarget::All, std::string("before")));
    // The text alone is 71,680 characters. The size has to be judged before the local run that All
    // brings, or A would record a call that nobody else receives.
    EXPECT_FALSE(v->Rpc("RpcNote", RpcTarget::All, std::string(70 * 1024, 'x')));
    EXPECT_TRUE(a->rt->log().Contains(LogLevel::Warning, "\"RpcNote\" on view " + std::to_string(id) +
                                                          " not sent: it is larger than a message"));
    // These follow the refused call directly, so a half-written message left behind would damage
    // them.
    ASSERT_TRUE(v->RpcTo("RpcNote", 3, std::string("after")));
    ASSERT_TRUE(v->Rpc("RpcNote", RpcTarget::Others, std::string("last")));
  }
  world.Step(4);
  EXPECT_EQ(CallsOn(*a, id), Calls{"RpcNote(before)@1"}) << "a refused call does not run locally either";
  EXPECT_EQ(CallsOn(*b, id), (Calls{"RpcNote(before)@1", "RpcNote(last)@1"}));
  EXPECT_EQ(CallsOn(*c, id), (Calls{"RpcNote(before)@1", "RpcNote(after)@1", "RpcNote(last)@1"}));
}

TEST_F(NetObjects, PausedMessageQueueHoldsDeliveriesInOrderUntilResumed) {
  std::int32_t id = MakeProbe(*a);
  world.Step(3);
  {
    auto s = b->Scope();
    b->net().setIsMessageQueueRunning(false);
  }
  {
    auto s = a->Scope();
    NetworkView* v = a->net().FindView(id);
    v->Rpc("RpcNote", RpcTarget::Others, std::string("one"));
    v->Rpc("RpcNote", RpcTarget::Others, std::string("two"));
  }
  // Four steps are enough for delivery in the other tests, so an empty list here means the calls
  // are held back, not late.
  world.Step(4);
  EXPECT_TRUE(CallsOn(*b, id).empty());
  {
    auto s = b->Scope();
    b->net().setIsMessageQueueRunning(true);
  }
  // A single step hands over everything held, oldest first.
  world.Step();
  EXPECT_EQ(CallsOn(*b, id), (Calls{"RpcNote(one)@1", "RpcNote(two)@1"}));
}

TEST_F(NetObjects, CreationsReachEveryClientWithIdsOwnersAndData) {
  // The nested array mixes an integer and a string, so the comparison below covers both types and
  // their order after the trip.
  std::int32_t mine = MakeProbe(*b, Vec3(1, 0, 2), false, Value(ValueArray{Value(std::int32_t{7}), Value("red")}));
  std::int32_t room = MakeProbe(*a, Vec3(3, 0, 4), true);
  ASSERT_NE(mine, 0);
  ASSERT_NE(room, 0);
  world.Step(3);
  for (Peer* p : {a, b, c}) {
    auto s = p->Scope();
    NetworkView* v = p->net().FindView(mine);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->ownerActorNr(), 2);
    EXPECT_EQ(v->isMine(), p == b);
    EXPECT_EQ(v->instantiationData(), Value(ValueArray{Value(std::int32_t{7}), Value("red")}));
    // The position arrives with the creation and applies in full, unlike later moves, which are
    // smoothed; hence the exact comparison.
    EXPECT_EQ(v->transform()->position(), Vec3(1, 0, 2));
    NetworkView* r = p->net().FindView(room);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->isRoomObject());
    EXPECT_EQ(r->isMine(), p == a);  // the master controls room objects
  }
  auto s = b->Scope();
  // B is not the master, so a room object is refused with null. An unknown template name fails the
  // same way and also logs an error.
  EXPECT_EQ(b->net().InstantiateRoomObject(NetScenario::kProbe, Vec3(0, 0, 0), IdentityQuat()), nullptr);
  EXPECT_EQ(b->net().Instantiate("NoSuchTemplate", Vec3(0, 0, 0), IdentityQuat()), nullptr);
  EXPECT_TRUE(b->rt->log().Contains(LogLevel::Error, "no template has that name"));
}

TEST_F(NetObjects, LateJoinerSeesCachedObjectsAndRoomPropertiesAtOnceButNoOldRpcs) {
  // D has a runtime from here on but connects only later, so all that happens in between can reach
  // it only as stored room state.
  Peer& d = world.AddPeer("D");
  std::int32_t mine = MakeProbe(*a, Vec3(1, 0, 1));
  std::int32_t room = MakeProbe(*a, Vec3(2, 0, 2), true);
  {
    auto s = a->Scope();
    a->net().SetRoomProperties(Table{{"rCD", Value(42.5f)}, {"tKB", Value(std::int32_t{3})}});
    a->net().FindView(mine)->Rpc("RpcNote", RpcTarget::All, std::string("before"));
  }
  world.Step(3);
  bool propertiesAtJoin = false;
  // Samples the properties inside the callback itself; if they came even one frame after the join,
  // the flag would stay false.
  d.events.onJoinedRoom = [&] {
    propertiesAtJoin = d.net().RoomProperty("rCD") && *d.net().RoomProperty("rCD") == Value(42.5f) &&
                       *d.net().RoomProperty("tKB") == Value(std::int32_t{3});
  };
  world.Connect(d, "user-d");
  world.JoinRoom(d, "room");
  EXPECT_TRUE(propertiesAtJoin);
  {
    auto s = d.Scope();
    ASSERT_NE(d.net().FindView(mine), nullptr);
    ASSERT_NE(d.net().FindView(room), nullptr);
    EXPECT_EQ(d.net().FindView(mine)->ownerActorNr(), 1);
    EXPECT_EQ(d.net().FindView(room)->transform()->position(), Vec3(2, 0, 2));
  }
  // Empty rather than the "<no view>" marker: the object is there, and the earlier call was not
  // replayed.
  EXPECT_TRUE(CallsOn(d, mine).empty());
}

TEST_F(NetObjects, LeavingPlayersObjectsGoEverywhereRoomObjectsStay) {
  std::int32_t bs = MakeProbe(*b);
  std::int32_t bot = MakeProbe(*a, Vec3(0, 0, 0), true);
  world.Step(3);
  // A Ref turns false once its object is destroyed, whereas the raw pointers from ViewOn could not
  // be tested afterwards.
  Ref<NetworkView> onA(ViewOn(*a, bs)), onC(ViewOn(*c, bs)), onB(ViewOn(*b, bs));
  ASSERT_TRUE(onA && onC && onB);
  {
    auto s = b->Scope();
    b->net().LeaveRoom();
  }
  ASSERT_TRUE(world.StepUntil([&] { return c->events.Saw("Left:2"); }));
  // One more frame after the event, so the removals are complete on every peer before they are
  // checked.
  world.Step();
  EXPECT_FALSE(onA);
  EXPECT_FALSE(onC);
  EXPECT_FALSE(onB);  // the leaver drops the room's objects too
  EXPECT_NE(ViewOn(*a, bot), nullptr);
  EXPECT_NE(ViewOn(*c, bot), nullptr);
  EXPECT_EQ(ViewOn(*b, bot), nullptr);
}

TEST_F(NetObjects, RoomObjectStaysWhenItsCreatorMasterLeaves) {
  std::int32_t bot = MakeProbe(*a, Vec3(0, 0, 0), true);
  world.Step(3);
  {
    auto s = a->Scope();
    a->net().LeaveRoom();
  }
  // With actor 1 gone the role passes to actor 2; waiting for that event matters because control
  // of the room object follows the master.
  ASSERT_TRUE(world.StepUntil([&] { return b->events.Saw("Master:2"); }));
  world.Step();
  NetworkView* v = ViewOn(*b, bot);
  ASSERT_NE(v, nullptr);
  auto s = b->Scope();
  EXPECT_TRUE(v->isMine());  // the new master controls it
}

TEST_F(NetObjects, OnlyTheOwnerOrTheMasterDestroys) {
  std::int32_t as = MakeProbe(*a);
  std::int32_t bs = MakeProbe(*b);
  std::int32_t cs = MakeProbe(*c);
  world.Step(3);
  {
    auto s = c->Scope();
    // Refused on C itself, which the later check confirms: this object is still present on all
    // three peers.
    EXPECT_FALSE(c->net().Destroy(c->net().FindView(as)));
    EXPECT_TRUE(c->rt->log().Contains(LogLevel::Warning, "only its owner or the master client"));
    EXPECT_TRUE(c->net().Destroy(c->net().FindView(cs)));
  }
  {
    auto s = a->Scope();
    // A does not own this object and succeeds as master. It passes the game object where C passed
    // a view; Destroy accepts either.
    EXPECT_TRUE(a->net().Destroy(a->net().FindView(bs)->gameObject()));
  }
  world.Step(3);
  for (Peer* p : {a, b, c}) {
    EXPECT_NE(ViewOn(*p, as), nullptr);
    EXPECT_EQ(ViewOn(*p, bs), nullptr);
    EXPECT_EQ(ViewOn(*p, cs), nullptr);
  }
}

TEST_F(NetObjects, TransformsFollowTheControllerSmoothlyAndOthersAreIgnored) {
  std::int32_t id = MakeProbe(*a);
  world.Step(3);
  {
    auto s = a->Scope();
    a->net().FindView(id)->transform()->setPosition(Vec3(2, 0, 0));
  }
  // Long enough for the first update to reach B, too short for its copy to cover the whole way;
  // the 40 steps further down let it settle.
  world.Step(4);
  float x = 0;
  {
    auto s = b->Scope();
    x = b->net().FindView(id)->transform()->position().x;
  }
  EXPECT_GT(x, 0.0f);
  EXPECT_LT(x, 2.0f);  // on its way, not jumped there
  world.Step(40);
  {
    auto s = b->Scope();
    EXPECT_NEAR(b->net().FindView(id)->transform()->position().x, 2.0f, 0.01f);
  }
  {
    auto s = c->Scope();
    // Sends through the core, below the view, because C's client has no control over this object.
    // The far-off (9,9,9) would be plain to see if B applied it.
    c->net().core().SendTransforms({TransformUpdate{id, WireVec3{9, 9, 9}, WireQuat{}}});
  }
  world.Step(3);
  auto s = b->Scope();
  EXPECT_NEAR(b->net().FindView(id)->transform()->position().x, 2.0f, 0.01f);
  // The line is in B's own log, so it is the receiver that drops the update.
  EXPECT_TRUE(b->rt->log().Contains(LogLevel::Warning, "who does not control it"));
}

}  // namespace
}  // namespace gb::test

namespace gb::test {
namespace {

// Counts updates as they come from the core, before any smoothing. One call is one batch, however
// many transforms it carries.
class TransformCounter : public ClientListener {
 public:
  int batches = 0;
  void OnTransforms(std::int32_t, const std::vector<TransformUpdate>&) override { ++batches; }
};

TEST(NetSendRate, TransformsGoOutAtTheSendRateWhileMovingAndStopWhenStill) {
  // Two rates, so that a client ignoring the setting would fail at least one of them.
  for (int rate : {10, 25}) {
    SCOPED_TRACE(rate);
    NetScenario world;
    Peer& a = world.AddPeer("A");
    Peer& b = world.AddPeer("B");
    world.Connect(a, "a");
    world.CreateRoom(a, "room");
    world.Connect(b, "b");
    world.JoinRoom(b, "room");
    GameObject* moving = nullptr;
    {
      auto s = a.Scope();
      a.net().setSendRate(rate);
      moving = a.net().Instantiate(NetScenario::kProbe, Vec3(0, 0, 0), IdentityQuat());
    }
    world.Step(3);
    TransformCounter counter;
    {
      auto s = b.Scope();
      b.net().core().AddListener(&counter);
    }
    // A frame is thus 0.02 s: at rate 10 a batch is due every fifth frame, at rate 25 every second
    // one.
    for (int frame = 0; frame < 50; ++frame) {  // one second of movement
      {
        auto s = a.Scope();
        moving->transform()->Translate(Vec3(0.01f, 0, 0));
      }
      world.Step();
    }
    // One batch of slack either way covers where the send interval stood when the loop began: 9 to
    // 11 at rate 10, 24 to 26 at rate 25.
    EXPECT_GE(counter.batches, rate - 1);
    EXPECT_LE(counter.batches, rate + 1);
    world.Step(3);  // the last position goes out
    counter.batches = 0;
    // Twenty frames are 0.4 s, short of the repeat. The forty that follow take the still time past
    // one second but not to two, hence exactly one batch.
    world.Step(20);  // still: nothing new to send
    EXPECT_EQ(counter.batches, 0);
    world.Step(40);  // but the state is repeated once a second, for any update lost on the way
    EXPECT_EQ(counter.batches, 1);
    auto s = b.Scope();
    // The counter is destroyed before the world, so the core must let go of its pointer first.
    b.net().core().RemoveListener(&counter);
  }
}

TEST(NetCallbacks, SeveralListenersAndRemovalTakeEffectAtOnce) {
  NetScenario world;
  Peer& p = world.AddPeer("P");
  CallbackLog first, second;
  // Removes another listener from inside a callback, while the client is still going through its
  // list.
  struct Remover : NetworkCallbacks {
    CallbackLog* victim = nullptr;
    void OnConnectedToMaster() override { NetworkClient::Instance().RemoveCallbacks(victim); }
  } remover;
  remover.victim = &second;
  {
    auto s = p.Scope();
    // Must be added before `second`, which would otherwise have logged the event before being
    // removed.
    p.net().AddCallbacks(&remover);
    p.net().AddCallbacks(&first);
    p.net().AddCallbacks(&second);
    p.net().AddCallbacks(&first);  // added once only
  }
  world.Connect(p, "u");
  EXPECT_EQ(first.Count("ConnectedToMaster"), 1);
  EXPECT_FALSE(second.Saw("ConnectedToMaster"));  // removed by an earlier listener
  EXPECT_TRUE(p.events.Saw("ConnectedToMaster"));
  auto s = p.Scope();
  // Both are locals declared after the world and die before it, so the client must not keep their
  // pointers; `second` is already off the list.
  p.net().RemoveCallbacks(&first);
  p.net().RemoveCallbacks(&remover);
}

}  // namespace
}  // namespace gb::test

namespace gb::test {
namespace {

TEST_F(NetObjects, ObjectWhoseViewSitsOnAChildIsCreatedAndDestroyedWhole) {
  for (Peer* p : {a, b, c}) {
    auto s = p->Scope();
    // Each receiver builds its own copy from the template, so every peer needs it under the same
    // name, along with the permission below.
    Templates::Register("Nested", [] {
      GameObject* root = GameObject::Create("NestedRoot");
      GameObject* body = GameObject::Create("Body", root->transform());
      // The view sits on the child, so creation must still return the root, and destruction must
      // take the root and not just Body.
      body->AddComponent<NetworkView>();
      body->AddComponent<ProbeComponent>();
      return root;
    });
    p->net().AllowNetworkCreation("Nested");
  }
  std::int32_t id = 0;
  {
    auto s = b->Scope();
    GameObject* root = b->net().Instantiate("Nested", Vec3(0, 0, 0), IdentityQuat());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "NestedRoot");
    id = root->GetComponentInChildren<NetworkView>()->viewId();
  }
  world.Step(3);
  Ref<GameObject> rootOnC;
  {
    auto s = c->Scope();
    NetworkView* v = c->net().FindView(id);
    ASSERT_NE(v, nullptr);
    // Leads from the view on Body up to the top object, so the final check covers the whole tree.
    rootOnC = v->networkRoot();
    EXPECT_EQ(rootOnC->name(), "NestedRoot");
  }
  {
    auto s = b->Scope();
    ASSERT_TRUE(b->net().Destroy(b->net().FindView(id)->networkRoot()));
  }
  world.Step(3);
  EXPECT_FALSE(rootOnC);
}

TEST_F(NetObjects, OnlyTemplatesAllowedOverTheNetworkAreCreated) {
  for (Peer* p : {a, b, c}) {
    auto s = p->Scope();
    Templates::Register("LocalOnly", [] {
      GameObject* go = GameObject::Create("LocalOnly");
      go->AddComponent<NetworkView>();
      return go;
    });
  }
  {
    // Registering a template is not enough: without permission B is refused locally, before
    // anything is sent.
    auto s = b->Scope();
    EXPECT_EQ(b->net().Instantiate("LocalOnly", Vec3(0, 0, 0), IdentityQuat()), nullptr);
    EXPECT_TRUE(b->rt->log().Contains(LogLevel::Error, "not allowed over the network"));
  }
  // A peer that allows it for itself creates it; the others refuse the event.
  std::int32_t id = 0;
  {
    auto s = a->Scope();
    a->net().AllowNetworkCreation("LocalOnly");
    GameObject* go = a->net().Instantiate("LocalOnly", Vec3(0, 0, 0), IdentityQuat());
    ASSERT_NE(go, nullptr);
    id = go->GetComponent<NetworkView>()->viewId();
  }
  // B's own refusal has already logged an error; clearing limits the count below to lines caused
  // by A's creation.
  for (Peer* p : {b, c}) p->rt->log().ClearRecent();
  world.Step(3);
  for (Peer* p : {b, c}) {
    EXPECT_EQ(ViewOn(*p, id), nullptr);
    int lines = 0;
    for (const auto& line : p->rt->log().recent())
      if (line.text.find("\"LocalOnly\"") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1) << "one line on every receiver";
    EXPECT_TRUE(p->rt->log().Contains(LogLevel::Warning, "may not be created over the network"));
  }
  EXPECT_NE(MakeProbe(*b), 0) << "allowed templates still travel";
}

class NetObjectLimit : public NetObjects {
 protected:
  // Static because it runs before the base fixture exists: its result is the base constructor's
  // argument.
  static ServerConfig OneObject() {
    ServerConfig c = NetScenario::DefaultConfig();
    c.maxObjectsPerRoom = 1;
    return c;
  }
  NetObjectLimit() : NetObjects(OneObject()) {}
};

TEST_F(NetObjectLimit, ARefusedCreationIsDestroyedOnItsCreatorAndReported) {
  // Fills the room's only place. No step separates the two creations, so the second still succeeds
  // locally and only the server's answer can undo it.
  std::int32_t kept = MakeProbe(*b);
  Ref<GameObject> refusedObject;
  std::int32_t refused = 0;
  {
    auto s = b->Scope();
    GameObject* go = b->net().Instantiate(NetScenario::kProbe, Vec3(0, 0, 0), IdentityQuat());
    ASSERT_NE(go, nullptr);
    refusedObject = go;
    refused = go->GetComponent<NetworkView>()->viewId();
  }
  world.Step(4);
  EXPECT_EQ(ViewOn(*b, refused), nullptr);
  EXPECT_FALSE(refusedObject) << "the creator's copy is destroyed";
  EXPECT_EQ(b->events.refusedCreations, std::vector<std::int32_t>{refused});
  EXPECT_TRUE(b->events.Saw("InstantiateRefused:LimitReached"));
  for (Peer* p : {a, b, c}) {
    EXPECT_NE(ViewOn(*p, kept), nullptr);
    auto s = p->Scope();
    // Exactly one view per peer also rules out a refused object left behind under some other id.
    EXPECT_EQ(p->net().views().size(), 1u) << "every world holds the kept object only";
  }
}

}  // namespace
}  // namespace gb::test
