/*
 * Builds a small network world in memory for tests: one server and a number of peers, each with
 * its own runtime, client and callback log. A shared clock moves everything in steps of 0.02, with
 * the peers' frames first and the server after them. The helpers send a request inside the peer's
 * scope, then step until its effect is visible, and throw if it does not come, which ends the test
 * at the cause.
 */
#include "tests/platform/net/NetScenario.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/net/NetworkTransformSync.h"
#include "platform/net/NetworkView.h"
#include "tests/platform/net/ProbeComponent.h"
#include "tests/platform/net/Lockstep.h"

namespace gb::test {

bool CallbackLog::Saw(const std::string& line) const { return Count(line) > 0; }

// Counts whole lines that are equal to the text; a partial match does not count.
int CallbackLog::Count(const std::string& line) const {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

Peer::Peer(InMemoryNetwork& network, std::uint64_t seed, const std::string& nickname)
    : transport(network), rt(std::make_unique<Runtime>(RuntimeOptions{.seed = seed})) {
  // The log, client, templates and scenes set up below are all reached while this peer's runtime
  // is current.
  Runtime::Scope s(*rt);
  rt->log().setEcho(false);
  ClientSettings settings;
  settings.nameServerAddress = std::string(NetScenario::kHost) + ":" + std::to_string(NetScenario::kPort);
  NetworkClient& n = NetworkClient::Instance();
  n.UseTransport(transport, settings);
  n.setNickname(nickname);
  n.AddCallbacks(&events);
  Templates::Register(NetScenario::kProbe, [] {
    GameObject* go = GameObject::Create("Probe");
    go->AddComponent<NetworkView>();
    go->AddComponent<ProbeComponent>();
    go->AddComponent<NetworkTransformSync>();
    return go;
  });
  n.AllowNetworkCreation(NetScenario::kProbe);
  // Three build steps, so an asynchronous load shows progress; the manager view has a fixed
  // id, the two others are numbered when the scene has loaded.
  rt->scenes().Register(NetScenario::kArena, std::vector<SceneBuildStep>{
      [](Scene&) {
        GameObject* m = GameObject::Create("Manager");
        m->AddComponentWith<NetworkView>([](NetworkView& v) { v.setViewId(999); });
        m->AddComponent<ProbeComponent>();
      },
      [](Scene&) {
        GameObject::Create("Door")->AddComponent<NetworkView>();
      },
      [](Scene&) {
        GameObject* lamp = GameObject::Create("Lamp");
        lamp->AddComponent<NetworkView>();
        lamp->AddComponent<ProbeComponent>();
      }});
}

Peer::~Peer() {
  Runtime::Scope s(*rt);
  NetworkClient::Instance().RemoveCallbacks(&events);
  // Destroys the runtime here, before the members go, so the transport and the event log that its
  // client uses are still alive during the teardown.
  rt.reset();
}

// Returns the client of the current runtime, not necessarily this peer's. Callers must hold this
// peer's Scope(), or they reach another client.
NetworkClient& Peer::net() { return NetworkClient::Instance(); }

ServerConfig NetScenario::DefaultConfig() {
  ServerConfig c;
  // At 0.02 per step, statistics come about every five steps, so tests for player counts need not
  // wait long.
  c.statsInterval = 0.1;
  c.regions = {{"eu", std::string(kHost) + ":" + std::to_string(kPort)}};
  return c;
}

NetScenario::NetScenario(ServerConfig config) : serverTransport(network), server(serverTransport, std::move(config)) {
  // Listening starts in the constructor, so the address is ready before a peer can be added.
  serverTransport.Listen(std::string(kHost) + ":" + std::to_string(kPort));
}

Peer& NetScenario::AddPeer(const std::string& nickname) {
  // The seed is the peer's place in the list, 1 for the first and 2 for the second, so runs repeat
  // while peers differ. Peers are held by pointer, so the returned reference stays valid as the
  // list grows.
  peers.push_back(std::make_unique<Peer>(network, peers.size() + 1, nickname));
  return *peers.back();
}

void NetScenario::Step(int frames) { StepLockstep(peers, server, now, 0.02f, frames); }

bool NetScenario::StepUntil(const std::function<bool()>& pred, int maxFrames) {
  return StepUntilWith([this] { Step(); }, pred, maxFrames);
}

void NetScenario::Connect(Peer& p, const std::string& userId) {
  {
    auto s = p.Scope();
    if (!p.net().ConnectToMaster(kHost, kPort, kAppId, userId)) throw std::runtime_error("connect refused");
  }
  // The request's scope is closed by now, so the predicate opens its own each time it is called.
  if (!StepUntil([&] { auto s = p.Scope(); return p.net().state() == ClientState::ConnectedToMaster; }))
    throw std::runtime_error("not connected: " + userId);
}

void NetScenario::CreateRoom(Peer& p, const std::string& room, RoomOptions options) {
  {
    auto s = p.Scope();
    p.net().CreateRoom(room, options);
  }
  if (!StepUntil([&] { auto s = p.Scope(); return p.net().inRoom(); }))
    throw std::runtime_error("room not created: " + room);
}

void NetScenario::JoinRoom(Peer& p, const std::string& room) {
  {
    auto s = p.Scope();
    p.net().JoinRoom(room);
  }
  if (!StepUntil([&] { auto s = p.Scope(); return p.net().inRoom(); }))
    throw std::runtime_error("room not joined: " + room);
}

// The fixed order makes a the creator of the room, with b and then c joining.
void NetScenario::Room3(Peer& a, Peer& b, Peer& c) {
  Connect(a, "user-a");
  RoomOptions o;
  o.publishUserId = true;
  CreateRoom(a, "room", o);
  Connect(b, "user-b");
  JoinRoom(b, "room");
  Connect(c, "user-c");
  JoinRoom(c, "room");
  // Two more steps let the news of the last join reach the peers already in the room.
  Step(2);
}

}  // namespace gb::test
