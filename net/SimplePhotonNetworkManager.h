#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "net/NetworkDiscoveryData.h"
#include "net/PlayerState.h"
#include "net/RoomState.h"
#include "net/SceneNameField.h"
#include "net/SimplePhotonStartPoint.h"
#include "net/replication/ReplicationKeys.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/net/NetworkCallbacks.h"
#include "platform/net/NetworkView.h"
#include "platform/net/RealtimeApi.h"

namespace gb {

class NetworkClient;
class NetworkView;
class Scene;
struct RpcInfo;

// The game's way to the realtime service outside the match itself: connecting (self-hosted
// master server, best region, a chosen or the saved region, or offline play), the lobby's
// room list, creating and joining rooms, matchmaking with filters and a time limit, ready
// states, starting the game by loading the online scene on every client, the character
// handshake once a client has the scene, queued room properties, and the return to the
// offline scene when the room is left or the connection ends. Screens listen to the
// class-wide events; the match manager derives from this class.
//
// The first instance becomes the Singleton and survives scene loads; a later one destroys its
// own object. Its networked view has the fixed id UNIQUE_VIEW_ID on every client.
//
// RPCs are obeyed only from the sender that may send them: RpcPlayerSceneChanged on the
// master client, for the sender's own user id; RpcAddPlayer from the master client. Others
// are dropped with a warning naming the sender.
class SimplePhotonNetworkManager : public Component, protected NetworkCallbacks {
 public:
  static constexpr const char* CUSTOM_ROOM_ROOM_NAME = ReplicationKeys::CUSTOM_ROOM_ROOM_NAME;
  static constexpr const char* CUSTOM_ROOM_ROOM_PASSWORD = ReplicationKeys::CUSTOM_ROOM_ROOM_PASSWORD;
  static constexpr const char* CUSTOM_ROOM_PLAYER_ID = ReplicationKeys::CUSTOM_ROOM_PLAYER_ID;
  static constexpr const char* CUSTOM_ROOM_PLAYER_NAME = ReplicationKeys::CUSTOM_ROOM_PLAYER_NAME;
  static constexpr const char* CUSTOM_ROOM_SCENE_NAME = ReplicationKeys::CUSTOM_ROOM_SCENE_NAME;
  static constexpr const char* CUSTOM_ROOM_MATCH_MAKE = ReplicationKeys::CUSTOM_ROOM_MATCH_MAKE;
  static constexpr const char* CUSTOM_ROOM_STATE = ReplicationKeys::CUSTOM_ROOM_STATE;
  static constexpr const char* CUSTOM_PLAYER_STATE = ReplicationKeys::CUSTOM_PLAYER_STATE;
  static constexpr std::int32_t UNIQUE_VIEW_ID = ReplicationKeys::UNIQUE_VIEW_ID;
  static constexpr const char* OFFLINE_USER_ID = ReplicationKeys::OFFLINE_USER_ID;

  // --- class-wide state of the current runtime
  static SimplePhotonNetworkManager* Singleton();
  // Service room name -> the listed room.
  static std::map<std::string, NetworkDiscoveryData>& Rooms();
  // Region code -> region, as the service last listed them.
  static std::map<std::string, Region>& EnabledRegions();

  // --- class-wide events (see the raising operations)
  static Event<const std::vector<NetworkDiscoveryData>&>& onReceivedRoomListUpdate();
  static Event<DisconnectCause>& onConnectionError();
  static Event<std::int16_t, const std::string&>& onRoomConnectError();
  static Event<>& onConnectingToMaster();
  static Event<>& onConnectedToMaster();
  static Event<>& onJoiningLobby();
  static Event<>& onJoinedLobby();
  static Event<>& onJoiningRoom();
  static Event<>& onJoinedRoom();
  static Event<>& onLeftRoom();
  static Event<>& onDisconnected();
  static Event<>& onMatchMakingStarted();
  static Event<>& onMatchMakingStopped();
  static Event<const Player&>& onPlayerConnected();
  static Event<const Player&>& onPlayerDisconnected();
  static Event<const Player&, const Table&>& onPlayerPropertiesChanged();
  static Event<const Player&>& onMasterClientSwitched();
  static Event<const Table&>& onCustomRoomPropertiesChanged();
  static Event<const std::vector<Region>&>& onRegionListReceived();

