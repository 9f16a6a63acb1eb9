/*
 * Drives the RPC helpers for four routes (all, others, the master, one player) over a simulated
 * network of three peers and checks where a call runs and in what order. The fixture has A
 * instantiate one relay object, waits for it to reach B and C, and keeps its view id, by which a
 * test finds the copy on a given peer. A test sends while the sending peer's scope is open, steps
 * the world so the messages arrive, then reads what the relays recorded. The last two tests send a
 * struct, which needs its type registered on sender and receiver alike.
 */
#include <gtest/gtest.h>

#include "net/replication/PhotonViewExt.h"
#include "catalogue/ReplicationTypes.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/TemplateRegistry.h"
#include "tests/platform/net/NetScenario.h"
#include "tests/net/replication/RelayComponent.h"

namespace gb::test {
namespace {

using Calls = std::vector<std::string>;

class Routing : public ::testing::Test {
 protected:
  void SetUp() override {
    a = &world.AddPeer("A");
    b = &world.AddPeer("B");
    c = &world.AddPeer("C");
    for (Peer* p : {a, b, c}) {
      // Registering a template names no peer, so the open scope decides whose registry gets it. B
      // and C need the template too, to build their copies of what A instantiates.
      auto s = p->Scope();
      Templates::Register("Relay", [] {
        GameObject* go = GameObject::Create("Relay");
        go->AddComponent<NetworkView>();
        go->AddComponent<RelayComponent>();
        return go;
      });
      p->net().AllowNetworkCreation("Relay");
    }
    // The order matters: the tests count on A being player 1 and master, B player 2 and C player
    // 3.
    world.Room3(*a, *b, *c);
    auto s = a->Scope();
    viewId = a->net().Instantiate("Relay", Vec3(0, 0, 0), IdentityQuat())->GetComponent<NetworkView>()->viewId();
    // B and C have no view with this id until the instantiation has travelled to them.
    world.Step(3);
  }
  NetworkView* View(Peer& p) {
    auto s = p.Scope();
    return p.net().FindView(viewId);
  }
  // Usable only after the object has arrived on that peer, because the view is dereferenced
  // directly.
  RelayComponent* Relay(Peer& p) { return View(p)->GetComponent<RelayComponent>(); }

