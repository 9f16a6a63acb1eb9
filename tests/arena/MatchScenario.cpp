/*
 * Builds matches inside one process: a server and several clients joined by an in-memory network,
 * each client with its own runtime, profile folder, rules and scenes. AddPeer makes a client,
 * loads its menu scene and normally brings it to the lobby; CreateRoom, JoinRoom or PlayOffline
 * then take it into the map and return once it has a character. Everything advances only through
 * Step, which moves all peers and the server together. The defaults and the number of places are
 * copied while a peer is set up, so they must be set before AddPeer. The helpers throw when an
 * expected state is not reached.
 */
#include "tests/arena/MatchScenario.h"

#include <stdexcept>

#include "arena/CharacterEntity.h"
#include "arena/GameNetworkManager.h"
#include "catalogue/BotData.h"
#include "catalogue/GameInstance.h"
#include "monetization/MonetizationManager.h"
#include "net/BaseNetworkGameCharacter.h"
#include "net/DeathMatchNetworkGameRule.h"
#include "net/SimplePhotonStartPoint.h"
#include "net/TeamDeathMatchNetworkGameRule.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "tests/arena/ArenaScenario.h"
#include "tests/platform/net/NetScenario.h"
#include "tests/platform/net/Lockstep.h"

namespace gb::test {

namespace {

// A bot without a body: a name and a team of its own, alive, never the local character.
class TestBot : public BaseNetworkGameCharacter {
 public:
  bool IsDead() const override { return false; }
  bool IsBot() const override { return true; }
  std::string playerName() const override { return _name; }
  void setPlayerName(const std::string& value) override { _name = value; }
  std::uint8_t playerTeam() const override { return _team; }
  void setPlayerTeam(std::uint8_t value) override { _team = value; }
  void SetLocalPlayer() override {}