  // --- configuration
  bool isLog = false;
  SceneNameField offlineScene;
  SceneNameField onlineScene;
  // Template name of the character the base RpcAddPlayer creates; empty = none.
  std::string playerPrefab;
  std::string saveSelectedRegionKey = "SAVE_SELECTED_REGION";
  std::string gameVersion = "1";
  std::string masterAddress = "127.0.0.1";
  std::int32_t masterPort = 5055;
  std::string region;
  std::int32_t sendRate = 20;
  std::uint8_t maxConnections = 10;
  std::uint8_t matchMakingConnections = 2;
  // Seconds; 0 or less = no limit.
  float maxMatchMakingTime = 60;
  // Minimum age in seconds of a queued room property before it is sent.
  float updateRoomPropertyInterval = 1;
  bool randomAlphaNumericName = true;
  std::int32_t alphaNumericNameLength = 8;
  std::string roomName;
  std::string roomPassword;

  // --- state
  std::vector<Ref<SimplePhotonStartPoint>> StartPoints;
  bool isConnectOffline = false;
  bool isMatchMaking = false;
  float startMatchMakingTime = 0;
  bool startGameOnRoomCreated = false;
  Table cacheMatchMakingFilters;
  bool isConnectingToBestRegion = false;
  bool isConnectedToBestRegion = false;
  bool isConnectingToSelectedRegion = false;
  bool isQuitting = false;
  bool onlineSceneLoaded = false;

  // --- life cycle
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // --- connecting
  virtual void ConnectToMaster();
  virtual void ConnectToBestCloudServer();
  // To `region`; without an earlier best-region connection, through the best region first.
  virtual void ConnectToRegion();
  // To the region stored under saveSelectedRegionKey, or the best region when none is.
  virtual void ConnectToSavedCloudServer();
  virtual void PlayOffline();

  // --- rooms
  // The room keys published to the lobby.
  virtual std::vector<std::string> GetCustomRoomPropertiesForLobby() const;
  // A room that starts the game as soon as it exists.
  void CreateRoom();
  // A room whose host starts the game (StartGame).
  void CreateWaitingRoom();
  // The service name of a new room: empty (the service names it) or alphaNumericNameLength
  // digits from 0 to 8.
  std::string GenerateName() const;
  // A room with a password takes it; the service checks it.
  virtual void JoinRoom(const std::string& roomName, const std::string& password = {});
  // A random open room whose lobby properties hold the filter's values (and "MM" false).
  virtual void JoinRandomRoom(Table filter = {});
  virtual void LeaveRoom();
  virtual void Disconnect();
  // Accepts a listed room and fills its data; refuses rooms without properties and rooms of
  // matchmaking.
  virtual bool CanAddRoom(const RoomInfo& room, NetworkDiscoveryData& discoveryData);

  // --- matchmaking
  virtual void StartMatchMaking(Table filters = {});
  void StopMatchMaking();

  // --- room settings (written to the room too when this client is its master client)
  void SetRoomName(const std::string& value);
  void SetRoomPassword(const std::string& value);
  void SetMaxConnections(std::uint8_t value);
  void SetRoomOnlineScene(const SceneNameField& value);

  // --- players
  void SetPlayerState(PlayerState playerState);
  void TogglePlayerState();
  std::int32_t CountPlayerWithState(PlayerState state) const;
  // The first room player with that user id; null when there is none.
  const Player* GetPlayerById(const std::string& id) const;

