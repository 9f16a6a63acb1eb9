#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Runtime.h"
#include "platform/net/NetworkCallbacks.h"
#include "platform/net/RealtimeApi.h"

namespace gb {

class AsyncOperation;
class EnetTransport;
class GameObject;
class InMemoryNetwork;
class InMemoryTransport;
class NetworkView;
class NetworkTransformSync;
class RealtimeClient;
class Scene;
class Transport;

// The realtime service as the game's networking code sees it: one per runtime
// (NetworkClient::Instance()). It wraps the realtime client core, dispatches what arrived in
// the frame's NetworkReceive stage and sends in the NetworkSend stage, keeps the networked
// views of the runtime, creates and destroys networked objects by template name, runs RPCs on
// their views, synchronises transforms and follows the master client's scene loads.
//
// The transport comes from RuntimeOptions::transport: "enet" is UDP (ENet) for programs;
// "memory" (the default) is a private in-memory network with no server, on which offline mode
// works and connecting fails with ExceptionOnConnect. Tests hand in their own transport with
// UseTransport.
//
// Only templates allowed with AllowNetworkCreation are created over the network, here and on
// receipt; a creation event naming another is refused with a warning. Warnings about one
// peer's bad messages are rate-limited per peer.
class NetworkClient : private ClientListener {
 public:
  // The current runtime's client, created on first use.
  static NetworkClient& Instance();
  // Null when the current runtime has none yet (or there is no current runtime).
  static NetworkClient* InstanceOrNull();

  explicit NetworkClient(Runtime& runtime);
  ~NetworkClient() override;
  NetworkClient(const NetworkClient&) = delete;
  NetworkClient& operator=(const NetworkClient&) = delete;

  // Talks over `transport` (which must outlive this client) from now on; drops any connection.
  // An empty settings clock means the runtime's unscaled time under a manual clock, else the
  // steady clock.
  void UseTransport(Transport& transport, ClientSettings settings = {});
  RealtimeClient& core();
  const RealtimeClient& core() const;

  // Every callback of the client core reaches these, after this client did its share.
  void AddCallbacks(NetworkCallbacks* callbacks);
  void RemoveCallbacks(NetworkCallbacks* callbacks);

  // --- connection
  // Connects to a self-hosted master server. False when a connection is already under way.
  bool ConnectToMaster(const std::string& address, int port, const std::string& appId,
                       const std::string& userId);
  // Through the name server: pings every region (unless a best one is remembered) and
  // connects to the lowest ping.
  bool ConnectToBestCloudServer(const std::string& appId, const std::string& userId);
  bool ConnectToRegion(const std::string& regionCode, const std::string& appId,
                       const std::string& userId);
  void ResetBestRegion();
  const std::string& bestRegion() const;
  // Code of the region connected to; empty for a direct master connection.
  const std::string& cloudRegion() const;
  const std::vector<Region>& regions() const;
  const std::string& nameServerAddress() const { return _settings.nameServerAddress; }
  // Takes effect for the next connection; ignored (false) while connected.
  bool setNameServerAddress(const std::string& address);
  const std::string& appId() const;
  void Disconnect();
  // Round-trip time to the server in milliseconds, as last measured.
  int ping() const;
  bool isConnected() const;
  bool isConnectedAndReady() const;
  ClientState state() const;
  const std::string& userId() const;
  const std::string& nickname() const;
  void setNickname(const std::string& name);

  // A local room stands in for the server; switching on reports a master connection at once.
  bool offlineMode() const;
  bool setOfflineMode(bool on);

  // Transform states go out at most this many times per second; commands (RPCs, properties,
  // creations) go out at the end of every frame.
  int sendRate() const;
  void setSendRate(int perSecond);
  // Pushes every queued command out now.
  void SendOutgoingCommands();
  // While false, what arrives waits (in order) and reaches the game once it runs again.
  // LoadLevel pauses it until the scene is there.
  bool isMessageQueueRunning() const { return !_paused; }
  void setIsMessageQueueRunning(bool running) { _paused = !running; }

  // --- lobby
  bool JoinLobby();
  bool LeaveLobby();
  bool insideLobby() const;
  std::vector<RoomInfo> roomList() const;
  int countOfPlayers() const;
  int countOfPlayersInRooms() const;
  int countOfPlayersOnMaster() const;
  int countOfRooms() const;

