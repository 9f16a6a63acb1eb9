#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "realtime/client/RealtimeClient.h"
#include "realtime/server/ServerCore.h"
#include "realtime/transport/InMemoryNetwork.h"
#include "realtime/transport/InMemoryTransport.h"

namespace gb {
// GoogleTest finds PrintTo by argument-dependent lookup, so both overloads stand in namespace gb
// beside the types. Failed comparisons then print readable values.
inline void PrintTo(const Value& v, std::ostream* os) { *os << v.ToString(); }
inline void PrintTo(const Table& t, std::ostream* os) { *os << Value(t).ToString(); }
}  // namespace gb

namespace gb::test {

// Records every callback of one client as a line of text, plus the data tests look at.
class Recorder : public ClientListener {
 public:
  std::vector<std::string> log;
  // Holds the latest update, not the whole lobby: each callback overwrites it, and a change of one
  // room arrives as a list of one. The client's roomList() is the merged view.
  std::vector<RoomInfo> lastRoomList;
  std::vector<Region> regions;
  std::vector<RpcCall> rpcs;
  std::vector<NetObject> created;
  std::vector<std::int32_t> destroyed;
  std::vector<Table> roomChanges;
  std::vector<std::pair<std::int32_t, Table>> playerChanges;
  std::vector<std::pair<std::int32_t, std::vector<TransformUpdate>>> transforms;
  std::vector<std::int32_t> masterSwitches;
  std::vector<DisconnectCause> disconnects;
  std::vector<std::pair<ReturnCode, std::string>> failures;
  AppStats stats;

  bool Saw(const std::string& line) const;
  // Empties the stored values and stats as well as log, so Saw then answers for new events only.
  void Clear();

  void OnConnectedToMaster() override { log.push_back("ConnectedToMaster"); }
  void OnDisconnected(DisconnectCause c) override {
    disconnects.push_back(c);
    log.push_back(std::string("Disconnected:") + DisconnectCauseName(c));
  }
  void OnRegionListReceived(const std::vector<Region>& r) override {
    regions = r;
    log.push_back("RegionList");
  }
  void OnJoinedLobby() override { log.push_back("JoinedLobby"); }
  void OnLeftLobby() override { log.push_back("LeftLobby"); }
  void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override {
    lastRoomList = rooms;
    log.push_back("RoomList");
  }
  // Adds no line to log, and neither do the property, RPC, object and transform callbacks; look at
  // their fields instead of calling Saw.
  void OnLobbyStatistics(const AppStats& s) override { stats = s; }
  void OnCreatedRoom() override { log.push_back("CreatedRoom"); }
  void OnJoinedRoom() override { log.push_back("JoinedRoom"); }
  void OnCreateRoomFailed(ReturnCode c, const std::string& m) override { Fail("CreateRoomFailed", c, m); }
  void OnJoinRoomFailed(ReturnCode c, const std::string& m) override { Fail("JoinRoomFailed", c, m); }
  void OnJoinRandomFailed(ReturnCode c, const std::string& m) override { Fail("JoinRandomFailed", c, m); }
  void OnLeftRoom() override { log.push_back("LeftRoom"); }
  void OnPlayerEnteredRoom(const Player& p) override { log.push_back("Entered:" + std::to_string(p.actorNr)); }
  void OnPlayerLeftRoom(const Player& p) override { log.push_back("Left:" + std::to_string(p.actorNr)); }
  void OnMasterClientSwitched(const Player& p) override {
    masterSwitches.push_back(p.actorNr);
    log.push_back("Master:" + std::to_string(p.actorNr));
  }
  void OnRoomPropertiesChanged(const Table& t) override { roomChanges.push_back(t); }
  void OnPlayerPropertiesChanged(const Player& p, const Table& t) override { playerChanges.emplace_back(p.actorNr, t); }
  void OnRpc(const RpcCall& c) override { rpcs.push_back(c); }
  void OnInstantiate(const NetObject& o) override { created.push_back(o); }
  void OnDestroy(std::int32_t viewId, std::int32_t) override { destroyed.push_back(viewId); }
  void OnTransforms(std::int32_t sender, const std::vector<TransformUpdate>& u) override { transforms.emplace_back(sender, u); }
  void OnOperationFailed(OpCode op, ReturnCode c, const std::string& m) override {
    Fail(std::string("OperationFailed:") + OpCodeName(op), c, m);
  }

 private:
  // The message goes into failures only, so a test can match a line such as
  // JoinRoomFailed:RoomFull without depending on the wording.
  void Fail(const std::string& what, ReturnCode c, const std::string& m) {
    failures.emplace_back(c, m);
    log.push_back(what + ":" + ReturnCodeName(c));
  }
};

// What arrived on the transport since the last call, decoded (each checked to decode and to be
// at most maxBytes); a disconnect's data is written to closedWith.
std::vector<Message> DecodeReceived(Transport& transport, std::uint32_t& closedWith,
                                    std::size_t maxBytes = static_cast<std::size_t>(-1));

// One client of the world with its own transport and recorder.
struct TestClient {
  TestClient(InMemoryNetwork& net, const ClientSettings& settings);
  // Must stay declared before client, whose constructor receives it; members are built in
  // declaration order.
  InMemoryTransport transport;
  RealtimeClient client;
  Recorder events;
};

// A server core and clients on one in-memory network, stepped frame by frame on a manual clock.
class RealtimeWorld {
 public:
  static constexpr const char* kServer = "master";

  explicit RealtimeWorld(ServerConfig config = {}, std::shared_ptr<spdlog::logger> log = nullptr);

  TestClient& AddClient(const std::string& nickname = {});
  // One frame: every client services and sends, then the server updates.
  void Step(int frames = 1);
  // Connects and waits until the client is on the master server.
  void Connect(TestClient& c, const std::string& userId);
  // Connects and, as the room's first player, creates it.
  void ConnectAndCreate(TestClient& c, const std::string& userId, const std::string& room,
                        const RoomOptions& options = {});
  // Throws if the client is not in the room after three frames, so a test of a refused join calls
  // Connect and JoinRoom itself.
  void ConnectAndJoin(TestClient& c, const std::string& userId, const std::string& room);

  // Step(3) moves it on by 0.05.
  double now = 0;
  ClientSettings settings;
  // Declared before the server transport and the clients, so it is built before them and destroyed
  // after them.
  InMemoryNetwork network;
  InMemoryTransport serverTransport;
  ServerCore server;
  // The pointers keep each TestClient at a fixed address, so references returned by AddClient
  // survive later growth of the vector.
  std::vector<std::unique_ptr<TestClient>> clients;
};

}  // namespace gb::test
