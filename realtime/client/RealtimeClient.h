#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "realtime/client/ClientListener.h"
#include "realtime/client/ClientSettings.h"
#include "realtime/client/ClientTypes.h"
#include "realtime/client/WarningLimiter.h"
#include "realtime/codec/CustomTypeRegistry.h"
#include "realtime/protocol/Message.h"
#include "realtime/transport/Transport.h"

namespace gb {


// The client core: one connection to the service, driven by the caller once per frame.
//
// Service() collects what arrived and raises the callbacks; operations queue messages that
// SendOutgoingCommands() pushes out. In offline mode an embedded server core over an
// in-memory link stands in for the service, so the same callbacks fire and the local client
// is the master client of a local room.
//
// Requests larger than the settings' message size are refused at the call (false, with a
// warning). Creation events are checked before they reach the listeners: a template the
// settings do not allow, or a position or rotation that is not finite, is refused with one
// warning; rotations are normalised. Warnings about one peer are rate-limited.
//
// View ids: a player's objects get actorNr * 1000 + 1..999; ids below 1000 belong to views
// placed with a scene, which every client numbers alike.
class RealtimeClient {
 public:
  RealtimeClient(Transport& transport, ClientSettings settings = {});
  ~RealtimeClient();
  RealtimeClient(const RealtimeClient&) = delete;
  RealtimeClient& operator=(const RealtimeClient&) = delete;

  void AddListener(ClientListener* listener);
  void RemoveListener(ClientListener* listener);

  // --- frame pump
  void Service();
  void SendOutgoingCommands();
  bool isMessageQueueRunning() const { return messageQueueRunning_; }
  // While false, received messages wait (for example during a scene load).
  void setIsMessageQueueRunning(bool running) { messageQueueRunning_ = running; }
  int sendRate() const { return sendRate_; }
  void setSendRate(int perSecond) { sendRate_ = perSecond > 0 ? perSecond : 1; }

  // --- connection
  // Connects straight to a master server "host:port". userId empty = the server picks one.
  // False when busy, or when the user id and nickname make the authentication too large.
  bool ConnectToMaster(const std::string& address, const std::string& userId);
  // Fetches the regions, pings them (unless a best region is remembered) and connects to the
  // lowest ping.
  bool ConnectToBestRegion(const std::string& userId);
  bool ConnectToRegion(const std::string& code, const std::string& userId);
  void ResetBestRegion() { bestRegion_.clear(); }
  const std::string& bestRegion() const { return bestRegion_; }
  // Code of the region connected to; empty for a direct master connection.
  const std::string& cloudRegion() const { return cloudRegion_; }
  const std::vector<Region>& regions() const { return regions_; }
  void Disconnect();
  int ping() const;

  bool offlineMode() const { return offline_ != nullptr; }
  // Switching on (only while disconnected) reports a master connection at once.
  bool setOfflineMode(bool on);

  ClientState state() const { return state_; }
  bool isConnected() const { return state_ != ClientState::Disconnected && state_ != ClientState::Disconnecting; }
  // Connected to a master server and not busy with an operation that changes the state.
  bool isConnectedAndReady() const;
  bool inLobby() const { return state_ == ClientState::InLobby; }
  bool inRoom() const { return state_ == ClientState::InRoom; }
  const std::string& userId() const { return userId_; }
  const std::string& nickname() const { return nickname_; }
  void SetNickname(const std::string& name);
  const ClientSettings& settings() const { return settings_; }
  const std::string& appId() const { return settings_.appId; }
  void setAppId(const std::string& appId) { settings_.appId = appId; }

  // --- lobby
  bool JoinLobby();
  bool LeaveLobby();
  const std::map<std::string, RoomInfo>& roomList() const { return roomList_; }
  const AppStats& appStats() const { return appStats_; }

  // --- rooms
  // An empty name lets the server name the room.
  bool CreateRoom(const std::string& name, const RoomOptions& options);
  bool JoinRoom(const std::string& name, const std::string& password = {});
  // A room matches when each expected key is a lobby key holding a value of the same type and
  // value; maxPlayers 0 = any limit.
  bool JoinRandomRoom(const Table& expected = {}, std::int32_t maxPlayers = 0);
  bool LeaveRoom();
  const Room* room() const { return inRoom() ? &room_ : nullptr; }
  const Player* localPlayer() const;
  const Player* FindPlayer(std::int32_t actorNr) const;
  std::int32_t localActorNr() const { return localActor_; }
  bool isMasterClient() const { return inRoom() && room_.masterClient == localActor_; }
  const Player* masterClient() const;

  bool SetRoomProperties(const Table& properties);
  bool SetPlayerProperties(std::int32_t actorNr, const Table& properties);
  bool SetMaxPlayers(std::int32_t maxPlayers);
  bool SetIsOpen(bool open);
  bool SetIsVisible(bool visible);
  // Only the master client hands the role over.
  bool SetMasterClient(std::int32_t actorNr);

  // Room property every client follows; only the master client writes it.
  bool LoadSceneForAll(const std::string& sceneName);
  std::string roomScene() const;

  // --- team extension (player property PropertyKeys::Team)
  std::uint8_t TeamOf(std::int32_t actorNr) const;
  bool JoinTeam(std::uint8_t team);    // only when in no team
  bool SwitchTeam(std::uint8_t team);  // only when in a team
  bool JoinOrSwitchTeam(std::int32_t actorNr, std::uint8_t team);
  bool LeaveTeam();

