/*
 * Drives networked peers through scene loads, and a lone client through offline mode, and checks
 * what each side ends up seeing. The scene tests step a scripted world until every peer of
 * interest shows the arena, then compare view ids, delivered calls or spawned objects. Access to a
 * peer goes through its own Scope, held just for the block that needs it. The offline test has no
 * such world: it advances one runtime frame by frame and reads the results from a callback log and
 * a probe component.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/net/NetworkView.h"
#include "tests/platform/net/NetScenario.h"
#include "tests/platform/net/ProbeComponent.h"

namespace gb::test {
namespace {

// Keys are object names, so two scene views on objects of the same name would collapse into one
// entry. Views created at run time are left out, which makes the maps of different peers directly
// comparable.
std::map<std::string, std::int32_t> SceneViewIds(Peer& p) {
  auto s = p.Scope();
  std::map<std::string, std::int32_t> ids;
  for (NetworkView* v : p.rt->scenes().FindObjectsOfType<NetworkView>())
    if (v->isSceneView()) ids[v->gameObject()->name()] = v->viewId();
  return ids;
}

std::string ActiveScene(Peer& p) {
  auto s = p.Scope();
  return p.rt->scenes().activeScene().name();
}

TEST(NetScenes, MasterLoadsASceneForTheWholeRoomWithProgressAndSameViewIds) {
  NetScenario world;
  Peer& a = world.AddPeer("A");
  Peer& b = world.AddPeer("B");
  Peer& c = world.AddPeer("C");
  // Scene syncing is switched on for all three before they enter the room, so the followers are
  // already set to follow when the master loads.
  for (Peer* p : {&a, &b, &c}) {
    auto s = p->Scope();
    p->net().setAutomaticallySyncScene(true);
  }
  world.Room3(a, b, c);
  {
    auto s = a.Scope();
    ASSERT_TRUE(a.net().LoadLevel(NetScenario::kArena));
    // Starting a load pauses the message queue at once, before any step has run.
    EXPECT_FALSE(a.net().isMessageQueueRunning());
  }
  // Both states exist only while loading, so the wait below samples them on each check and |=
  // keeps a sighting that later checks no longer see.
  bool sawPartialProgress = false;
  bool followerPaused = false;
  ASSERT_TRUE(world.StepUntil([&] {
    {
      auto s = a.Scope();
      float progress = a.net().levelLoadingProgress();
      sawPartialProgress |= progress > 0.0f && progress < 1.0f;
    }
    {
      auto s = b.Scope();
      followerPaused |= b.net().isLoadingLevel() && !b.net().isMessageQueueRunning();
    }
    return ActiveScene(a) == NetScenario::kArena && ActiveScene(b) == NetScenario::kArena &&
           ActiveScene(c) == NetScenario::kArena;
  }));
  EXPECT_TRUE(sawPartialProgress);
  EXPECT_TRUE(followerPaused);
  world.Step();
  // Looking up an absent name with [] inserts 0, so the comparisons with 0 also catch an object
  // that was never found.
  std::map<std::string, std::int32_t> ids = SceneViewIds(a);
  // The manager's id is pinned to 999, while the other two need only be non-zero and distinct.
  EXPECT_EQ(ids["Manager"], 999);
  EXPECT_NE(ids["Door"], 0);
  EXPECT_NE(ids["Lamp"], 0);
  EXPECT_NE(ids["Door"], ids["Lamp"]);
  EXPECT_EQ(SceneViewIds(b), ids);
  EXPECT_EQ(SceneViewIds(c), ids);
  {
    auto s = a.Scope();
    EXPECT_FLOAT_EQ(a.net().levelLoadingProgress(), 1.0f);
    EXPECT_TRUE(a.net().isMessageQueueRunning());
    a.net().FindView(999)->Rpc("RpcNote", RpcTarget::Others, std::string("hello manager"));
  }
  world.Step(3);
  auto s = c.Scope();
  // Comparing the whole list proves the call arrived exactly once. The number after @ is an actor
  // number, as in the offline test.
  EXPECT_EQ(c.net().FindView(999)->GetComponent<ProbeComponent>()->calls,
            std::vector<std::string>{"RpcNote(hello manager)@1"});
}

TEST(NetScenes, LateJoinerLoadsTheRoomSceneBeforeItsObjectsArrive) {
  NetScenario world;
  Peer& a = world.AddPeer("A");
  Peer& d = world.AddPeer("D");
  for (Peer* p : {&a, &d}) {
    auto s = p->Scope();
    p->net().setAutomaticallySyncScene(true);
  }
  world.Connect(a, "a");
  world.CreateRoom(a, "room");
  {
    auto s = a.Scope();
    a.net().LoadLevel(NetScenario::kArena);
  }
  ASSERT_TRUE(world.StepUntil([&] { return ActiveScene(a) == NetScenario::kArena; }));
  // The two peers live in separate runtimes, so the object is followed by its view id and not by
  // a's pointer.
  std::int32_t id = 0;
  {
    auto s = a.Scope();
    id = a.net().Instantiate(NetScenario::kProbe, Vec3(1, 0, 1), IdentityQuat())->GetComponent<NetworkView>()->viewId();
  }
  world.Connect(d, "d");
  world.JoinRoom(d, "room");
  ASSERT_TRUE(world.StepUntil([&] { return ActiveScene(d) == NetScenario::kArena; }));
  world.Step();
  auto s = d.Scope();
  NetworkView* v = d.net().FindView(id);
  ASSERT_NE(v, nullptr);
  // Finding the view is not enough: the object must belong to the arena and not to the scene d was
  // in when it joined.
  EXPECT_EQ(v->gameObject()->scene()->name(), NetScenario::kArena);
}

// One peer loads the arena once, the other twice, and both must number its views alike. Neither
// connects or joins a room first.
TEST(NetScenes, SceneViewIdsDoNotDependOnTheSceneLoadedBefore) {
  NetScenario world;
  Peer& fresh = world.AddPeer("Fresh");
  Peer& again = world.AddPeer("Again");
  {
    auto s = again.Scope();
    again.net().LoadLevel(NetScenario::kArena);
  }
  world.Step(6);
  // Reloading builds the new copy while the old one, with its numbered views, still stands.
  for (Peer* p : {&fresh, &again}) {
    auto s = p->Scope();
    p->net().LoadLevel(NetScenario::kArena);
  }
  world.Step(6);
  EXPECT_EQ(SceneViewIds(again), SceneViewIds(fresh));
  // Three entries rule out the case where the maps above match merely because both are empty.
  EXPECT_EQ(SceneViewIds(fresh).size(), 3u);
}

TEST(NetScenes, UnknownSceneIsRefused) {
  Runtime rt{RuntimeOptions{.seed = 1}};
  Runtime::Scope s{rt};
  // Turning echo off does not stop recording, so the log can still be searched below.
  rt.log().setEcho(false);
  EXPECT_FALSE(NetworkClient::Instance().LoadLevel("Nowhere"));
  EXPECT_TRUE(rt.log().Contains(LogLevel::Error, "\"Nowhere\""));
}

TEST(NetOffline, LocalRoomStandsInForTheServer) {
  Runtime rt{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{rt};
  rt.log().setEcho(false);
  CallbackLog events;
  // The client is given the address of a local that is destroyed before rt, hence the
  // RemoveCallbacks at the end.
  NetworkClient& net = NetworkClient::Instance();
  net.AddCallbacks(&events);
  Templates::Register(NetScenario::kProbe, [] {
    GameObject* go = GameObject::Create("Probe");
    go->AddComponent<NetworkView>();
    go->AddComponent<ProbeComponent>();
    return go;
  });
  // Registering the builder and allowing its name are separate steps, and both come before the
  // first Instantiate.
  net.AllowNetworkCreation(NetScenario::kProbe);

  ASSERT_TRUE(net.setOfflineMode(true));
  EXPECT_TRUE(events.Saw("ConnectedToMaster"));  // reported at once
  EXPECT_FALSE(net.ConnectToMaster("master", 5055, "gridblast", "u"));
  ASSERT_TRUE(net.JoinRandomRoom());
  // The room is entered after some frames, not inside the call. The loop gives up after five, so a
  // join that never completes fails the assertion instead of hanging.
  for (int i = 0; i < 5 && !net.inRoom(); ++i) rt.Frame(0.02f);
  ASSERT_TRUE(net.inRoom());
  EXPECT_TRUE(events.Saw("CreatedRoom"));
  EXPECT_TRUE(events.Saw("JoinedRoom"));
  EXPECT_TRUE(net.isMasterClient());

  GameObject* mine = net.Instantiate(NetScenario::kProbe, Vec3(1, 0, 0), IdentityQuat());
  // The lone client is also the master, so the room object must count as its own just like the
  // player's object.
  GameObject* bot = net.InstantiateRoomObject(NetScenario::kProbe, Vec3(2, 0, 0), IdentityQuat());
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(bot, nullptr);
  NetworkView* v = mine->GetComponent<NetworkView>();
  EXPECT_TRUE(v->isMine());
  EXPECT_TRUE(bot->GetComponent<NetworkView>()->isMine());
  v->Rpc("RpcNote", RpcTarget::All, "all");  // a text literal travels as a string
  v->Rpc("RpcNote", RpcTarget::MasterClient, std::string("master"));
  v->RpcTo("RpcNote", net.localActorNr(), std::string("me"));
  // Nobody else is in the room, so this call must leave no trace: four sends, three entries, in
  // the order they were sent.
  v->Rpc("RpcNote", RpcTarget::Others, std::string("nobody"));
  rt.Frames(3, 0.02f);
  std::string self = std::to_string(net.localActorNr());
  EXPECT_EQ(mine->GetComponent<ProbeComponent>()->calls,
            (std::vector<std::string>{"RpcNote(all)@" + self, "RpcNote(master)@" + self, "RpcNote(me)@" + self}));

  // The Ref is taken while bot is still alive. It turns false once the object is gone, which the
  // raw pointer could not show.
  Ref<GameObject> gone(bot);
  EXPECT_TRUE(net.Destroy(bot));
  rt.Frame(0.02f);
  EXPECT_FALSE(gone);

  ASSERT_TRUE(net.LeaveRoom());
  for (int i = 0; i < 5 && !events.Saw("LeftRoom"); ++i) rt.Frame(0.02f);
  EXPECT_TRUE(events.Saw("LeftRoom"));
  ASSERT_TRUE(net.setOfflineMode(false));
  // Switching offline mode off is accepted at once but takes effect over the following frames,
  // hence another bounded wait.
  for (int i = 0; i < 5 && net.offlineMode(); ++i) rt.Frame(0.02f);
  EXPECT_FALSE(net.offlineMode());
  EXPECT_TRUE(events.Saw("Disconnected:DisconnectByClientLogic"));
  net.RemoveCallbacks(&events);
}

}  // namespace
}  // namespace gb::test
