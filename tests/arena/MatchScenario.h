#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/NetworkGameScore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "realtime/server/ServerCore.h"
#include "realtime/transport/InMemoryNetwork.h"
#include "realtime/transport/InMemoryTransport.h"
#include "tests/platform/prefs/TempFolder.h"

namespace gb {
class BaseDeathMatchNetworkGameRule;
class BaseNetworkGameCharacter;
class CharacterEntity;
class GameNetworkManager;
class ItemData;
class NetworkClient;
}  // namespace gb

namespace gb::test {

// One peer of a match: its own runtime (manual clock, preference store), transport, the
// catalogue of the arena scenario with bot presets, its own rule assets, a menu scene with the
// game's match manager and the match scene (the arena with two start markers). Rankings and
// kill notices the manager hands on are written down.
class MatchPeer {
 public:
  MatchPeer(InMemoryNetwork& network, std::uint64_t seed, const std::string& nickname);
  ~MatchPeer();
  MatchPeer(const MatchPeer&) = delete;
  MatchPeer& operator=(const MatchPeer&) = delete;

  Runtime::Scope Scope() { return Runtime::Scope(*rt); }
  // These read the peer's runtime; its scope must be open.
  NetworkClient& net();
  GameNetworkManager& manager();
  // This peer's rule asset of that name ("FreeForAll" or "Teams").
  BaseDeathMatchNetworkGameRule& rule(const std::string& name);
  // This peer's own character; null before it exists.
  CharacterEntity* Local();
  // The bots present in this peer's scene.
  std::vector<BaseNetworkGameCharacter*> Bots();
  std::string ActiveScene();
  bool Logged(LogLevel level, const std::string& fragment);

  TempFolder profile;
  InMemoryTransport transport;
  std::unique_ptr<Runtime> rt;
  std::string nickname;
  std::vector<std::shared_ptr<ItemData>> items;
  std::vector<std::shared_ptr<BaseDeathMatchNetworkGameRule>> rules;
  // Every ranking received, in order, and the kill notices as "killer>victim:weapon".
  std::vector<std::vector<NetworkGameScore>> rankings;
  std::vector<std::string> kills;
};

// A server core and match peers on one in-memory network, stepped frame by frame on manual
// clocks (20 ms a frame). Rules: "FreeForAll" (DeathMatchNetworkGameRule) and "Teams"
// (TeamDeathMatchNetworkGameRule), both with the defaults below (change them before adding
// peers) and rewards of 30, 20, 10 and 5 COIN for ranks 1 to 4. Bots are made from the template
// kBot: a light networked character whose IsBot is true.
class MatchScenario {
 public:
  static constexpr const char* kMenu = "MatchMenu";
  static constexpr const char* kMap = "MatchMap";
  static constexpr const char* kFreeForAll = "FreeForAll";
  static constexpr const char* kTeams = "Teams";
  static constexpr const char* kBot = "TestBot";
  static constexpr float kFrame = 0.02f;

  struct RuleDefaults {
    std::int32_t botCount = 0;
    std::int32_t matchTime = 0;
    std::int32_t matchKill = 0;
    std::int32_t endMatchCountDown = 10;
  };
  RuleDefaults defaults;
  // Room size of the rooms peers create.
  std::uint8_t maxConnections = 4;

  MatchScenario();
  ~MatchScenario();

  // A peer connected to the lobby, or (connect false) one that has not connected.
  MatchPeer& AddPeer(const std::string& nickname, bool connect = true);
  // The peer plays offline: the rule (by name) in the local room, the game started at once;
  // steps until it has its character in the match scene.
  void PlayOffline(MatchPeer& peer, const std::string& rule);
  // The peer sets the rule (by name) and creates a room that starts at once; steps until the
  // match scene is loaded and the peer has its character.
  void CreateRoom(MatchPeer& host, const std::string& rule);
  // The peer joins the host's room; steps until it is in the match scene with its character.
  void JoinRoom(MatchPeer& peer, MatchPeer& host);
  // The peer leaves its room (as the match screen's exit button would) or drops its connection.
  void Leave(MatchPeer& peer);

  void Step(int frames = 1);
  bool StepUntil(const std::function<bool()>& pred, int maxFrames = 300);
  void StepSeconds(float seconds);

  // The current master client's peer.
  MatchPeer& Master();

  InMemoryNetwork network;
  InMemoryTransport serverTransport;
  ServerCore server;
  double now = 0;
  std::vector<std::unique_ptr<MatchPeer>> peers;

 private:
  void Setup(MatchPeer& peer);
  void WaitInMatch(MatchPeer& peer);
};

// Runs `f` in the peer's runtime and returns what it returns.
template <class F>
auto In(MatchPeer& p, F&& f) {
  auto s = p.Scope();
  return f();
}

}  // namespace gb::test