  // --- rooms
  bool CreateRoom(const std::string& name, const RoomOptions& options);
  bool JoinRoom(const std::string& name, const std::string& password = {});
  bool JoinRandomRoom(const Table& expectedProperties = {}, std::int32_t maxPlayers = 0);
  bool LeaveRoom();
  bool inRoom() const;
  const Room* room() const;
  // A custom room property; null when not in a room or absent.
  const Value* RoomProperty(const std::string& key) const;
  bool SetRoomProperties(const Table& properties);
  bool SetMaxPlayers(std::int32_t maxPlayers);
  bool SetIsOpen(bool open);
  bool SetIsVisible(bool visible);

  // --- players
  std::vector<Player> players() const;
  const Player* localPlayer() const;
  std::int32_t localActorNr() const;
  const Player* FindPlayer(std::int32_t actorNr) const;
  const Player* masterClient() const;
  bool isMasterClient() const;
  bool IsMasterClient(const Player& player) const;
  // Only the master client hands its role over.
  bool SetMasterClient(std::int32_t actorNr);
  bool SetPlayerProperties(std::int32_t actorNr, const Table& properties);
  bool SetLocalPlayerProperties(const Table& properties);

  // --- team extension: a team code byte per player (0 = no team)
  std::uint8_t TeamOf(std::int32_t actorNr) const;
  bool JoinTeam(std::uint8_t team);
  bool SwitchTeam(std::uint8_t team);
  // Switches the player when it is in a team, otherwise makes it join.
  bool JoinOrSwitchTeam(std::int32_t actorNr, std::uint8_t team);
  bool LeaveTeam();

  // --- custom types
  template <class T>
  bool RegisterType(std::uint8_t code, CustomTypeRegistry::SerializeFn<T> serialize,
                    CustomTypeRegistry::DeserializeFn<T> deserialize) {
    return mutableTypes().Register<T>(code, std::move(serialize), std::move(deserialize));
  }
  const CustomTypeRegistry& customTypes() const;

  // --- networked objects
  // Lets the runtime's template of that name be created over the network (by Instantiate here
  // and by creation events from other peers). No template is, until allowed.
  void AllowNetworkCreation(const std::string& templateName);
  bool allowsNetworkCreation(const std::string& templateName) const;
  // Creates an object from the runtime's template of that name, owned by the local player,
  // on every client of the room (late joiners included). Null, with an error logged, when
  // not in a room or the template is unknown or not allowed over the network. When the server
  // refuses the creation, the object is destroyed here and OnInstantiateRefused raised.
  GameObject* Instantiate(const std::string& templateName, const Vec3& position, const Quat& rotation,
                          Value data = {}, std::uint8_t group = 0);
  // The same, owned by the room: it stays when its creator leaves. Master client only.
  GameObject* InstantiateRoomObject(const std::string& templateName, const Vec3& position,
                                    const Quat& rotation, Value data = {}, std::uint8_t group = 0);
  // Destroys a networked object on every client; only its owner or the master client may.
  bool Destroy(GameObject* object);
  bool Destroy(NetworkView* view);
  NetworkView* FindView(std::int32_t viewId) const;
  // Sends an RPC on a view (NetworkView::Rpc and the routing helpers call this). False, with
  // a warning, when not in a room or the target player is not in it.
  bool SendRpc(std::int32_t viewId, const std::string& method, ValueArray args, RpcTarget target,
               std::int32_t targetActor = 0);
  std::vector<NetworkView*> views() const;

  // --- scenes
  // The master client's scene loads are followed by every client of the room.
  bool automaticallySyncScene() const { return _syncScene; }
  void setAutomaticallySyncScene(bool on) { _syncScene = on; }
  // Loads the scene here step by step and, on the master client of a room with scene sync,
  // on every client of the room. Incoming messages wait until the scene is there.
  bool LoadLevel(const std::string& sceneName);
  // 0..1 for the running load; 1 when none runs.
  float levelLoadingProgress() const;
  bool isLoadingLevel() const { return static_cast<bool>(_loading); }

