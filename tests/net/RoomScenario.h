#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/NetworkDiscoveryData.h"
#include "net/SimplePhotonNetworkManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/RealtimeApi.h"
#include "realtime/server/ServerCore.h"
#include "realtime/transport/InMemoryNetwork.h"
#include "realtime/transport/InMemoryTransport.h"
#include "tests/platform/prefs/TempFolder.h"

namespace gb::test {

// One peer with the room manager: its own runtime, profile folder and transport, the menu
// scene holding the manager, the match scene with two start markers, the player template,
// and every class-wide event of the manager written down as a line of text.
class RoomPeer {
 public:
  using Configure = std::function<void(SimplePhotonNetworkManager&)>;
  RoomPeer(InMemoryNetwork& network, std::uint64_t seed, const std::string& nickname, Configure configure);
  ~RoomPeer();

  Runtime::Scope Scope() { return Runtime::Scope(*rt); }
  // These read the peer's runtime; its scope must be open.
  SimplePhotonNetworkManager& manager();
  NetworkClient& net();
  std::string ActiveScene();
  // Objects made from the player template in this peer's scenes.
  int CountCharacters();
  bool Logged(LogLevel level, const std::string& fragment);

  bool Saw(const std::string& line) const;
  int Count(const std::string& line) const;
  // The lines that are in `wanted`, in the order they were raised.
  std::vector<std::string> Only(const std::vector<std::string>& wanted) const;

  TempFolder profile;
  InMemoryTransport transport;
  std::unique_ptr<Runtime> rt;
  std::vector<std::string> lines;
  std::vector<NetworkDiscoveryData> lastRoomList;
};

// A server core and peers with room managers on one in-memory network, stepped frame by
// frame on manual clocks (20 ms a frame).
class RoomScenario {
 public:
  static constexpr const char* kHost = "master";
  static constexpr int kPort = 5055;
  static constexpr const char* kMenu = "Menu";
  static constexpr const char* kMatch = "Match";
  static constexpr const char* kOtherMatch = "OtherMatch";
  static constexpr const char* kPlayer = "PlayerCharacter";
  static constexpr float kFrame = 0.02f;

  // Regions "eu" and "us", both served by the one server.
  static ServerConfig DefaultConfig();
  explicit RoomScenario(ServerConfig config = DefaultConfig());

  RoomPeer& AddPeer(const std::string& nickname, RoomPeer::Configure configure = {});
  void Step(int frames = 1);
  bool StepUntil(const std::function<bool()>& pred, int maxFrames = 300);

  // ConnectToMaster and wait for the lobby.
  void ConnectToLobby(RoomPeer& p);
  // The peer creates a waiting room (ConnectToLobby first) and waits for its properties.
  void CreateWaitingRoom(RoomPeer& p);
  // The peer joins the room `host` is in and waits until it is there.
  void JoinRoomOf(RoomPeer& p, RoomPeer& host);
  // Both peers connect; `host` creates a waiting room and `guest` joins it.
  void MeetInWaitingRoom(RoomPeer& host, RoomPeer& guest);
  // The host starts the game of its room.
  void StartGame(RoomPeer& host);
  // Steps until every given peer shows the match scene.
  bool StepUntilAllIn(const std::vector<RoomPeer*>& peers, const std::string& scene, int maxFrames = 300);

  InMemoryNetwork network;
  InMemoryTransport serverTransport;
  ServerCore server;
  double now = 0;
  std::vector<std::unique_ptr<RoomPeer>> peers;
};

}  // namespace gb::test
