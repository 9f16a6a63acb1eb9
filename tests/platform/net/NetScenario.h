#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/net/NetworkCallbacks.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/RealtimeApi.h"
#include "realtime/client/RealtimeClient.h"
#include "realtime/transport/InMemoryNetwork.h"
#include "realtime/transport/InMemoryTransport.h"

#define Vec3 WireVec3
#define Quat WireQuat
#include "realtime/server/ServerCore.h"
#undef Vec3
#undef Quat

namespace gb::test {

// Every callback of one peer as a line of text, with the data tests look at.
class CallbackLog : public NetworkCallbacks {
 public:
  std::vector<std::string> lines;
  std::vector<RoomInfo> lastRoomList;
  std::vector<Table> roomChanges;
  std::vector<DisconnectCause> disconnects;
  std::vector<ReturnCode> failureCodes;
  std::vector<std::int32_t> refusedCreations;
  std::function<void()> onJoinedRoom;

  bool Saw(const std::string& line) const;
  int Count(const std::string& line) const;

  void OnConnectedToMaster() override { lines.push_back("ConnectedToMaster"); }
  void OnDisconnected(DisconnectCause c) override {
    disconnects.push_back(c);
    lines.push_back(std::string("Disconnected:") + DisconnectCauseName(c));
  }
  void OnRegionListReceived(const std::vector<Region>&) override { lines.push_back("RegionList"); }
  void OnJoinedLobby() override { lines.push_back("JoinedLobby"); }
  void OnLeftLobby() override { lines.push_back("LeftLobby"); }
  void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override {
    lastRoomList = rooms;
    lines.push_back("RoomList");
  }
  void OnCreatedRoom() override { lines.push_back("CreatedRoom"); }
  void OnJoinedRoom() override {
    lines.push_back("JoinedRoom");
    if (onJoinedRoom) onJoinedRoom();
  }
  void OnCreateRoomFailed(ReturnCode code, const std::string&) override { Fail("CreateRoomFailed", code); }
  void OnJoinRoomFailed(ReturnCode code, const std::string&) override { Fail("JoinRoomFailed", code); }
  void OnJoinRandomFailed(ReturnCode code, const std::string&) override { Fail("JoinRandomFailed", code); }
  void OnLeftRoom() override { lines.push_back("LeftRoom"); }
  void OnPlayerEnteredRoom(const Player& p) override { lines.push_back("Entered:" + std::to_string(p.actorNr)); }
  void OnPlayerLeftRoom(const Player& p) override { lines.push_back("Left:" + std::to_string(p.actorNr)); }
  void OnMasterClientSwitched(const Player& p) override { lines.push_back("Master:" + std::to_string(p.actorNr)); }
  void OnRoomPropertiesChanged(const Table& t) override { roomChanges.push_back(t); }
  void OnPlayerPropertiesChanged(const Player& p, const Table&) override {
    lines.push_back("PlayerProps:" + std::to_string(p.actorNr));
  }
  void OnInstantiateRefused(const NetObject& o, ReturnCode code, const std::string&) override {
    refusedCreations.push_back(o.viewIds.front());
    Fail("InstantiateRefused", code);
  }

 private:
  void Fail(const std::string& what, ReturnCode code) {
    failureCodes.push_back(code);
    lines.push_back(what + ":" + ReturnCodeName(code));
  }
};

// One peer: its own runtime, transport and callback log.
struct Peer {
  Peer(InMemoryNetwork& network, std::uint64_t seed, const std::string& nickname);
  ~Peer();
  InMemoryTransport transport;
  CallbackLog events;
  std::unique_ptr<Runtime> rt;

  // The peer's network client; the peer's runtime must be current (see Scope()).
  NetworkClient& net();
  Runtime::Scope Scope() { return Runtime::Scope(*rt); }
};

// A server core and peers on one in-memory network, stepped frame by frame on manual clocks.
class NetScenario {
 public:
  static constexpr const char* kHost = "master";
  static constexpr int kPort = 5055;
  static constexpr const char* kAppId = "gridblast";
  // Templates and scenes every peer knows (see NetScenario.cpp).
  static constexpr const char* kProbe = "Probe";
  static constexpr const char* kArena = "Arena";

  explicit NetScenario(ServerConfig config = DefaultConfig());
  static ServerConfig DefaultConfig();

  Peer& AddPeer(const std::string& nickname);
  // One frame on every peer (in the order added), then the server.
  void Step(int frames = 1);
  // Steps until pred holds; false after maxFrames.
  bool StepUntil(const std::function<bool()>& pred, int maxFrames = 100);

  void Connect(Peer& p, const std::string& userId);
  void CreateRoom(Peer& p, const std::string& room, RoomOptions options = {});
  void JoinRoom(Peer& p, const std::string& room);
  // A creates "room"; B and C (when given) join it.
  void Room3(Peer& a, Peer& b, Peer& c);

  InMemoryNetwork network;
  InMemoryTransport serverTransport;
  ServerCore server;
  double now = 0;
  std::vector<std::unique_ptr<Peer>> peers;
};

}  // namespace gb::test