  // Per-runtime access for views and sync components.
  void RegisterView(NetworkView* view);
  void UnregisterView(NetworkView* view);
  void RegisterSync(NetworkTransformSync* sync);
  void UnregisterSync(NetworkTransformSync* sync);
  // Logs a warning about a message from the actor, rate-limited per actor.
  void WarnAbout(std::int32_t actorNr, const std::string& text);

 private:
  // ClientListener
  void OnConnectedToMaster() override;
  void OnDisconnected(DisconnectCause cause) override;
  void OnRegionListReceived(const std::vector<Region>& regions) override;
  void OnJoinedLobby() override;
  void OnLeftLobby() override;
  void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override;
  void OnLobbyStatistics(const AppStats& stats) override;
  void OnCreatedRoom() override;
  void OnJoinedRoom() override;
  void OnCreateRoomFailed(ReturnCode code, const std::string& message) override;
  void OnJoinRoomFailed(ReturnCode code, const std::string& message) override;
  void OnJoinRandomFailed(ReturnCode code, const std::string& message) override;
  void OnLeftRoom() override;
  void OnPlayerEnteredRoom(const Player& player) override;
  void OnPlayerLeftRoom(const Player& player) override;
  void OnMasterClientSwitched(const Player& newMaster) override;
  void OnRoomPropertiesChanged(const Table& changed) override;
  void OnPlayerPropertiesChanged(const Player& player, const Table& changed) override;
  void OnRpc(const RpcCall& call) override;
  void OnEvent(std::uint8_t code, const Value& data, std::int32_t sender) override;
  void OnInstantiate(const NetObject& object) override;
  void OnInstantiateRefused(const NetObject& object, ReturnCode code, const std::string& message) override;
  void OnDestroy(std::int32_t viewId, std::int32_t sender) override;
  void OnTransforms(std::int32_t sender, const std::vector<TransformUpdate>& updates) override;
  void OnOperationFailed(OpCode op, ReturnCode code, const std::string& message) override;

  CustomTypeRegistry& mutableTypes();
  template <class F>
  void Notify(F&& f);
  // Destroys the object of a networked view created over the network; scene views stay.
  void RemoveNetworked(std::int32_t viewId);
  // Runs a callback now, or holds it while the message queue is paused (except the local
  // share of this client's own calls).
  void Deliver(std::function<void()> callback);
  bool Holding() const { return _paused && _localCall == 0; }
  void RunRpc(const RpcCall& call);
  void ReleaseHeld();
  void Rebuild(Transport& transport, ClientSettings settings);
  void Receive();
  void SendTransforms();
  GameObject* InstantiateImpl(const std::string& templateName, const Vec3& position,
                              const Quat& rotation, Value data, std::uint8_t group, bool roomObject);
  void AssignSceneViewIds();
  void DestroyNetworkedObjects();
  void FollowRoomScene();
  void StartLoad(const std::string& sceneName);
  // The actor allowed to move or destroy the view: its owner, or the master client.
  bool Controls(std::int32_t actorNr, const NetworkView& view) const;

  Runtime& _runtime;
  ClientSettings _settings;
  std::unique_ptr<InMemoryNetwork> _privateNetwork;
  std::unique_ptr<InMemoryTransport> _privateTransport;
  std::unique_ptr<EnetTransport> _enetTransport;
  std::unique_ptr<RealtimeClient> _client;
  Transport* _transport = nullptr;
  std::vector<NetworkCallbacks*> _callbacks;
  std::set<std::string> _networkTemplates;
  bool _paused = false;
  int _localCall = 0;
  std::deque<std::function<void()>> _held;
  GameObject* _lastCreated = nullptr;
  std::map<std::int32_t, Ref<NetworkView>> _views;
  std::vector<Ref<NetworkView>> _pendingSceneViews;
  std::vector<Ref<NetworkTransformSync>> _syncs;
  double _lastTransformSend = -1e9;
  bool _syncScene = false;
  std::shared_ptr<AsyncOperation> _loading;
  std::string _loadingScene;
  Runtime::HookId _receiveHook = 0;
  Runtime::HookId _sendHook = 0;
  Event<Scene&>::ListenerId _sceneLoadedListener = 0;
};

}  // namespace gb