  // --- the game
  void StartGame();
  // Playing offline; Waiting outside a room or when the room has no state.
  static RoomState GetRoomState();
  // A random start marker of the online scene; false, with the origin and no rotation, when
  // there is none.
  bool RandomStartPoint(Vec3& position, Quat& rotation) const;

  // --- queued room properties: the master client sends each queued value once it is
  // updateRoomPropertyInterval old, until the room holds it.
  void SetRoomProperty(const std::string& key, Value value);
  // On the master client the queued value first; null when there is none.
  Value GetRoomProperty(const std::string& key) const;

  // The program reports that it is paused or resumed, and that it is quitting.
  void OnApplicationPause(bool pause);
  void OnApplicationQuit() { isQuitting = true; }

 protected:
  // The online scene is there and set up (base: onlineSceneLoaded).
  virtual void OnOnlineSceneChanged();
  // Runs on the client that is to get its character: creates playerPrefab, owned here, at a
  // random start point.
  virtual void RpcAddPlayer();
  // Master client: the player with that user id has the online scene and gets RpcAddPlayer.
  virtual void RpcPlayerSceneChanged(const std::string& id);

  // Diagnostic lines, written only with isLog.
  void LogLine(const std::string& text) const;
  NetworkView* view() const { return _view.get(); }

  // NetworkCallbacks
  void OnConnectedToMaster() override;
  void OnDisconnected(DisconnectCause cause) override;
  void OnRegionListReceived(const std::vector<Region>& regions) override;
  void OnJoinedLobby() override;
  void OnLeftLobby() override;
  void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override;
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

 private:
  struct Statics {
    Event<const std::vector<NetworkDiscoveryData>&> onReceivedRoomListUpdate;
    Event<DisconnectCause> onConnectionError;
    Event<std::int16_t, const std::string&> onRoomConnectError;
    Event<> onConnectingToMaster;
    Event<> onConnectedToMaster;
    Event<> onJoiningLobby;
    Event<> onJoinedLobby;
    Event<> onJoiningRoom;
    Event<> onJoinedRoom;
    Event<> onLeftRoom;
    Event<> onDisconnected;
    Event<> onMatchMakingStarted;
    Event<> onMatchMakingStopped;
    Event<const Player&> onPlayerConnected;
    Event<const Player&> onPlayerDisconnected;
    Event<const Player&, const Table&> onPlayerPropertiesChanged;
    Event<const Player&> onMasterClientSwitched;
    Event<const Table&> onCustomRoomPropertiesChanged;
    Event<const std::vector<Region>&> onRegionListReceived;
    // Queued room properties by key.
    std::map<std::string, Value> roomData;
    std::map<std::string, float> roomDataUpdateTime;
    std::map<std::string, bool> roomDataHasUpdate;
    std::map<std::string, NetworkDiscoveryData> rooms;
    std::map<std::string, Region> enabledRegions;
  };
  static Statics& statics();
  static NetworkClient& Net();

  // The RPC receivers: the sender checks, then the virtual operation.
  void ReceiveAddPlayer(const RpcInfo& info);
  void ReceivePlayerSceneChanged(const std::string& id, const RpcInfo& info);

  void PrepareOnlineConnection();
  void StartBestRegionConnection();
  void CreateServiceRoom();
  // Offline play: the local room stands in for the service and the game starts once it exists.
  void StartOfflineGame();
  void EndMatchMaking();
  void LoadOfflineScene();
  void ClearQueuedRoomProperties();
  void SendQueuedRoomProperties();
  void FindStartPoints();
  bool Quitting();
  void OnSceneLoaded(Scene& scene);
  Routine LoadOnlineScene();
  Routine EnterLoadedScene(std::string sceneName);

  Ref<NetworkView> _view;
  bool _listening = false;
  std::uint64_t _sceneLoadedListener = 0;
  // Matchmaking was stopped while its join was under way: the room it joins is left.
  bool _leaveJoinedRoom = false;
};

}  // namespace gb
