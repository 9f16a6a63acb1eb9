/*
 * Takes a client from connecting through lobby and room into the online scene and back, by sending
 * requests to the network client and acting on its callbacks. Flags set before a request tell the
 * callback what to do next: change region, make the offline room, start the game or go on
 * searching. StartGame, on the master client, loads the level; clients in the room then report
 * their loaded scene to the master, which tells them to create their character. Events, the room
 * and region lists and the queued room properties are shared through the runtime, while the
 * progress flags belong to the object.
 */
#include "net/SimplePhotonNetworkManager.h"

#include "net/replication/PhotonViewExt.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PersistentSingleton.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/facilities/Guid.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "platform/prefs/PlayerPrefs.h"

namespace gb {

namespace {

constexpr const char* kTag = "[SimplePhotonNetworkManager] ";

// Room and player states travel as one byte, so code comparing a received state builds its own
// side with these helpers too.
Value StateValue(RoomState state) { return Value(static_cast<std::uint8_t>(state)); }
Value StateValue(PlayerState state) { return Value(static_cast<std::uint8_t>(state)); }

// "eu/*" -> "eu": the region code without the cluster wildcard the service may append.
std::string TrimRegionCode(std::string code) {
  while (!code.empty() && (code.back() == '/' || code.back() == '*')) code.pop_back();
  return code;
}

}  // namespace

// ---------------------------------------------------------------- class-wide state

SimplePhotonNetworkManager::Statics& SimplePhotonNetworkManager::statics() {
  // Kept in a slot of the current Runtime, so the accessors below need a runtime but no manager
  // object.
  return Runtime::Current().Slot<Statics>();
}

NetworkClient& SimplePhotonNetworkManager::Net() { return NetworkClient::Instance(); }

SimplePhotonNetworkManager* SimplePhotonNetworkManager::Singleton() {
  return PersistentSingleton<SimplePhotonNetworkManager>::Get();
}
std::map<std::string, NetworkDiscoveryData>& SimplePhotonNetworkManager::Rooms() { return statics().rooms; }
std::map<std::string, Region>& SimplePhotonNetworkManager::EnabledRegions() { return statics().enabledRegions; }

Event<const std::vector<NetworkDiscoveryData>&>& SimplePhotonNetworkManager::onReceivedRoomListUpdate() {
  return statics().onReceivedRoomListUpdate;
}
Event<DisconnectCause>& SimplePhotonNetworkManager::onConnectionError() { return statics().onConnectionError; }
Event<std::int16_t, const std::string&>& SimplePhotonNetworkManager::onRoomConnectError() {
  return statics().onRoomConnectError;
}
Event<>& SimplePhotonNetworkManager::onConnectingToMaster() { return statics().onConnectingToMaster; }
Event<>& SimplePhotonNetworkManager::onConnectedToMaster() { return statics().onConnectedToMaster; }
Event<>& SimplePhotonNetworkManager::onJoiningLobby() { return statics().onJoiningLobby; }
Event<>& SimplePhotonNetworkManager::onJoinedLobby() { return statics().onJoinedLobby; }
Event<>& SimplePhotonNetworkManager::onJoiningRoom() { return statics().onJoiningRoom; }
Event<>& SimplePhotonNetworkManager::onJoinedRoom() { return statics().onJoinedRoom; }
Event<>& SimplePhotonNetworkManager::onLeftRoom() { return statics().onLeftRoom; }
Event<>& SimplePhotonNetworkManager::onDisconnected() { return statics().onDisconnected; }
Event<>& SimplePhotonNetworkManager::onMatchMakingStarted() { return statics().onMatchMakingStarted; }
Event<>& SimplePhotonNetworkManager::onMatchMakingStopped() { return statics().onMatchMakingStopped; }
Event<const Player&>& SimplePhotonNetworkManager::onPlayerConnected() { return statics().onPlayerConnected; }
Event<const Player&>& SimplePhotonNetworkManager::onPlayerDisconnected() { return statics().onPlayerDisconnected; }
Event<const Player&, const Table&>& SimplePhotonNetworkManager::onPlayerPropertiesChanged() {
  return statics().onPlayerPropertiesChanged;
}
Event<const Player&>& SimplePhotonNetworkManager::onMasterClientSwitched() {
  return statics().onMasterClientSwitched;
}
Event<const Table&>& SimplePhotonNetworkManager::onCustomRoomPropertiesChanged() {
  return statics().onCustomRoomPropertiesChanged;
}
Event<const std::vector<Region>&>& SimplePhotonNetworkManager::onRegionListReceived() {
  return statics().onRegionListReceived;
}

// ---------------------------------------------------------------- life cycle

void SimplePhotonNetworkManager::Awake() {
  // When the claim fails, the object registers nothing and _listening stays false, so its
  // OnDestroy has nothing to undo.
  if (!PersistentSingleton<SimplePhotonNetworkManager>::Claim(this)) return;
  NetworkClient& net = Net();
  net.setSendRate(sendRate);
  StartPoints.clear();
  NetworkView* v = GetComponent<NetworkView>();
  if (!v) v = gameObject()->AddComponent<NetworkView>();
  // RPCs find their target by view id, so the manager uses the same fixed id on every client.
  v->setViewId(UNIQUE_VIEW_ID);
  // The registered handlers are the Receive functions, which check the sender before calling the
  // function that does the work.
  v->RegisterRpc("RpcAddPlayer", this, &SimplePhotonNetworkManager::ReceiveAddPlayer);
  v->RegisterRpc("RpcPlayerSceneChanged", this, &SimplePhotonNetworkManager::ReceivePlayerSceneChanged);
  _view = v;
  _sceneLoadedListener =
      Runtime::Current().scenes().sceneLoaded.AddListener([this](Scene& scene) { OnSceneLoaded(scene); });
  net.AddCallbacks(this);
  _listening = true;
}

void SimplePhotonNetworkManager::OnDestroy() {
  // Only the instance that registered in Awake has anything to remove, and clearing the flag makes
  // a second call harmless.
  if (!_listening) return;
  _listening = false;
  Runtime::Current().scenes().sceneLoaded.RemoveListener(_sceneLoadedListener);
  // At shutdown the network client may already be gone, hence the variant that can return null.
  if (NetworkClient* net = NetworkClient::InstanceOrNull()) net->RemoveCallbacks(this);
}

void SimplePhotonNetworkManager::Update() {
  // Called for its side effect: a quit request is noted in isQuitting even if no callback asks for
  // it.
  Quitting();
  // A limit of zero or less switches the timeout off. Unscaled time keeps the wait running when
  // the game's time scale changes.
  if (isMatchMaking && maxMatchMakingTime > 0 &&
      Time::unscaledTime() - startMatchMakingTime >= maxMatchMakingTime)
    StartGame();
  SendQueuedRoomProperties();
}

// Once true, the answer stays true. OnDisconnected and OnLeftRoom use it to load no scene and
// raise no event while the application closes.
bool SimplePhotonNetworkManager::Quitting() {
  if (Runtime::Current().quitRequested()) isQuitting = true;
  return isQuitting;
}

void SimplePhotonNetworkManager::LogLine(const std::string& text) const {
  if (isLog) Log::Info(kTag + text);
}

// ---------------------------------------------------------------- connecting

void SimplePhotonNetworkManager::PrepareOnlineConnection() {
  // Scene syncing makes the other clients follow the master's LoadLevel, which starting a game
  // relies on. Offline mode has to be off before a real connection is made.
  NetworkClient& net = Net();
  net.setAutomaticallySyncScene(true);
  net.setOfflineMode(false);
}

void SimplePhotonNetworkManager::ConnectToMaster() {
  // Cleared before connecting, because OnConnectedToMaster and the room functions choose their
  // offline path by this flag.
  isConnectOffline = false;
  PrepareOnlineConnection();
  NetworkClient& net = Net();
  if (net.ConnectToMaster(masterAddress, masterPort, net.appId(), Guid::NewGuid().ToString()))
    onConnectingToMaster().Invoke();
}

void SimplePhotonNetworkManager::ConnectToBestCloudServer() {
  isConnectOffline = false;
  PrepareOnlineConnection();
  StartBestRegionConnection();
}

void SimplePhotonNetworkManager::StartBestRegionConnection() {
  NetworkClient& net = Net();
  net.ResetBestRegion();
  // The flag and the event follow only a request that was started; after a refusal
  // OnConnectedToMaster has no best-region step to finish.
  if (!net.ConnectToBestCloudServer(net.appId(), "")) return;
  isConnectingToBestRegion = true;
  onConnectingToMaster().Invoke();
}

// Reaches the chosen region in two hops unless a best-region connection has been made before. The
// first hop connects to the best region; OnConnectedToMaster then sees
// isConnectingToSelectedRegion, disconnects and calls this again. By then isConnectedToBestRegion
// is true, so the second call connects directly.
void SimplePhotonNetworkManager::ConnectToRegion() {
  LogLine("Connecting to region " + region);
  PrepareOnlineConnection();
  if (isConnectedToBestRegion) {
    NetworkClient& net = Net();
    if (net.ConnectToRegion(region, net.appId(), "")) onConnectingToMaster().Invoke();
    return;
  }
  // The region is reached from the best region's connection (OnConnectedToMaster).
  StartBestRegionConnection();
  // The second hop is planned only while a best-region connection is under way.
  isConnectingToSelectedRegion = isConnectingToBestRegion;
}

void SimplePhotonNetworkManager::ConnectToSavedCloudServer() {
  // An empty string means that no region has been stored, so the best one is looked for.
  region = PlayerPrefs::GetString(saveSelectedRegionKey, "");
  if (region.empty())
    ConnectToBestCloudServer();
  else
    ConnectToRegion();
}

// Makes no connection. It marks the session as offline and reports a joined lobby, so listeners
// move on as they do online; the local room comes later, from StartOfflineGame.
void SimplePhotonNetworkManager::PlayOffline() {
  isConnectOffline = true;
  onJoinedLobby().Invoke();
}

void SimplePhotonNetworkManager::OnConnectedToMaster() {
  NetworkClient& net = Net();
  LogLine("OnConnectedToMaster " + net.cloudRegion());
  onConnectedToMaster().Invoke();
  // Switching offline mode on in StartOfflineGame also leads here. The saved region and the lobby
  // concern real connections, so the offline path returns before them.
  if (isConnectOffline) {
    // Offline this makes the local room.
    net.JoinRandomRoom();
    return;
  }
  // On the first hop of a region change this stores the best region for a while. The wanted one is
  // still in `region`, and the second hop stores the region it reaches.
  PlayerPrefs::SetString(saveSelectedRegionKey, TrimRegionCode(net.cloudRegion()));
  PlayerPrefs::Save();
  if (isConnectingToBestRegion) {
    isConnectingToBestRegion = false;
    isConnectedToBestRegion = true;
  }
  // The best-region flags must be settled before this step: ConnectToRegion tests
  // isConnectedToBestRegion, and would begin with the first hop again if it were still false.
  if (isConnectingToSelectedRegion) {
    isConnectingToSelectedRegion = false;
    net.Disconnect();
    ConnectToRegion();
    return;
  }
  net.JoinLobby();
  onJoiningLobby().Invoke();
}

void SimplePhotonNetworkManager::OnJoinedLobby() {
  LogLine("OnJoinedLobby");
  // The full room list follows; rooms gone since the last visit are not in it.
  Rooms().clear();
  onJoinedLobby().Invoke();
}

void SimplePhotonNetworkManager::OnLeftLobby() { Rooms().clear(); }

void SimplePhotonNetworkManager::OnDisconnected(DisconnectCause cause) {
  if (Quitting()) return;
  // The state is reset before the disconnect events below, so their listeners find the search
  // ended and nothing queued.
  onlineSceneLoaded = false;
  LoadOfflineScene();
  EndMatchMaking();
  ClearQueuedRoomProperties();
  if (isConnectOffline) {
    onDisconnected().Invoke();
    return;
  }
  LogLine(std::string("OnDisconnected ") + DisconnectCauseName(cause));
  // No cause, or a disconnect the client asked for, counts as a normal end. Other causes raise
  // onConnectionError in place of onDisconnected, so a listener interested in both cases needs
  // both events.
  if (cause != DisconnectCause::None && cause != DisconnectCause::DisconnectByClientLogic)
    onConnectionError().Invoke(cause);
  else
    onDisconnected().Invoke();
}

void SimplePhotonNetworkManager::OnRegionListReceived(const std::vector<Region>& regions) {
  LogLine("OnRegionListReceived");
  std::map<std::string, Region>& enabled = EnabledRegions();
  enabled.clear();
  // The table was cleared first, so regions missing from the new list are gone; if a code appears
  // twice, the later entry wins.
  for (const Region& r : regions) enabled[r.code] = r;
  onRegionListReceived().Invoke(regions);
}

// ---------------------------------------------------------------- room list

void SimplePhotonNetworkManager::OnRoomListUpdate(const std::vector<RoomInfo>& rooms) {
  // The update is merged into the known rooms: those it doesn't mention stay listed, and closed,
  // hidden or removed ones are erased. Listeners get the whole list each time, ordered by the
  // service's room name.
  std::map<std::string, NetworkDiscoveryData>& listed = Rooms();
  for (const RoomInfo& room : rooms) {
    if (!room.isOpen || !room.isVisible || room.removed) {
      listed.erase(room.name);
      continue;
    }
    NetworkDiscoveryData data;
    if (CanAddRoom(room, data)) listed[room.name] = std::move(data);
  }
  std::vector<NetworkDiscoveryData> all;
  all.reserve(listed.size());
  for (const auto& [name, data] : listed) all.push_back(data);
  onReceivedRoomListUpdate().Invoke(all);
}

// Fills data from the lobby properties and returns whether the room belongs in the list; rooms
// without properties and matchmaking rooms do not, and leave data at its defaults. A missing text
// becomes an empty string and a missing state 0, which is RoomState::Waiting.
bool SimplePhotonNetworkManager::CanAddRoom(const RoomInfo& room, NetworkDiscoveryData& data) {
  data = NetworkDiscoveryData{};
  const Table& p = room.properties;
  if (p.empty()) return false;
  if (const Value* mm = p.Find(CUSTOM_ROOM_MATCH_MAKE); mm && mm->Or(false)) return false;
  auto text = [&](const char* key) {
    const Value* v = p.Find(key);
    return v ? v->StringOr() : std::string();
  };
  data.name = room.name;
  data.roomName = text(CUSTOM_ROOM_ROOM_NAME);
  const Value* password = p.Find(CUSTOM_ROOM_ROOM_PASSWORD);
  data.hasPassword = password && password->Or(false);
  data.playerId = text(CUSTOM_ROOM_PLAYER_ID);
  data.playerName = text(CUSTOM_ROOM_PLAYER_NAME);
  data.sceneName = text(CUSTOM_ROOM_SCENE_NAME);
  const Value* state = p.Find(CUSTOM_ROOM_STATE);
  data.state = state ? state->Or<std::uint8_t>(0) : 0;
  data.numPlayers = room.playerCount;
  data.maxPlayers = room.maxPlayers;
  data.fullProperties = p;
  return true;
}

// The lobby sees only the properties named here, so a key that CanAddRoom reads or a random join
// filters by must be in this list.
std::vector<std::string> SimplePhotonNetworkManager::GetCustomRoomPropertiesForLobby() const {
  return {CUSTOM_ROOM_ROOM_NAME, CUSTOM_ROOM_ROOM_PASSWORD, CUSTOM_ROOM_PLAYER_ID, CUSTOM_ROOM_PLAYER_NAME,
          CUSTOM_ROOM_SCENE_NAME, CUSTOM_ROOM_MATCH_MAKE, CUSTOM_ROOM_STATE};
}

// ---------------------------------------------------------------- creating and joining rooms

void SimplePhotonNetworkManager::CreateRoom() {
  if (isMatchMaking) {
    LogLine("Cannot create room, match making started");
    return;
  }
  if (isConnectOffline) {
    StartOfflineGame();
    return;
  }
  // Set before the request, because OnCreatedRoom reads it to decide whether the game starts at
  // once.
  startGameOnRoomCreated = true;
  isMatchMaking = false;
  CreateServiceRoom();
}

void SimplePhotonNetworkManager::CreateWaitingRoom() {
  if (isMatchMaking) {
    LogLine("Cannot create waiting room, match making started");
    return;
  }
  if (isConnectOffline) {
    StartOfflineGame();
    return;
  }
  // This is what sets a waiting room apart from CreateRoom: OnCreatedRoom leaves the players in
  // the room until StartGame is called.
  startGameOnRoomCreated = false;
  isMatchMaking = false;
  CreateServiceRoom();
}

void SimplePhotonNetworkManager::StartOfflineGame() {
  NetworkClient& net = Net();
  // A local room from an earlier start is used again, so the game can begin without the detour
  // through the callbacks.
  if (net.offlineMode() && net.inRoom()) {
    StartGame();
    return;
  }
  // The local room is made a few steps later (OnConnectedToMaster); it starts the game.
  startGameOnRoomCreated = true;
  net.setOfflineMode(true);
}

void SimplePhotonNetworkManager::CreateServiceRoom() {
  RoomOptions options;
  options.lobbyKeys = GetCustomRoomPropertiesForLobby();
  // Clients need each other's user ids: GetPlayerById searches by them, and the master compares
  // them when a client reports its scene.
  options.publishUserId = true;
  options.maxPlayers = maxConnections;
  Net().CreateRoom(GenerateName(), options);
}

// Gives an empty name when random names are off or the length is not positive, which leaves naming
// to the service. Otherwise the name is made of digits alone, such as "402731" for a length of 6.
// It isn't checked against existing rooms; a failed creation ends in OnCreateRoomFailed.
std::string SimplePhotonNetworkManager::GenerateName() const {
  if (!randomAlphaNumericName) return {};
  std::string name;
  for (std::int32_t i = 0; i < alphaNumericNameLength; ++i)
    name += static_cast<char>('0' + Random::Range(0, 9));
  return name;
}

void SimplePhotonNetworkManager::OnCreatedRoom() {
  LogLine("OnCreatedRoom");
  NetworkClient& net = Net();
  // Must be sent before StartGame. LoadOnlineScene later changes the state to Playing, and the
  // opposite order would mark a running game as waiting.
  net.SetRoomProperties(Table{
      {CUSTOM_ROOM_ROOM_NAME, Value(roomName)},
      {CUSTOM_ROOM_ROOM_PASSWORD, Value(roomPassword)},
      {CUSTOM_ROOM_PLAYER_ID, Value(net.userId())},
      {CUSTOM_ROOM_PLAYER_NAME, Value(net.nickname())},
      {CUSTOM_ROOM_SCENE_NAME, Value(onlineScene.SceneName())},
      {CUSTOM_ROOM_MATCH_MAKE, Value(false)},
      {CUSTOM_ROOM_STATE, StateValue(RoomState::Waiting)},
  });
  if (startGameOnRoomCreated) StartGame();
}

void SimplePhotonNetworkManager::OnCreateRoomFailed(ReturnCode code, const std::string& message) {
  LogLine("OnCreateRoomFailed " + std::to_string(static_cast<int>(code)) + " " + message);
  onRoomConnectError().Invoke(static_cast<std::int16_t>(code), message);
  // Creating a room is also the last step of a search that found none, so its failure ends the
  // search.
  EndMatchMaking();
}

void SimplePhotonNetworkManager::JoinRoom(const std::string& name, const std::string& password) {
  if (Net().JoinRoom(name, password)) onJoiningRoom().Invoke();
}

void SimplePhotonNetworkManager::OnJoinRoomFailed(ReturnCode code, const std::string& message) {
  LogLine("OnJoinRoomFailed " + std::to_string(static_cast<int>(code)) + " " + message);
  onRoomConnectError().Invoke(static_cast<std::int16_t>(code), message);
}

void SimplePhotonNetworkManager::JoinRandomRoom(Table filter) {
  // Keeps the player out of rooms that belong to matchmaking; the filter is a copy, so the
  // caller's table is unchanged.
  filter.Set(CUSTOM_ROOM_MATCH_MAKE, Value(false));
  if (Net().JoinRandomRoom(filter, 0)) onJoiningRoom().Invoke();
}

void SimplePhotonNetworkManager::OnJoinedRoom() {
  LogLine("OnJoinedRoom");
  NetworkClient& net = Net();
  // Set by StopMatchMaking while a join was still running. The room is left before this client
  // sets properties or raises onJoinedRoom.
  if (_leaveJoinedRoom) {
    _leaveJoinedRoom = false;
    net.LeaveRoom();
    return;
  }
  // Offline the room leads straight into the game through OnCreatedRoom, so there is no ready
  // state to set and no joined event.
  if (isConnectOffline) return;
  // OnCreatedRoom marked the new room as not for matchmaking. The cached filters turn that mark to
  // true and add the values searched for, so other clients with the same filters can find the
  // room.
  if (net.isMasterClient() && isMatchMaking) net.SetRoomProperties(cacheMatchMakingFilters);
  // Overwrites whatever state the player brought from an earlier room, so nobody arrives already
  // ready.
  net.SetLocalPlayerProperties(
      Table{{CUSTOM_PLAYER_STATE, StateValue(PlayerState::NotReady)}});
  if (!isMatchMaking) onJoinedRoom().Invoke();
}

// ---------------------------------------------------------------- matchmaking

void SimplePhotonNetworkManager::StartMatchMaking(Table filters) {
  if (isMatchMaking) {
    LogLine("Cannot start match making, match making started");
    return;
  }
  if (isConnectOffline) {
    StartOfflineGame();
    return;
  }
  // Separates matchmaking from rooms made by hand, whose mark is false.
  filters.Set(CUSTOM_ROOM_MATCH_MAKE, Value(true));
  // The flags, filters and clock are set only once the search is under way, so a refused request
  // leaves the manager as it was.
  if (!Net().JoinRandomRoom(filters, 0)) return;
  startGameOnRoomCreated = false;
  isMatchMaking = true;
  cacheMatchMakingFilters = std::move(filters);
  startMatchMakingTime = Time::unscaledTime();
  onMatchMakingStarted().Invoke();
}

void SimplePhotonNetworkManager::OnJoinRandomFailed(ReturnCode code, const std::string& message) {
  LogLine("OnJoinRandomFailed " + std::to_string(static_cast<int>(code)) + " " + message);
  if (_leaveJoinedRoom) {
    // Matchmaking was stopped while searching: nothing to report.
    _leaveJoinedRoom = false;
    return;
  }
  if (isMatchMaking) {
    // The new room gets the filters as its properties once it is joined.
    CreateServiceRoom();
    return;
  }
  onRoomConnectError().Invoke(static_cast<std::int16_t>(code), message);
}

void SimplePhotonNetworkManager::StopMatchMaking() {
  NetworkClient& net = Net();
  // Inside a room the search isn't ended here: OnLeftRoom does it once the room has been left.
  if (net.inRoom() || isConnectOffline) {
    LeaveRoom();
    return;
  }
  // Still searching: the room the running join or creation ends in is left at once.
  _leaveJoinedRoom = isMatchMaking && net.state() == ClientState::Joining;
  // Listeners learn of the stop now, while the pending answer is settled later by _leaveJoinedRoom
  // in OnJoinedRoom or OnJoinRandomFailed.
  EndMatchMaking();
}

// Raises the stopped event at most once per search, so leaving, disconnecting and failing may all
// call it, in any order. A search that succeeds clears the flag in StartGame or EnterLoadedScene
// instead, without this event.
void SimplePhotonNetworkManager::EndMatchMaking() {
  if (!isMatchMaking) return;
  isMatchMaking = false;
  onMatchMakingStopped().Invoke();
}

void SimplePhotonNetworkManager::OnPlayerEnteredRoom(const Player& player) {
  LogLine("OnPlayerEnteredRoom");
  onPlayerConnected().Invoke(player);
  NetworkClient& net = Net();
  // Starts without waiting for the time limit once enough players are present: with
  // matchMakingConnections at 4, the entry that brings the list to 4 does it. Only the master
  // acts, since StartGame refuses other clients.
  if (net.isMasterClient() && isMatchMaking &&
      net.players().size() >= static_cast<std::size_t>(matchMakingConnections))
    StartGame();
}

// ---------------------------------------------------------------- room settings

void SimplePhotonNetworkManager::SetRoomName(const std::string& value) {
  // Kept even outside a room, for the next room this client creates. A current room changes only
  // if this client is its master; the setters below follow the same pattern.
  roomName = value;
  if (Net().isMasterClient()) Net().SetRoomProperties(Table{{CUSTOM_ROOM_ROOM_NAME, Value(value)}});
}

void SimplePhotonNetworkManager::SetRoomPassword(const std::string& value) {
  roomPassword = value;
  if (Net().isMasterClient()) Net().SetRoomProperties(Table{{CUSTOM_ROOM_ROOM_PASSWORD, Value(value)}});
}

void SimplePhotonNetworkManager::SetMaxConnections(std::uint8_t value) {
  maxConnections = value;
  if (Net().isMasterClient()) Net().SetMaxPlayers(value);
}

void SimplePhotonNetworkManager::SetRoomOnlineScene(const SceneNameField& value) {
  onlineScene = value;
  if (Net().isMasterClient())
    Net().SetRoomProperties(Table{{CUSTOM_ROOM_SCENE_NAME, Value(value.SceneName())}});
}

// ---------------------------------------------------------------- players

void SimplePhotonNetworkManager::SetPlayerState(PlayerState playerState) {
  NetworkClient& net = Net();
  if (!net.inRoom()) {
    Log::Error(std::string(kTag) + "Cannot set player state because you are not in room");
    return;
  }
  net.SetLocalPlayerProperties(Table{{CUSTOM_PLAYER_STATE, StateValue(playerState)}});
}

void SimplePhotonNetworkManager::TogglePlayerState() {
  NetworkClient& net = Net();
  const Player* local = net.inRoom() ? net.localPlayer() : nullptr;
  if (!local) {
    Log::Error(std::string(kTag) + "Cannot toggle player state because you are not in room");
    return;
  }
  const Value* current = local->properties.Find(CUSTOM_PLAYER_STATE);
  Value next = current ? *current : Value();
  // A player without a state counts as not ready and so becomes ready. A value that is neither of
  // the two states is sent back unchanged.
  if (!current || *current == StateValue(PlayerState::NotReady))
    next = StateValue(PlayerState::Ready);
  else if (*current == StateValue(PlayerState::Ready))
    next = StateValue(PlayerState::NotReady);
  net.SetLocalPlayerProperties(Table{{CUSTOM_PLAYER_STATE, next}});
}

// Players who have not set a state are left out of the count, even when NotReady is asked for.
std::int32_t SimplePhotonNetworkManager::CountPlayerWithState(PlayerState state) const {
  Value wanted = StateValue(state);
  std::int32_t count = 0;
  for (const Player& p : Net().players())
    if (const Value* v = p.properties.Find(CUSTOM_PLAYER_STATE); v && *v == wanted) ++count;
  return count;
}

// Returns null outside a room or when no id matches. The pointer leads into the room's own player
// table, so use it at once instead of keeping it.
const Player* SimplePhotonNetworkManager::GetPlayerById(const std::string& id) const {
  const Room* room = Net().room();
  if (!room) return nullptr;
  for (const auto& [actor, player] : room->players)
    if (player.userId == id) return &player;
  return nullptr;
}

void SimplePhotonNetworkManager::OnPlayerLeftRoom(const Player& player) {
  LogLine("OnPlayerLeftRoom " + player.nickname);
  onPlayerDisconnected().Invoke(player);
}

void SimplePhotonNetworkManager::OnMasterClientSwitched(const Player& newMaster) {
  // The lobby shows a room's master through these two properties, so they have to follow the role.
  Net().SetRoomProperties(Table{{CUSTOM_ROOM_PLAYER_ID, Value(newMaster.userId)},
                                {CUSTOM_ROOM_PLAYER_NAME, Value(newMaster.nickname)}});
  onMasterClientSwitched().Invoke(newMaster);
}

void SimplePhotonNetworkManager::OnPlayerPropertiesChanged(const Player& player, const Table& changed) {
  LogLine("OnPhotonPlayerPropertiesChanged " + player.nickname + " " + Value(changed).ToString());
  onPlayerPropertiesChanged().Invoke(player, changed);
}

void SimplePhotonNetworkManager::OnRoomPropertiesChanged(const Table& changed) {
  LogLine("OnPhotonCustomRoomPropertiesChanged " + Value(changed).ToString());
  onCustomRoomPropertiesChanged().Invoke(changed);
}

// ---------------------------------------------------------------- starting the game

void SimplePhotonNetworkManager::StartGame() {
  NetworkClient& net = Net();
  if (!net.inRoom()) {
    Log::Error(std::string(kTag) + "Player not joined room, cannot start game");
    return;
  }
  if (!net.isMasterClient()) {
    Log::Error(std::string(kTag) + "Player is not master client, cannot start game");
    return;
  }
  if (isMatchMaking) {
    // This must be the same time test as in Update, or the start at the time limit would be
    // refused. With 4 players wanted and a limit of 30 seconds, 2 players cannot start at 12
    // seconds but can at 30.
    bool timeUp = maxMatchMakingTime > 0 && Time::unscaledTime() - startMatchMakingTime >= maxMatchMakingTime;
    if (!timeUp && net.players().size() < static_cast<std::size_t>(matchMakingConnections)) {
      Log::Error(std::string(kTag) + "Player is not enough to start game");
      return;
    }
  }
  // Also keeps Update and OnPlayerEnteredRoom from starting the game a second time while the level
  // loads.
  isMatchMaking = false;
  StartCoroutine(LoadOnlineScene());
}

// Loads the level over several frames and marks the room as playing only when loading is complete.
// Without a scene name, or when LoadLevel refuses, the room stays in its waiting state.
Routine SimplePhotonNetworkManager::LoadOnlineScene() {
  NetworkClient& net = Net();
  if (!onlineScene.IsSet()) {
    Log::Error(std::string(kTag) + "Cannot start the game: no online scene is set");
    co_return;
  }
  if (!net.LoadLevel(onlineScene)) co_return;
  while (net.levelLoadingProgress() < 1.0f) co_await NextFrame{};
  // Tested again because the client may have left the room or lost the master role while the level
  // was loading.
  if (net.inRoom() && net.isMasterClient())
    net.SetRoomProperties(Table{{CUSTOM_ROOM_STATE, StateValue(RoomState::Playing)}});
  FindStartPoints();
}

void SimplePhotonNetworkManager::OnSceneLoaded(Scene& scene) {
  LogLine("OnSceneLoaded " + scene.name());
  StartCoroutine(EnterLoadedScene(scene.name()));
}

// Runs after every scene load and brings the client into the match if it is in a room. The name is
// taken by value because the coroutine can outlive the call and the scene it was read from.
Routine SimplePhotonNetworkManager::EnterLoadedScene(std::string sceneName) {
  NetworkClient& net = Net();
  while (!net.isMessageQueueRunning()) co_await NextFrame{};
  // The offline scene is not a match. If one scene serves as both, its name says nothing, and the
  // room check below decides alone.
  if (offlineScene.SceneName() != onlineScene.SceneName() && sceneName == offlineScene.SceneName()) co_return;
  if (!net.inRoom()) co_return;
  isMatchMaking = false;
  // Every client places its own character, so every client needs the markers.
  FindStartPoints();
  OnOnlineSceneChanged();
  // Comes last because the master answers with the request to create the character, which is
  // placed on one of the start points collected above.
  PhotonViewExt::MasterRPC(_view.get(), &SimplePhotonNetworkManager::ReceivePlayerSceneChanged, net.userId());
}

void SimplePhotonNetworkManager::FindStartPoints() {
  StartPoints.clear();
  for (SimplePhotonStartPoint* p : Runtime::Current().scenes().FindObjectsOfType<SimplePhotonStartPoint>())
    StartPoints.emplace_back(p);
}

void SimplePhotonNetworkManager::OnOnlineSceneChanged() { onlineSceneLoaded = true; }

// Runs on the master. The reported user id must belong to the actor that sent the message, so a
// client can request a character only for itself.
void SimplePhotonNetworkManager::ReceivePlayerSceneChanged(const std::string& id, const RpcInfo& info) {
  NetworkClient& net = Net();
  if (!net.isMasterClient()) {
    Log::Warning(std::string(kTag) + "RpcPlayerSceneChanged from actor " + std::to_string(info.sender) +
                 " ignored: this client is not the master client");
    return;
  }
  const Player* sender = net.FindPlayer(info.sender);
  // A sender no longer found among the players is refused in the same way as a wrong id.
  if (!sender || sender->userId != id) {
    Log::Warning(std::string(kTag) + "RpcPlayerSceneChanged for user \"" + id + "\" from actor " +
                 std::to_string(info.sender) + " refused: a client reports only its own scene");
    return;
  }
  RpcPlayerSceneChanged(id);
}

// The request goes to the named client alone, which then creates its own character and so owns it.
// If the player has left in the meantime, nothing is sent.
void SimplePhotonNetworkManager::RpcPlayerSceneChanged(const std::string& id) {
  if (const Player* player = GetPlayerById(id))
    PhotonViewExt::TargetRPC(_view.get(), &SimplePhotonNetworkManager::ReceiveAddPlayer, player->actorNr);
}

void SimplePhotonNetworkManager::ReceiveAddPlayer(const RpcInfo& info) {
  const Player* master = Net().masterClient();
  // The master is looked up on arrival, so a message from a client that has since lost the role is
  // dropped too.
  if (!master || master->actorNr != info.sender) {
    Log::Warning(std::string(kTag) + "RpcAddPlayer from actor " + std::to_string(info.sender) +
                 " refused: only the master client sends it");
    return;
  }
  RpcAddPlayer();
}

void SimplePhotonNetworkManager::RpcAddPlayer() {
  // An empty template name means that players get no character from this manager.
  if (playerPrefab.empty()) return;
  Vec3 position;
  Quat rotation;
  // The result can be ignored: without start points the character appears at the origin,
  // unrotated.
  RandomStartPoint(position, rotation);
  Net().Instantiate(playerPrefab, position, rotation, Value(), 0);
}

// Offline there is no waiting phase, so the answer is Playing. Online, a missing property or one
// with another value counts as Waiting.
RoomState SimplePhotonNetworkManager::GetRoomState() {
  NetworkClient& net = Net();
  if (net.offlineMode()) return RoomState::Playing;
  const Value* state = net.RoomProperty(CUSTOM_ROOM_STATE);
  return state && *state == StateValue(RoomState::Playing) ? RoomState::Playing : RoomState::Waiting;
}

// Sets both outputs in every case and returns false when no start point is left, so callers may
// use the values without checking.
bool SimplePhotonNetworkManager::RandomStartPoint(Vec3& position, Quat& rotation) const {
  position = Vec3(0, 0, 0);
  rotation = IdentityQuat();
  // The list is made when the scene loads and markers can be destroyed later, so the choice is
  // made among those that still exist.
  std::vector<SimplePhotonStartPoint*> live;
  for (const Ref<SimplePhotonStartPoint>& p : StartPoints)
    if (SimplePhotonStartPoint* point = p.get()) live.push_back(point);
  if (live.empty()) return false;
  SimplePhotonStartPoint* chosen = live[static_cast<std::size_t>(Random::Range(0, static_cast<int>(live.size())))];
  position = chosen->position();
  rotation = chosen->rotation();
  return true;
}

// ---------------------------------------------------------------- queued room properties

void SimplePhotonNetworkManager::SetRoomProperty(const std::string& key, Value value) {
  // GetRoomProperty returns a null value for a missing property, so a queued null could not be
  // told from none.
  if (value.isNull()) {
    Log::Warning(std::string(kTag) + "Room property \"" + key + "\" not queued: it has no value");
    return;
  }
  Statics& s = statics();
  s.roomData[key] = std::move(value);
  // Queuing again replaces the waiting value and restarts its delay. With an interval of 1 second,
  // values set at 0 and 0.5 seconds lead to one update, of the second value, from 1.5 seconds on.
  s.roomDataUpdateTime[key] = Time::unscaledTime();
  s.roomDataHasUpdate[key] = true;
}

Value SimplePhotonNetworkManager::GetRoomProperty(const std::string& key) const {
  NetworkClient& net = Net();
  // The master reads its own queued value before it has been sent; other clients see what the room
  // holds.
  if (net.isMasterClient()) {
    const std::map<std::string, Value>& queued = statics().roomData;
    if (auto it = queued.find(key); it != queued.end()) return it->second;
  }
  const Value* v = net.RoomProperty(key);
  return v ? *v : Value();
}

void SimplePhotonNetworkManager::SendQueuedRoomProperties() {
  NetworkClient& net = Net();
  // A client that isn't the master keeps its queued values, and they can go out if it takes over
  // the role in the same room.
  if (!net.inRoom() || !net.isMasterClient()) return;
  Statics& s = statics();
  float now = Time::unscaledTime();
  Table update;
  // Sending doesn't clear the flag. The comparison with the room's current value stops repeats,
  // and it also sends the queued value again if the room comes to hold a different one.
  for (const auto& [key, flagged] : s.roomDataHasUpdate) {
    if (!flagged) continue;
    const Value& queued = s.roomData[key];
    const Value* current = net.RoomProperty(key);
    if (current && *current == queued) continue;
    if (now - s.roomDataUpdateTime[key] < updateRoomPropertyInterval) continue;
    update.Set(key, queued);
  }
  // Keys that are due in the same frame share one update.
  if (!update.empty()) net.SetRoomProperties(update);
}

void SimplePhotonNetworkManager::ClearQueuedRoomProperties() {
  Statics& s = statics();
  s.roomData.clear();
  s.roomDataUpdateTime.clear();
  s.roomDataHasUpdate.clear();
}

// ---------------------------------------------------------------- leaving

void SimplePhotonNetworkManager::LeaveRoom() {
  // The local room and the offline session end together, so leaving offline means disconnecting.
  if (isConnectOffline) {
    Disconnect();
    return;
  }
  Net().LeaveRoom();
}

void SimplePhotonNetworkManager::Disconnect() {
  NetworkClient& net = Net();
  // After PlayOffline and before a game has started there is no connection whose end could be
  // reported, so the event is raised here. Once offline mode is on, it is left to the
  // OnDisconnected callback.
  if (isConnectOffline && !net.offlineMode()) onDisconnected().Invoke();
  if (net.isConnected()) net.Disconnect();
}

void SimplePhotonNetworkManager::OnLeftRoom() {
  if (Quitting()) return;
  LogLine("OnLeftRoom");
  // The same reset as in OnDisconnected, because a client can leave a room and stay connected.
  onlineSceneLoaded = false;
  LoadOfflineScene();
  // What was queued belongs to the room just left.
  ClearQueuedRoomProperties();
  onLeftRoom().Invoke();
  EndMatchMaking();
}

void SimplePhotonNetworkManager::LoadOfflineScene() {
  SceneManager& scenes = Runtime::Current().scenes();
  // Leaving a room and disconnecting may follow each other; testing the active scene avoids
  // loading the offline scene again when it is already showing.
  if (offlineScene.IsSet() && scenes.activeScene().name() != offlineScene.SceneName())
    scenes.LoadScene(offlineScene);
}

void SimplePhotonNetworkManager::OnApplicationPause(bool pause) {
  NetworkClient& net = Net();
  // Only a master that goes into pause has something to do: while paused it can't run the match
  // for the others, so it gives the role away first.
  if (!pause || !net.isConnectedAndReady() || !net.inRoom() || !net.isMasterClient()) return;
  std::vector<Player> players = net.players();
  if (players.size() > 1) {
    // The next player in joining order, wrapping around.
    std::int32_t self = net.localActorNr();
    const Player* next = nullptr;
    for (const Player& p : players)
      if (p.actorNr > self) {
        next = &p;
        break;
      }
    // With actors 1, 3 and 5, a master numbered 3 hands over to 5; for 5 the loop finds nobody and
    // the first player, 1, takes over.
    if (!next) next = &players.front();
    net.SetMasterClient(next->actorNr);
  }
  // Sent immediately, since a paused application may not run another frame to do it.
  net.SendOutgoingCommands();
}

}  // namespace gb
