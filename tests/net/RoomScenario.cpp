/*
 * Runs a server and several game clients in one process, joined by an in-memory network and
 * stepped together on a manual clock. A peer's room manager and network client are reached through
 * static accessors, so the open Runtime::Scope decides whose state a call touches. The helpers
 * therefore open a scope, issue a request, close it and step frames until a condition, read under
 * a fresh scope, holds. Manager events land as text in the peer's lines, which tests read
 * afterwards.
 */
#include "tests/net/RoomScenario.h"

#include <algorithm>
#include <stdexcept>

#include "net/SimplePhotonStartPoint.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkView.h"
#include "tests/platform/net/Lockstep.h"

namespace gb::test {

namespace {

using M = SimplePhotonNetworkManager;

void Marker(const std::string& name, Vec3 position) {
  GameObject* go = GameObject::Create(name);
  go->transform()->setPosition(position);
  go->AddComponent<SimplePhotonStartPoint>();
}

}  // namespace

RoomPeer::RoomPeer(InMemoryNetwork& network, std::uint64_t seed, const std::string& nickname, Configure configure)
    : transport(network),
      rt(std::make_unique<Runtime>(RuntimeOptions{.seed = seed, .profileDir = profile.path()})) {
  // The scope stays open for the whole constructor, because the client, the manager's events, the
  // templates and the scenes below are all reached through the current runtime.
  Runtime::Scope s(*rt);
  rt->log().setEcho(false);
  ClientSettings settings;
  settings.nameServerAddress = std::string(RoomScenario::kHost) + ":" + std::to_string(RoomScenario::kPort);
  NetworkClient& n = NetworkClient::Instance();
  n.UseTransport(transport, settings);
  n.setNickname(nickname);

  // Makes a listener that appends a fixed text. The listeners keep this pointer, so a peer must
  // not move; the scenario holds peers by unique_ptr, and growing its vector leaves them in place.
  auto line = [this](std::string text) { return [this, text] { lines.push_back(text); }; };
  M::onConnectingToMaster().AddListener(line("ConnectingToMaster"));
  M::onConnectedToMaster().AddListener(line("ConnectedToMaster"));
  M::onJoiningLobby().AddListener(line("JoiningLobby"));
  M::onJoinedLobby().AddListener(line("JoinedLobby"));
  M::onJoiningRoom().AddListener(line("JoiningRoom"));
  M::onJoinedRoom().AddListener(line("JoinedRoom"));
  M::onLeftRoom().AddListener(line("LeftRoom"));
  M::onDisconnected().AddListener(line("Disconnected"));
  M::onMatchMakingStarted().AddListener(line("MatchMakingStarted"));
  M::onMatchMakingStopped().AddListener(line("MatchMakingStopped"));
  M::onConnectionError().AddListener(
      [this](DisconnectCause c) { lines.push_back(std::string("ConnectionError:") + DisconnectCauseName(c)); });
  M::onRoomConnectError().AddListener([this](std::int16_t code, const std::string&) {
    lines.push_back(std::string("RoomConnectError:") + ReturnCodeName(static_cast<ReturnCode>(code)));
  });
  M::onPlayerConnected().AddListener([this](const Player& p) { lines.push_back("PlayerConnected:" + p.nickname); });
  M::onPlayerDisconnected().AddListener([this](const Player& p) { lines.push_back("PlayerDisconnected:" + p.nickname); });
  M::onMasterClientSwitched().AddListener([this](const Player& p) { lines.push_back("MasterClientSwitched:" + p.nickname); });
  M::onPlayerPropertiesChanged().AddListener(
      [this](const Player& p, const Table&) { lines.push_back("PlayerProperties:" + p.nickname); });
  M::onCustomRoomPropertiesChanged().AddListener([this](const Table&) { lines.push_back("RoomProperties"); });
  M::onRegionListReceived().AddListener([this](const std::vector<Region>&) { lines.push_back("RegionList"); });
  // Each update replaces the stored list before the line is added, so a test that sees "RoomList"
  // can read the matching rooms.
  M::onReceivedRoomListUpdate().AddListener([this](const std::vector<NetworkDiscoveryData>& rooms) {
    lastRoomList = rooms;
    lines.push_back("RoomList");
  });

  Templates::Register(RoomScenario::kPlayer, [] {
    GameObject* go = GameObject::Create(RoomScenario::kPlayer);
    go->AddComponent<NetworkView>();
    return go;
  });
  net().AllowNetworkCreation(RoomScenario::kPlayer);
  // The builder holds its own copy of configure, since the menu can be built again after this
  // constructor ends. It is applied last and so can override the defaults; an empty one is
  // skipped.
  rt->scenes().Register(RoomScenario::kMenu, [configure](Scene&) {
    GameObject::Create("NetworkManager")->AddComponentWith<M>([&](M& m) {
      m.isLog = true;
      m.offlineScene.SetSceneName(RoomScenario::kMenu);
      m.onlineScene.SetSceneName(RoomScenario::kMatch);
      m.playerPrefab = RoomScenario::kPlayer;
      m.masterAddress = RoomScenario::kHost;
      m.masterPort = RoomScenario::kPort;
      if (configure) configure(m);
    });
  });
  // Built over three frames, so that loading shows progress.
  rt->scenes().Register(RoomScenario::kMatch, std::vector<SceneBuildStep>{
      [](Scene&) { Marker("StartA", Vec3(2, 0, 3)); },
      [](Scene&) { Marker("StartB", Vec3(-4, 0, 5)); },
      [](Scene&) { GameObject::Create("Floor"); }});
  rt->scenes().Register(RoomScenario::kOtherMatch, [](Scene&) { Marker("StartC", Vec3(9, 0, 9)); });
  rt->scenes().LoadScene(RoomScenario::kMenu);
  rt->Frame(RoomScenario::kFrame);
  // Checked here because manager() dereferences the singleton without a test of its own.
  if (!M::Singleton()) throw std::runtime_error("the menu scene made no room manager");
}

// The runtime is destroyed by hand while its scope is open, so teardown code still finds this
// peer's statics. Left to member order, lines would go before rt, and an event raised during
// teardown would write to a dead vector.
RoomPeer::~RoomPeer() {
  Runtime::Scope s(*rt);
  rt.reset();
}

SimplePhotonNetworkManager& RoomPeer::manager() { return *M::Singleton(); }
NetworkClient& RoomPeer::net() { return NetworkClient::Instance(); }
std::string RoomPeer::ActiveScene() { return rt->scenes().activeScene().name(); }

int RoomPeer::CountCharacters() {
  int n = 0;
  for (NetworkView* v : rt->scenes().FindObjectsOfType<NetworkView>())
    if (v->templateName() == RoomScenario::kPlayer) ++n;
  return n;
}

bool RoomPeer::Logged(LogLevel level, const std::string& fragment) { return rt->log().Contains(level, fragment); }

bool RoomPeer::Saw(const std::string& line) const { return Count(line) > 0; }

// Compares whole lines: "PlayerConnected" does not count "PlayerConnected:Ann".
int RoomPeer::Count(const std::string& line) const {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// Repeats are kept. With lines A, B, C, A and wanted {C, A}, the result is A, C, A.
std::vector<std::string> RoomPeer::Only(const std::vector<std::string>& wanted) const {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (std::find(wanted.begin(), wanted.end(), l) != wanted.end()) out.push_back(l);
  return out;
}

ServerConfig RoomScenario::DefaultConfig() {
  ServerConfig c;
  c.statsInterval = 0.1;
  std::string address = std::string(kHost) + ":" + std::to_string(kPort);
  // Both regions lead to the address the constructor listens on, "master:5055", which the peers
  // also use as name server.
  c.regions = {{"eu", address}, {"us", address}};
  return c;
}

RoomScenario::RoomScenario(ServerConfig config)
    : serverTransport(network), server(serverTransport, std::move(config)) {
  serverTransport.Listen(std::string(kHost) + ":" + std::to_string(kPort));
}

RoomPeer& RoomScenario::AddPeer(const std::string& nickname, RoomPeer::Configure configure) {
  // The seed is taken before the peer is added, so the first gets 1 and the second 2, which keeps
  // them distinct and repeatable.
  peers.push_back(std::make_unique<RoomPeer>(network, peers.size() + 1, nickname, std::move(configure)));
  return *peers.back();
}

void RoomScenario::Step(int frames) { StepLockstep(peers, server, now, kFrame, frames); }

// The default limit of 300 frames at 0.02 s is 6 s of manual time. The callers below that throw
// take false as a wait that ran out.
bool RoomScenario::StepUntil(const std::function<bool()>& pred, int maxFrames) {
  return StepUntilWith([this] { Step(); }, pred, maxFrames);
}

void RoomScenario::ConnectToLobby(RoomPeer& p) {
  {
    auto s = p.Scope();
    p.manager().ConnectToMaster();
  }
  if (!StepUntil([&] { auto s = p.Scope(); return p.net().insideLobby(); }))
    throw std::runtime_error("no lobby reached");
}

void RoomScenario::CreateWaitingRoom(RoomPeer& p) {
  {
    auto s = p.Scope();
    p.manager().CreateWaitingRoom();
  }
  // Waits for the room state property, not just for being in a room.
  if (!StepUntil([&] {
        auto s = p.Scope();
        return p.net().RoomProperty(M::CUSTOM_ROOM_STATE) != nullptr;
      }))
    throw std::runtime_error("no waiting room made");
}

// The host's room must exist before the guest joins, because JoinRoomOf reads its name from the
// host.
void RoomScenario::MeetInWaitingRoom(RoomPeer& host, RoomPeer& guest) {
  ConnectToLobby(host);
  CreateWaitingRoom(host);
  ConnectToLobby(guest);
  JoinRoomOf(guest, host);
}

// Only issues the request and steps no frames; follow it with StepUntilAllIn to wait for the scene
// change.
void RoomScenario::StartGame(RoomPeer& host) {
  auto s = host.Scope();
  host.manager().StartGame();
}

void RoomScenario::JoinRoomOf(RoomPeer& p, RoomPeer& host) {
  std::string name;
  {
    auto s = host.Scope();
    // The name is copied out under the host's scope for use under the other peer's. The host must
    // already be in a room, as room() is dereferenced unchecked.
    name = host.net().room()->name;
  }
  {
    auto s = p.Scope();
    p.manager().JoinRoom(name);
  }
  if (!StepUntil([&] { auto s = p.Scope(); return p.net().inRoom(); }))
    throw std::runtime_error("room not joined: " + name);
  Step(2);
}

// Scopes are opened one peer at a time, and all the given peers must match in the same check.
// Peers left out are still stepped but not examined. A timeout is returned, not thrown, so the
// caller must test the result.
bool RoomScenario::StepUntilAllIn(const std::vector<RoomPeer*>& peers, const std::string& scene, int maxFrames) {
  return StepUntil(
      [&] {
        for (RoomPeer* p : peers) {
          auto s = p->Scope();
          if (p->ActiveScene() != scene) return false;
        }
        return true;
      },
      maxFrames);
}

}  // namespace gb::test