  NetScenario world;
  Peer* a = nullptr;
  Peer* b = nullptr;
  Peer* c = nullptr;
  std::int32_t viewId = 0;
};

TEST_F(Routing, EachRouteReachesItsTargetsInOrder) {
  {
    auto s = b->Scope();
    NetworkView* v = View(*b);
    ASSERT_TRUE(PhotonViewExt::AllRPC(v, &RelayComponent::RpcHit, 10, 1));
    EXPECT_EQ(Relay(*b)->calls, Calls{"RpcHit(10,1)@2"});  // at once on the sender
    ASSERT_TRUE(PhotonViewExt::OthersRPC(v, &RelayComponent::RpcHit, 20, 2));
    ASSERT_TRUE(PhotonViewExt::MasterRPC(v, &RelayComponent::RpcHit, 30, 1));
    ASSERT_TRUE(PhotonViewExt::TargetRPC(v, &RelayComponent::RpcHit, *b->net().FindPlayer(3), 40, 2));
    ASSERT_TRUE(PhotonViewExt::OthersRPC(v, &RelayComponent::RpcPing));
  }
  // The other four calls leave the sender's own copy alone, even before the network is stepped.
  EXPECT_EQ(Relay(*b)->calls, Calls{"RpcHit(10,1)@2"});
  world.Step(4);
  // Of the five calls in sending order, A gets 1, 2, 3 and 5 and C gets 1, 2, 4 and 5: each misses
  // just the one routed to the other.
  EXPECT_EQ(Relay(*a)->calls, (Calls{"RpcHit(10,1)@2", "RpcHit(20,2)@2", "RpcHit(30,1)@2", "RpcPing()"}));
  EXPECT_EQ(Relay(*b)->calls, Calls{"RpcHit(10,1)@2"});
  EXPECT_EQ(Relay(*c)->calls, (Calls{"RpcHit(10,1)@2", "RpcHit(20,2)@2", "RpcHit(40,2)@2", "RpcPing()"}));
}

TEST_F(Routing, MasterRpcOfTheMasterRunsOnlyThereAndAtOnce) {
  {
    auto s = a->Scope();
    ASSERT_TRUE(PhotonViewExt::MasterRPC(View(*a), &RelayComponent::RpcHit, 7, 0));
    // No step is needed when the sender is the master itself; the call runs inside MasterRPC and
    // carries A's own number, 1.
    EXPECT_EQ(Relay(*a)->calls, Calls{"RpcHit(7,0)@1"});
  }
  world.Step(4);
  EXPECT_TRUE(Relay(*b)->calls.empty());
  EXPECT_TRUE(Relay(*c)->calls.empty());
}

TEST_F(Routing, TenParametersTravelInOrder) {
  {
    auto s = c->Scope();
    ASSERT_TRUE(PhotonViewExt::OthersRPC(View(*c), &RelayComponent::RpcTen, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
  }
  world.Step(4);
  EXPECT_EQ(Relay(*a)->calls, Calls{"RpcTen(55)"});
}

TEST_F(Routing, UnregisteredMethodOrMissingViewIsNotSent) {
  auto s = b->Scope();
  EXPECT_FALSE(PhotonViewExt::AllRPC(View(*b), &RelayComponent::NotAnRpc));
  EXPECT_TRUE(b->rt->log().Contains(LogLevel::Warning, "not registered on view"));
  EXPECT_FALSE(PhotonViewExt::AllRPC(static_cast<NetworkView*>(nullptr), &RelayComponent::RpcPing));
  // AllRPC runs on the sender at once, so a wrongly accepted call would show here without a step.
  EXPECT_TRUE(Relay(*b)->calls.empty());
}

TEST_F(Routing, CharacterStatsTravelAsCustomTypeZero) {
  for (Peer* p : {a, b, c}) {
    auto s = p->Scope();
    ASSERT_TRUE(ReplicationTypes::Register(p->net()));
    EXPECT_FALSE(ReplicationTypes::Register(p->net()));  // code 0 is taken now
  }
  // The four numbers differ, so two fields swapped on the wire would not compare equal on arrival.
  const CharacterStats sent{2, 1, 3, 4, true};
  {
    auto s = b->Scope();
    Value wire = b->net().customTypes().Make(sent);
    const CustomValue* custom = wire.Get<CustomValue>();
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->code, 0);
    EXPECT_EQ(custom->bytes, CharacterStats::SerializeMethod(sent));
    ASSERT_TRUE(PhotonViewExt::OthersRPC(View(*b), &RelayComponent::RpcStats, sent));
    // Counts no catalogue gives are a malformed parameter on every receiver.
    ASSERT_TRUE(PhotonViewExt::OthersRPC(View(*b), &RelayComponent::RpcStats, CharacterStats{0, -1, 0, 0, false}));
    ASSERT_TRUE(PhotonViewExt::OthersRPC(View(*b), &RelayComponent::RpcStats, CharacterStats{0, 0, 0, 1000, false}));
  }
  world.Step(4);
  // The two malformed sends returned true, so they are dropped while being received and the
  // handler never runs for them; one entry remains.
  EXPECT_EQ(Relay(*a)->stats, std::vector<CharacterStats>{sent});
  EXPECT_EQ(Relay(*c)->stats, std::vector<CharacterStats>{sent});
}

TEST_F(Routing, UnregisteredCustomTypeIsRefusedOnBothEnds) {
  {
    // Not registered on the sender: no wire form.
    auto s = b->Scope();
    EXPECT_FALSE(PhotonViewExt::AllRPC(View(*b), &RelayComponent::RpcStats, CharacterStats{}));
    EXPECT_TRUE(b->rt->log().Contains(LogLevel::Warning, "no wire form"));
  }
  {
    auto s = a->Scope();
    ASSERT_TRUE(ReplicationTypes::Register(a->net()));
    // A knows the type and can send it; B and C have not registered it and cannot turn it back
    // into stats.
    ASSERT_TRUE(PhotonViewExt::OthersRPC(View(*a), &RelayComponent::RpcStats, CharacterStats{1, 1, 1, 1, false}));
  }
  world.Step(4);
  // The receiver does not know code 0, and says so instead of crashing.
  EXPECT_TRUE(Relay(*c)->stats.empty());
  auto s = c->Scope();
  EXPECT_TRUE(c->rt->log().Contains(LogLevel::Warning, "parameter 1 is custom, expected a registered custom type"));
}

}  // namespace
}  // namespace gb::test