 private:
  std::string _name;
  std::uint8_t _team = 0;
};

void Marker(const char* name, Vec3 position) {
  GameObject* o = GameObject::Create(name);
  o->transform()->setPosition(position);
  o->AddComponent<SimplePhotonStartPoint>();
}

MatchReward Coins(std::int32_t amount) {
  return MatchReward{{AdsReward{{InGameCurrency{"COIN", amount}}, {}, 1}}};
}

}  // namespace

// Members are initialised in the order of their declaration, so profile has to be declared before
// rt, whose options take its path.
MatchPeer::MatchPeer(InMemoryNetwork& network, std::uint64_t seed, const std::string& name)
    : transport(network),
      rt(std::make_unique<Runtime>(RuntimeOptions{.seed = seed, .profileDir = profile.path()})),
      nickname(name) {}

// Resets the runtime while its scope is open, so that objects being destroyed still find it as the
// current one. Left to the normal destruction of members, this would happen after the scope had
// closed.
MatchPeer::~MatchPeer() {
  Runtime::Scope s(*rt);
  rt.reset();
}

// Returns the client of whichever runtime is current, not necessarily this peer's, so the caller
// must hold this peer's Scope. The same goes for manager, which also needs the menu scene to have
// made one.
NetworkClient& MatchPeer::net() { return NetworkClient::Instance(); }
GameNetworkManager& MatchPeer::manager() { return *GameNetworkManager::Singleton(); }

BaseDeathMatchNetworkGameRule& MatchPeer::rule(const std::string& name) {
  for (auto& r : rules)
    if (r->name() == name) return *r;
  throw std::runtime_error("no rule " + name);
}

// Null while there is no local character, or when it is not a CharacterEntity.
CharacterEntity* MatchPeer::Local() { return dynamic_cast<CharacterEntity*>(BaseNetworkGameCharacter::Local()); }

// Searches the scene and not the manager's list, so it works alike on the master client and the
// others.
std::vector<BaseNetworkGameCharacter*> MatchPeer::Bots() {
  std::vector<BaseNetworkGameCharacter*> bots;
  for (BaseNetworkGameCharacter* c : rt->scenes().FindObjectsOfType<BaseNetworkGameCharacter>())
    if (c->IsBot()) bots.push_back(c);
  return bots;
}

std::string MatchPeer::ActiveScene() { return rt->scenes().activeScene().name(); }

bool MatchPeer::Logged(LogLevel level, const std::string& fragment) { return rt->log().Contains(level, fragment); }

MatchScenario::MatchScenario() : serverTransport(network), server(serverTransport, NetScenario::DefaultConfig()) {
  // The same host and port that Setup gives each client as its name server.
  serverTransport.Listen(std::string(NetScenario::kHost) + ":" + std::to_string(NetScenario::kPort));
}

// The peers go first, because their transports were built on the network member and must not
// outlive it.
MatchScenario::~MatchScenario() { peers.clear(); }

void MatchScenario::Setup(MatchPeer& peer) {
  auto s = peer.Scope();
  peer.rt->log().setEcho(false);
  ClientSettings settings;
  settings.nameServerAddress = std::string(NetScenario::kHost) + ":" + std::to_string(NetScenario::kPort);
  NetworkClient& net = NetworkClient::Instance();
  net.UseTransport(peer.transport, settings);
  net.setNickname(peer.nickname);
  ArenaScenario::RegisterTemplates();
  Templates::Register(kBot, [] {
    GameObject* o = GameObject::Create(kBot);
    o->AddComponent<NetworkView>();
    o->AddComponent<TestBot>();
    return o;
  });
  net.AllowNetworkCreation(kBot);

  auto ffa = std::make_shared<DeathMatchNetworkGameRule>();
  ffa->setName(kFreeForAll);
  auto teams = std::make_shared<TeamDeathMatchNetworkGameRule>();
  teams->setName(kTeams);
  // The casts give both pointers one type, which a braced list in a range-for needs.
  for (BaseDeathMatchNetworkGameRule* r : {static_cast<BaseDeathMatchNetworkGameRule*>(ffa.get()),
                                           static_cast<BaseDeathMatchNetworkGameRule*>(teams.get())}) {
    r->defaultBotCount = defaults.botCount;
    r->defaultMatchTime = defaults.matchTime;
    r->defaultMatchKill = defaults.matchKill;
    r->endMatchCountDown = defaults.endMatchCountDown;
    r->rewards = {Coins(30), Coins(20), Coins(10), Coins(5)};
  }
  // The peer owns the rules. The map selection below stores plain pointers to them, so they must
  // live as long as the peer.
  peer.rules = {ffa, teams};

  std::uint8_t places = maxConnections;
  MatchPeer* self = &peer;
  // The builder runs after Setup may have returned, so it captures copies. The peer pointer stays
  // good because peers are held through unique_ptr and do not move when the vector grows.
  peer.rt->scenes().Register(kMenu, [self, places](Scene&) {
    GameObject::Create("Monetization")->AddComponentWith<MonetizationManager>([](MonetizationManager& m) {
      m.testMode = true;
      m.currencies = {InGameCurrencySetting{"COIN", 0, "Coins", "c"}};
    });
    GameObject::Create("GameInstance")->AddComponentWith<GameInstance>([self](GameInstance& g) {
      ArenaScenario::ConfigureCatalogue(self->items, g);
      g.botPrefab = kBot;
      BotData a;
      a.name = "BotA";
      BotData b;
      b.name = "BotB";
      g.bots = {a, b};
      MapSelection map;
      map.mapName = "Arena";
      map.scene.SetSceneName(kMap);
      for (auto& r : self->rules) map.availableGameRules.push_back(r.get());
      g.maps = {map};
    });
    GameObject::Create("GameNetworkManager")->AddComponentWith<GameNetworkManager>([&](GameNetworkManager& m) {
      m.offlineScene.SetSceneName(kMenu);
      m.onlineScene.SetSceneName(kMap);
      m.masterAddress = NetScenario::kHost;
      m.masterPort = NetScenario::kPort;
      m.maxConnections = places;
      // Both listeners write into the peer itself, so a test can read the lists without opening a
      // scope.
      m.onUpdateScores.AddListener([self](const std::vector<NetworkGameScore>& rows) { self->rankings.push_back(rows); });
      m.onKillNotify.AddListener([self](const std::string& killer, const std::string& victim, const std::string& weapon) {
        self->kills.push_back(killer + ">" + victim + ":" + weapon);
      });
    });
  });
  peer.rt->scenes().Register(kMap, [](Scene& scene) {
    ArenaScenario::BuildArena(scene);
    // Two start points in opposite corners, added on top of the shared arena.
    Marker("StartA", Vec3(1, 0, 1));
    Marker("StartB", Vec3(9, 0, 9));
  });
  peer.rt->scenes().LoadScene(kMenu);
  // The menu scene's objects are looked for only after a frame has run.
  peer.rt->Frame(kFrame);
  if (!GameNetworkManager::Singleton()) throw std::runtime_error("the menu scene made no match manager");
}

MatchPeer& MatchScenario::AddPeer(const std::string& nickname, bool connect) {
  // The seed is worked out before the peer is added: the first gets 1, the second 2. Peers thus
  // differ from each other but repeat from run to run.
  peers.push_back(std::make_unique<MatchPeer>(network, peers.size() + 1, nickname));
  MatchPeer& peer = *peers.back();
  Setup(peer);
  // An unconnected peer stays in the menu, ready for PlayOffline.
  if (!connect) return peer;
  {
    auto s = peer.Scope();
    peer.manager().ConnectToMaster();
  }
  // Stepping runs every peer, so no scope is held across it; the predicate opens one for each
  // check.
  if (!StepUntil([&] { auto s = peer.Scope(); return peer.net().insideLobby(); }))
    throw std::runtime_error("no lobby reached: " + nickname);
  return peer;
}

// Waits for both the map scene and the local character, since the scene can be there first. The
// extra steps let the news settle on the other peers.
void MatchScenario::WaitInMatch(MatchPeer& peer) {
  if (!StepUntil([&] {
        auto s = peer.Scope();
        return peer.ActiveScene() == kMap && peer.Local() != nullptr;
      }))
    throw std::runtime_error("not in the match with a character: " + peer.nickname);
  Step(5);
}

void MatchScenario::CreateRoom(MatchPeer& host, const std::string& rule) {
  {
    auto s = host.Scope();
    // The rule is chosen before the room is made. The scope closes before the wait, which steps
    // all peers.
    host.manager().SetGameRule(&host.rule(rule));
    host.manager().CreateRoom();
  }
  WaitInMatch(host);
}

void MatchScenario::PlayOffline(MatchPeer& peer, const std::string& rule) {
  {
    auto s = peer.Scope();
    peer.manager().PlayOffline();
    peer.manager().SetGameRule(&peer.rule(rule));
    peer.manager().CreateRoom();
  }
  WaitInMatch(peer);
}

void MatchScenario::JoinRoom(MatchPeer& peer, MatchPeer& host) {
  std::string name;
  {
    auto s = host.Scope();
    // The host must already be in a room, as its name is read without a check. It is copied out
    // because the join runs in the other peer's scope.
    name = host.net().room()->name;
  }
  {
    auto s = peer.Scope();
    peer.manager().JoinRoom(name);
  }
  WaitInMatch(peer);
}

// Only starts the leaving and does not step, so the caller has to step until the effect shows.
void MatchScenario::Leave(MatchPeer& peer) {
  auto s = peer.Scope();
  peer.manager().LeaveRoom();
}

void MatchScenario::Step(int frames) { StepLockstep(peers, server, now, kFrame, frames); }

// Gives false when the frames run out and leaves the reaction to the caller: the helpers here
// throw, the tests assert.
bool MatchScenario::StepUntil(const std::function<bool()>& pred, int maxFrames) {
  return StepUntilWith([this] { Step(); }, pred, maxFrames);
}

// Rounds up to whole frames, so no less than the asked time passes: 55.5 frames become 56.499 and
// are cut to 56, while 55 stays 55.
void MatchScenario::StepSeconds(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.999f)); }

// Asks each peer within its own scope. That scope is closed again on return, so the caller must
// open one to use the result.
MatchPeer& MatchScenario::Master() {
  for (auto& p : peers) {
    auto s = p->Scope();
    if (p->net().inRoom() && p->net().isMasterClient()) return *p;
  }
  throw std::runtime_error("no master client");
}

}  // namespace gb::test