  // --- messages
  bool RaiseEvent(std::uint8_t code, const Value& data, ReceiverGroup group,
                  std::int32_t targetActor = 0, bool reliable = true);
  // All: runs here at once and goes to the others; MasterClient: runs here when this client
  // is the master client; Player: to targetActor (here when it is this client).
  bool SendRpc(std::int32_t viewId, const std::string& method, ValueArray args, RpcTarget target,
               std::int32_t targetActor = 0);
  // Creates an object owned by this client, or by the room (master client only). The local
  // OnInstantiate is raised at once; the result names the view ids. When the server refuses
  // it, the object is removed here and OnInstantiateRefused raised.
  std::optional<NetObject> Instantiate(const std::string& templateName, WireVec3 position,
                                       WireQuat rotation, std::uint8_t group = 0, Value data = {},
                                       bool roomObject = false, int viewCount = 1);
  // The owner or the master client destroys; the local OnDestroy is raised at once.
  bool Destroy(std::int32_t viewId);
  const std::map<std::int32_t, NetObject>& objects() const { return objects_; }
  const NetObject* FindObject(std::int32_t viewId) const;
  // Sent unreliably to the others.
  bool SendTransforms(const std::vector<TransformUpdate>& updates);

  // Logs a warning about a message from the actor (0 = the server), rate-limited per actor.
  void WarnAbout(std::int32_t actorNr, const std::string& text);

  CustomTypeRegistry& customTypes() { return customTypes_; }
  const CustomTypeRegistry& customTypes() const { return customTypes_; }

 private:
  struct PingProbe {
    std::size_t region = 0;
    int answers = 0;
    double sentAt = 0;
    bool done = false;
  };
  struct OfflineHost;

  double Now() const;
  bool StartNameServer(const std::string& region, const std::string& userId);
  void ConnectMasterPeer(const std::string& address);
  void RetireMasterPeer();
  // False, with a warning, when a request of that size is larger than the message size.
  bool Fits(OpCode op, std::size_t bytes) const;
  bool Queue(const Message& m, Channel channel = Channel::Reliable);
  // Queues the request encoded at the end of outgoingBytes_ from `start`, or drops it (with
  // the warning of Fits) when it is too large.
  bool QueueEncoded(OpCode op, std::size_t start, Channel channel);
  void ClearOutgoing();
  Message AuthenticateRequest(const std::string& userId) const;
  void Warn(const std::string& text) const;
  bool ReadCreation(const Parameters& p, std::int32_t sender, NetObject& out);
  void OnInstantiateRefused(const Message& m);
  void SendNow(PeerId peer, const Message& m);
  void Dispatch(const TransportEvent& e);
  void OnMasterMessage(const Message& m);
  void OnNameServerMessage(const Message& m);
  void OnPingMessage(PeerId peer, const Message& m);
  void OnResponse(const Message& m);
  void OnEventMessage(const Message& m);
  void OnJoinResponse(const Message& m);
  void OnMasterDisconnected(const TransportEvent& e);
  void StartPings();
  void FinishPingsIfDone();
  void ConnectToChosenRegion(const std::string& code);
  void FailConnection(DisconnectCause cause);
  void ResetRoom();
  Player ReadActor(const Value& entry) const;
  bool SendProperties(std::int32_t actorNr, const Table* properties, Message extra);
  std::int32_t AllocateViewId();
  void StepOffline();

  template <typename F>
  void Notify(F&& f) {
    std::vector<ClientListener*> copy = listeners_;
    for (ClientListener* l : copy) f(*l);
  }

  Transport* transport_;
  Transport& onlineTransport_;
  ClientSettings settings_;
  std::vector<ClientListener*> listeners_;
  ClientState state_ = ClientState::Disconnected;
  ClientState stateBeforeJoin_ = ClientState::ConnectedToMaster;
  OpCode pendingJoin_ = OpCode::CreateRoom;
  PeerId masterPeer_ = 0;
  bool masterConnected_ = false;
  PeerId namePeer_ = 0;
  // Master links given up for a new connection; their close still raises OnDisconnected.
  std::set<PeerId> retired_;
  std::map<PeerId, PingProbe> probes_;
  double pingStarted_ = 0;
  std::string pendingRegion_;  // empty = best region
  std::string userId_;
  std::string requestedUserId_;
  std::string nickname_;
  std::string bestRegion_;
  std::string cloudRegion_;
  std::string connectingRegion_;
  std::vector<Region> regions_;
  DisconnectCause pendingCause_ = DisconnectCause::None;
  bool messageQueueRunning_ = true;
  int sendRate_ = 20;
  // Requests waiting for SendOutgoingCommands, encoded back to back into one buffer that
  // keeps its capacity from one send to the next.
  struct OutgoingRequest {
    Channel channel;
    std::size_t offset, size;
  };
  std::vector<OutgoingRequest> outgoing_;
  std::vector<std::uint8_t> outgoingBytes_;
  std::vector<TransportEvent> incoming_;
  std::map<std::string, RoomInfo> roomList_;
  AppStats appStats_;
  Room room_;
  std::int32_t localActor_ = 0;
  std::map<std::int32_t, NetObject> objects_;
  std::int32_t lastViewSlot_ = 0;  // the last id handed out, as 1..999 within this actor's range
  CustomTypeRegistry customTypes_;
  WarningLimiter warnings_;
  std::unique_ptr<OfflineHost> offline_;
  bool offlineTeardown_ = false;
};

}  // namespace gb
