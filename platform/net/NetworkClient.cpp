/*
 * Connects the engine's frame loop, scenes and game objects to a realtime client core that does
 * the actual messaging. Each frame the receive hook runs held callbacks and services the core,
 * whose listener methods then build, move or remove objects before telling the registered game
 * callbacks; the send hook collects transforms and flushes the core. While a scene loads, incoming
 * work waits in one queue, so it reaches the game in arrival order once the scene is there. Views
 * are found through one id map, filled either by network creation or by numbering the views that
 * scenes bring with them. Replacing the transport or the name server address replaces the whole
 * core.
 */
#include "platform/net/NetworkClient.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkTransformSync.h"
#include "platform/net/NetworkView.h"
#include "realtime/client/RealtimeClient.h"
#include "realtime/transport/EnetTransport.h"
#include "realtime/transport/InMemoryNetwork.h"
#include "realtime/transport/InMemoryTransport.h"

namespace gb {

namespace {

// One client per runtime lives here. The pointer stays null until Instance() has finished building
// the client, so a slot that exists does not prove there is a client.
struct NetworkClientSlot {
  std::unique_ptr<NetworkClient> client;
};

// Re-entrancy guard for the local share of this client's own calls.
struct LocalCall {
  // A depth rather than a flag, because calls nest: a handler run inside SendRpc may itself call
  // SendRpc, and the inner guard's end must not close the outer one. The destructor restores the
  // count on early returns too.
  explicit LocalCall(int& depth) : depth_(depth) { ++depth_; }
  ~LocalCall() { --depth_; }
  int& depth_;
};

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

// Builds the client on first use. The slot is filled only after the constructor returns, so code
// running inside the constructor must not come back through this method.
NetworkClient& NetworkClient::Instance() {
  Runtime& rt = Runtime::Current();
  auto& slot = rt.Slot<NetworkClientSlot>();
  if (!slot.client) slot.client = std::make_unique<NetworkClient>(rt);
  return *slot.client;
}

// Never creates a client, so it suits code that may run when networking was not used or when no
// runtime is current. Callers must handle null.
NetworkClient* NetworkClient::InstanceOrNull() {
  Runtime* rt = Runtime::CurrentOrNull();
  if (!rt || !rt->HasSlot<NetworkClientSlot>()) return nullptr;
  return rt->Slot<NetworkClientSlot>().client.get();
}

NetworkClient::NetworkClient(Runtime& runtime) : _runtime(runtime) {
  // The private in-memory network is built whatever transport is configured, because the core
  // needs some transport by reference. It stays in use for "memory", for an unknown kind and when
  // ENet cannot be opened.
  _privateNetwork = std::make_unique<InMemoryNetwork>();
  _privateTransport = std::make_unique<InMemoryTransport>(*_privateNetwork);
  Transport* transport = _privateTransport.get();
  const std::string& kind = _runtime.options().transport;
  if (kind == "enet") {
    std::string error;
    _enetTransport = EnetTransport::Create(EnetTransport::Options{}, error);
    // On failure `transport` still points at the private in-memory one, so construction goes on
    // and offline play remains possible.
    if (_enetTransport)
      transport = _enetTransport.get();
    else
      Log::Error("[NetworkClient] Cannot open the UDP transport (" + error + "); only offline play works");
  } else if (kind != "memory") {
    Log::Error("[NetworkClient] Unknown network transport \"" + kind +
               "\" (expected \"enet\" or \"memory\"); only offline play works");
  }
  // Must come before the hooks below, whose bodies use _client without a null check.
  Rebuild(*transport, {});
  _receiveHook = _runtime.AddFrameHook(FrameStage::NetworkReceive, [this] { Receive(); });
  // Transforms are handed to the core first, so that the flush right after them can include this
  // frame's movement instead of leaving it for the next frame.
  _sendHook = _runtime.AddFrameHook(FrameStage::NetworkSend, [this] {
    SendTransforms();
    _client->SendOutgoingCommands();
  });
  _sceneLoadedListener = _runtime.scenes().sceneLoaded.AddListener([this](Scene& scene) {
    // Only the scene being waited for ends the pause; another scene finishing its load leaves the
    // queue held. The held callbacks do not run here but at the start of the next Receive().
    if (_loading && scene.name() == _loadingScene) {
      _loading.reset();
      _loadingScene.clear();
      _paused = false;
    }
    // Numbering the new scene's views now means that RPCs held during the load can find them when
    // the next Receive() releases the queue.
    AssignSceneViewIds();
  });
}

// The hooks and the scene listener capture `this`, so each one must be removed here; one left
// behind would call into a destroyed client on the next frame or scene load.
NetworkClient::~NetworkClient() {
  _client->RemoveListener(this);
  _runtime.RemoveFrameHook(_receiveHook);
  _runtime.RemoveFrameHook(_sendHook);
  _runtime.scenes().sceneLoaded.RemoveListener(_sceneLoadedListener);
}

// The transport is kept by pointer and not owned, so it must outlive this client or the next
// switch. Switching drops the current core together with its connection and networked objects.
void NetworkClient::UseTransport(Transport& transport, ClientSettings settings) {
  Rebuild(transport, std::move(settings));
}

// Replaces the core client. Custom types, send rate and nickname are copied from the old core; the
// registered callbacks and allowed templates live in this class and are untouched. Pointers into
// the old core are invalid afterwards.
void NetworkClient::Rebuild(Transport& transport, ClientSettings settings) {
  // With a manual clock the core has to read the runtime's time as well; otherwise its timers
  // would follow real time while the frames are stepped by hand.
  if (!settings.clock && _runtime.options().manualClock) {
    Runtime* rt = &_runtime;
    settings.clock = [rt] { return rt->clock().unscaledTime; };
  }
  if (!settings.warning) settings.warning = [](const std::string& line) { Log::Warning(line); };
  // Set on every rebuild, replacing whatever the caller put there, so that the core always asks
  // this client's own list of allowed templates.
  settings.canCreateOverNetwork = [this](const std::string& name) { return allowsNetworkCreation(name); };
  CustomTypeRegistry types;
  // These defaults apply to the first build only; later builds overwrite them from the previous
  // core.
  int rate = 20;
  std::string nick;
  if (_client) {
    types = _client->customTypes();
    rate = _client->sendRate();
    nick = _client->nickname();
    // From here on the old core can no longer call back, so no OnDisconnected will clean up. That
    // is why the networked objects are destroyed directly, and why game callbacks are not told
    // about the switch.
    _client->RemoveListener(this);
    DestroyNetworkedObjects();
  }
  // Copied before the move below. The copy includes the clock and warning filled in above, and
  // setNameServerAddress starts from it when it changes just the address.
  _settings = settings;
  _transport = &transport;
  _client = std::make_unique<RealtimeClient>(transport, std::move(settings));
  _client->AddListener(this);
  _client->customTypes() = std::move(types);
  _client->setSendRate(rate);
  _client->SetNickname(nick);
  // Held callbacks describe the replaced core's session and must not run against the new one.
  _held.clear();
  _paused = false;
}

// Null and repeated registrations are ignored, so an object hears each event once. The pointer is
// not owned: the object has to be removed before it is destroyed.
void NetworkClient::AddCallbacks(NetworkCallbacks* callbacks) {
  if (callbacks && std::find(_callbacks.begin(), _callbacks.end(), callbacks) == _callbacks.end())
    _callbacks.push_back(callbacks);
}

void NetworkClient::RemoveCallbacks(NetworkCallbacks* callbacks) {
  _callbacks.erase(std::remove(_callbacks.begin(), _callbacks.end(), callbacks), _callbacks.end());
}

// Lets callbacks register and unregister during a notification. It walks a copy and checks each
// entry against the live list: if A's handler removes B, B is skipped, even if already deleted;
// one added meanwhile first hears the next event.
template <class F>
void NetworkClient::Notify(F&& f) {
  std::vector<NetworkCallbacks*> copy = _callbacks;
  for (NetworkCallbacks* c : copy)
    if (std::find(_callbacks.begin(), _callbacks.end(), c) != _callbacks.end()) f(*c);
}

// Runs the callback now or appends it to the queue. A queued one may run many frames later, so
// callers capture their data by value; the lambdas given to Notify may capture by reference
// because Notify finishes before returning.
void NetworkClient::Deliver(std::function<void()> callback) {
  if (Holding()) {
    _held.push_back(std::move(callback));
    return;
  }
  callback();
}

void NetworkClient::ReleaseHeld() {
  // The pause is tested before each callback because a callback can start a scene load. If the
  // second of three does, the third stays queued until that scene is loaded.
  while (!_paused && !_held.empty()) {
    // Moved out and popped before the call, since the callback may clear the queue, for example by
    // leaving the room, and would otherwise destroy the function that is running.
    std::function<void()> next = std::move(_held.front());
    _held.pop_front();
    next();
  }
}

// Older work comes first: the queue is released before the core brings in anything new. Views that
// appeared without an id are numbered last.
void NetworkClient::Receive() {
  ReleaseHeld();
  _client->Service();
  AssignSceneViewIds();
}

// ---------------------------------------------------------------- the core's state

RealtimeClient& NetworkClient::core() { return *_client; }
// The accessors below ask the current core on every call. A reference or pointer into the core
// must not be kept across UseTransport or setNameServerAddress, because both destroy that core.
const RealtimeClient& NetworkClient::core() const { return *_client; }
void NetworkClient::ResetBestRegion() { _client->ResetBestRegion(); }
const std::string& NetworkClient::bestRegion() const { return _client->bestRegion(); }
const std::string& NetworkClient::cloudRegion() const { return _client->cloudRegion(); }
const std::vector<Region>& NetworkClient::regions() const { return _client->regions(); }
const std::string& NetworkClient::appId() const { return _client->appId(); }
int NetworkClient::ping() const { return _client->ping(); }
bool NetworkClient::isConnected() const { return _client->isConnected(); }
bool NetworkClient::isConnectedAndReady() const { return _client->isConnectedAndReady(); }
ClientState NetworkClient::state() const { return _client->state(); }
const std::string& NetworkClient::userId() const { return _client->userId(); }
const std::string& NetworkClient::nickname() const { return _client->nickname(); }
void NetworkClient::setNickname(const std::string& name) { _client->SetNickname(name); }
bool NetworkClient::offlineMode() const { return _client->offlineMode(); }
int NetworkClient::sendRate() const { return _client->sendRate(); }
void NetworkClient::setSendRate(int perSecond) { _client->setSendRate(perSecond); }
void NetworkClient::SendOutgoingCommands() { _client->SendOutgoingCommands(); }
bool NetworkClient::JoinLobby() { return _client->JoinLobby(); }
bool NetworkClient::LeaveLobby() { return _client->LeaveLobby(); }
bool NetworkClient::insideLobby() const { return _client->inLobby(); }
int NetworkClient::countOfPlayers() const { return _client->appStats().playersOnline; }
int NetworkClient::countOfPlayersInRooms() const { return _client->appStats().playersInRooms; }
int NetworkClient::countOfPlayersOnMaster() const { return _client->appStats().playersOnMaster; }
int NetworkClient::countOfRooms() const { return _client->appStats().roomCount; }
bool NetworkClient::inRoom() const { return _client->inRoom(); }
const Room* NetworkClient::room() const { return _client->room(); }
bool NetworkClient::SetRoomProperties(const Table& properties) {
  return _client->SetRoomProperties(properties);
}
bool NetworkClient::SetMaxPlayers(std::int32_t maxPlayers) { return _client->SetMaxPlayers(maxPlayers); }
bool NetworkClient::SetIsOpen(bool open) { return _client->SetIsOpen(open); }
bool NetworkClient::SetIsVisible(bool visible) { return _client->SetIsVisible(visible); }
const Player* NetworkClient::localPlayer() const { return _client->localPlayer(); }
std::int32_t NetworkClient::localActorNr() const { return _client->localActorNr(); }
const Player* NetworkClient::FindPlayer(std::int32_t actorNr) const { return _client->FindPlayer(actorNr); }
const Player* NetworkClient::masterClient() const { return _client->masterClient(); }
bool NetworkClient::isMasterClient() const { return _client->isMasterClient(); }
bool NetworkClient::SetMasterClient(std::int32_t actorNr) { return _client->SetMasterClient(actorNr); }
bool NetworkClient::SetPlayerProperties(std::int32_t actorNr, const Table& properties) {
  return _client->SetPlayerProperties(actorNr, properties);
}
bool NetworkClient::SetLocalPlayerProperties(const Table& properties) {
  return _client->SetPlayerProperties(localActorNr(), properties);
}
std::uint8_t NetworkClient::TeamOf(std::int32_t actorNr) const { return _client->TeamOf(actorNr); }
bool NetworkClient::JoinTeam(std::uint8_t team) { return _client->JoinTeam(team); }
bool NetworkClient::SwitchTeam(std::uint8_t team) { return _client->SwitchTeam(team); }
bool NetworkClient::JoinOrSwitchTeam(std::int32_t actorNr, std::uint8_t team) {
  return _client->JoinOrSwitchTeam(actorNr, team);
}
bool NetworkClient::LeaveTeam() { return _client->LeaveTeam(); }
const CustomTypeRegistry& NetworkClient::customTypes() const { return _client->customTypes(); }
CustomTypeRegistry& NetworkClient::mutableTypes() { return _client->customTypes(); }

void NetworkClient::WarnAbout(std::int32_t actorNr, const std::string& text) { _client->WarnAbout(actorNr, text); }

// ---------------------------------------------------------------- connection

bool NetworkClient::ConnectToMaster(const std::string& address, int port, const std::string& appId,
                                    const std::string& userId) {
  // True means only that the core accepted the request; success is reported later through
  // OnConnectedToMaster. Offline mode has to be switched off first, and a refusal leaves the app
  // id unchanged.
  if (offlineMode()) {
    Log::Warning("[NetworkClient] Cannot connect to " + address + ": offline mode is on");
    return false;
  }
  // The connect call carries just the address and the user id, so the app id must already be in
  // the core by then.
  _client->setAppId(appId);
  // The core takes one string: address "host" with port 7000 becomes "host:7000".
  bool ok = _client->ConnectToMaster(address + ":" + std::to_string(port), userId);
  if (!ok)
    Log::Warning("[NetworkClient] Cannot connect to " + address + ":" + std::to_string(port) +
                 " while " + ClientStateName(state()));
  return ok;
}

bool NetworkClient::ConnectToBestCloudServer(const std::string& appId, const std::string& userId) {
  if (offlineMode()) {
    Log::Warning("[NetworkClient] Cannot connect to the best region: offline mode is on");
    return false;
  }
  _client->setAppId(appId);
  bool ok = _client->ConnectToBestRegion(userId);
  if (!ok)
    Log::Warning(std::string("[NetworkClient] Cannot connect to the best region while ") +
                 ClientStateName(state()));
  return ok;
}

bool NetworkClient::ConnectToRegion(const std::string& regionCode, const std::string& appId,
                                    const std::string& userId) {
  if (offlineMode()) {
    Log::Warning("[NetworkClient] Cannot connect to region " + regionCode + ": offline mode is on");
    return false;
  }
  _client->setAppId(appId);
  bool ok = _client->ConnectToRegion(regionCode, userId);
  if (!ok)
    Log::Warning("[NetworkClient] Cannot connect to region " + Quoted(regionCode) + " while " +
                 ClientStateName(state()));
  return ok;
}

bool NetworkClient::setNameServerAddress(const std::string& address) {
  // The address is part of the settings a core is built with, so changing it means building a new
  // core. That would cut a live connection, hence the refusal while connected.
  if (isConnected()) return false;
  ClientSettings settings = _settings;
  settings.nameServerAddress = address;
  Rebuild(*_transport, std::move(settings));
  return true;
}

void NetworkClient::Disconnect() { _client->Disconnect(); }

bool NetworkClient::setOfflineMode(bool on) {
  bool ok = _client->setOfflineMode(on);
  if (!ok)
    Log::Warning(std::string("[NetworkClient] Cannot switch offline mode on while ") +
                 ClientStateName(state()));
  return ok;
}

// ---------------------------------------------------------------- lobby and rooms

std::vector<RoomInfo> NetworkClient::roomList() const {
  // Returns copies, so the caller can keep or reorder the list while the core goes on updating its
  // own.
  std::vector<RoomInfo> out;
  for (const auto& [name, info] : _client->roomList()) out.push_back(info);
  return out;
}

bool NetworkClient::CreateRoom(const std::string& name, const RoomOptions& options) {
  bool ok = _client->CreateRoom(name, options);
  if (!ok)
    Log::Warning("[NetworkClient] Cannot create room " + Quoted(name) + " while " +
                 ClientStateName(state()));
  return ok;
}

bool NetworkClient::JoinRoom(const std::string& name, const std::string& password) {
  bool ok = _client->JoinRoom(name, password);
  if (!ok)
    Log::Warning("[NetworkClient] Cannot join room " + Quoted(name) + " while " +
                 ClientStateName(state()));
  return ok;
}

bool NetworkClient::JoinRandomRoom(const Table& expectedProperties, std::int32_t maxPlayers) {
  bool ok = _client->JoinRandomRoom(expectedProperties, maxPlayers);
  if (!ok)
    Log::Warning(std::string("[NetworkClient] Cannot join a random room while ") +
                 ClientStateName(state()));
  return ok;
}

bool NetworkClient::LeaveRoom() { return _client->LeaveRoom(); }

// Null means either that there is no room or that the room lacks this key. The value belongs to
// the room, so use it at once rather than keeping the pointer.
const Value* NetworkClient::RoomProperty(const std::string& key) const {
  const Room* r = room();
  return r ? r->properties.Find(key) : nullptr;
}

std::vector<Player> NetworkClient::players() const {
  std::vector<Player> out;
  if (const Room* r = room())
    for (const auto& [actor, p] : r->players) out.push_back(p);
  return out;
}

// Compares actor numbers, not addresses, so it also works for the copies handed out by players().
// Outside a room the answer is false.
bool NetworkClient::IsMasterClient(const Player& player) const {
  const Room* r = room();
  return r && r->masterClient == player.actorNr;
}

// ---------------------------------------------------------------- RPCs and objects

bool NetworkClient::SendRpc(std::int32_t viewId, const std::string& method, ValueArray args,
                            RpcTarget target, std::int32_t targetActor) {
  if (!inRoom()) {
    Log::Warning("[NetworkClient] RPC " + Quoted(method) + " on view " + std::to_string(viewId) +
                 " not sent: not in a room");
    return false;
  }
  // Covers the local share of the call: when the target includes this client, the RPC can run on
  // the local view before the core call returns.
  LocalCall guard(_localCall);
  bool ok = _client->SendRpc(viewId, method, std::move(args), target, targetActor);
  if (!ok) {
    // The core reports just success or failure, so the reason is worked out here. A single-player
    // target who is not in the room explains it; otherwise the size of the message is given as the
    // cause.
    const bool absent = target == RpcTarget::Player && !FindPlayer(targetActor);
    Log::Warning("[NetworkClient] RPC " + Quoted(method) + " on view " + std::to_string(viewId) + " not sent: " +
                 (absent ? "actor " + std::to_string(targetActor) + " is not in the room"
                         : std::string("it is larger than a message")));
  }
  return ok;
}

GameObject* NetworkClient::Instantiate(const std::string& templateName, const Vec3& position,
                                       const Quat& rotation, Value data, std::uint8_t group) {
  return InstantiateImpl(templateName, position, rotation, std::move(data), group, false);
}

GameObject* NetworkClient::InstantiateRoomObject(const std::string& templateName, const Vec3& position,
                                                 const Quat& rotation, Value data, std::uint8_t group) {
  return InstantiateImpl(templateName, position, rotation, std::move(data), group, true);
}

GameObject* NetworkClient::InstantiateImpl(const std::string& templateName, const Vec3& position,
                                           const Quat& rotation, Value data, std::uint8_t group,
                                           bool roomObject) {
  std::string what = "[NetworkClient] Cannot instantiate " + Quoted(templateName) + ": ";
  // The checks run from the template to the room to the caller's role, so the log names the first
  // thing to put right. None of them changes any state.
  if (!_runtime.templates().Has(templateName)) {
    Log::Error(what + "no template has that name");
    return nullptr;
  }
  // The same permission is asked for creations coming from other clients, so it has to be granted
  // on every client that should show the object.
  if (!_networkTemplates.count(templateName)) {
    Log::Error(what + "the template is not allowed over the network (AllowNetworkCreation)");
    return nullptr;
  }
  if (!inRoom()) {
    Log::Error(what + "not in a room");
    return nullptr;
  }
  if (roomObject && !isMasterClient()) {
    Log::Error(what + "only the master client creates room objects");
    return nullptr;
  }
  LocalCall guard(_localCall);
  // OnInstantiate passes the new object back through this field, and creations by other clients
  // write it too. Clearing it first keeps an object from an earlier creation from being returned
  // here.
  _lastCreated = nullptr;
  std::optional<NetObject> made =
      _client->Instantiate(templateName, ToWire(position), ToWire(rotation), group, std::move(data), roomObject);
  if (!made) {
    Log::Error(what + "the service refused it (no free view id, or the request is too large)");
    return nullptr;
  }
  // Cleared after reading so that no raw pointer is left behind to an object that may be destroyed
  // later.
  GameObject* created = _lastCreated;
  _lastCreated = nullptr;
  return created;
}

bool NetworkClient::Destroy(GameObject* object) {
  // The view may sit on a child of the object. What gets removed is the network root recorded for
  // that view, not necessarily the object passed in.
  NetworkView* view = object ? object->GetComponentInChildren<NetworkView>(true) : nullptr;
  if (!view) {
    Log::Warning("[NetworkClient] Cannot destroy " + (object ? Quoted(object->name()) : std::string("null")) +
                 ": it has no networked view");
    return false;
  }
  return Destroy(view);
}

bool NetworkClient::Destroy(NetworkView* view) {
  // Views that belong to a scene end here: they have no creation on the network that could be
  // undone.
  if (!view || !view->isNetworked()) {
    Log::Warning("[NetworkClient] Cannot destroy a view that was not created over the network");
    return false;
  }
  LocalCall guard(_localCall);
  if (!_client->Destroy(view->viewId())) {
    Log::Warning("[NetworkClient] Cannot destroy view " + std::to_string(view->viewId()) +
                 ": only its owner or the master client may, in the room");
    return false;
  }
  return true;
}

void NetworkClient::AllowNetworkCreation(const std::string& templateName) {
  // May be called before the template is registered, because allowsNetworkCreation checks both
  // conditions at the time it is asked.
  _networkTemplates.insert(templateName);
}

bool NetworkClient::allowsNetworkCreation(const std::string& templateName) const {
  return _networkTemplates.count(templateName) && _runtime.templates().Has(templateName);
}

// Null covers both an unknown id and an id whose view has been destroyed while its map entry
// remained.
NetworkView* NetworkClient::FindView(std::int32_t viewId) const {
  auto it = _views.find(viewId);
  return it == _views.end() ? nullptr : it->second.get();
}

std::vector<NetworkView*> NetworkClient::views() const {
  std::vector<NetworkView*> out;
  for (const auto& [id, ref] : _views)
    if (NetworkView* v = ref.get()) out.push_back(v);
  return out;
}

// Decides whose word counts for a view. With owner 3 in the room only actor 3 controls it; once
// actor 3 has left, or when the owner is 0, control passes to the current master client.
bool NetworkClient::Controls(std::int32_t actorNr, const NetworkView& view) const {
  const Room* r = room();
  if (!r) return false;
  std::int32_t owner = view.ownerActorNr();
  if (owner != 0 && r->players.count(owner)) return actorNr == owner;
  return actorNr == r->masterClient;
}

void NetworkClient::RegisterView(NetworkView* view) {
  if (view->_registered) return;
  // Id 0 means not numbered yet. Such a view waits in the pending list and comes back here from
  // AssignSceneViewIds once it has an id.
  if (view->_viewId == 0) {
    if (std::find(_pendingSceneViews.begin(), _pendingSceneViews.end(), view) == _pendingSceneViews.end())
      _pendingSceneViews.push_back(view);
    return;
  }
  auto it = _views.find(view->_viewId);
  // The first live holder keeps the id, and the newcomer stays unregistered. An entry whose view
  // is gone does not count as taken and is overwritten.
  if (it != _views.end() && it->second && it->second.get() != view) {
    Log::Error("[NetworkView] View id " + std::to_string(view->_viewId) + " of " +
               Quoted(view->gameObject()->name()) + " is taken by " +
               Quoted(it->second->gameObject()->name()) + "; it receives no RPCs");
    return;
  }
  _views[view->_viewId] = view;
  view->_registered = true;
}

// Leaves the pending list first, since a view can go away before it was ever numbered. Calling
// this for an unregistered view does nothing more.
void NetworkClient::UnregisterView(NetworkView* view) {
  _pendingSceneViews.erase(std::remove(_pendingSceneViews.begin(), _pendingSceneViews.end(), view),
                           _pendingSceneViews.end());
  if (!view->_registered) return;
  auto it = _views.find(view->_viewId);
  // The entry is erased only if it holds this view or nothing, so another live view under the same
  // id is kept.
  if (it != _views.end() && (it->second.get() == view || !it->second)) _views.erase(it);
  view->_registered = false;
}

void NetworkClient::AssignSceneViewIds() {
  if (_pendingSceneViews.empty()) return;
  // The list is taken over as a whole because the loop puts views of unfinished scenes back into
  // _pendingSceneViews while it iterates.
  std::vector<Ref<NetworkView>> pending = std::move(_pendingSceneViews);
  _pendingSceneViews.clear();
  // Ids are given in the order the views registered, so clients agree on them only if that order
  // is the same everywhere. With ids 1 and 2 live, three pending views get 3, 4 and 5, because
  // each is registered before the next search.
  std::int32_t next = 1;
  for (const Ref<NetworkView>& ref : pending) {
    NetworkView* view = ref.get();
    if (!view || view->_registered) continue;
    // Views of a scene still being built wait for it, so that every client numbers them
    // against the same set of live views.
    if (Scene* scene = view->gameObject()->scene(); scene && !scene->isLoaded()) {
      _pendingSceneViews.push_back(ref);
      continue;
    }
    if (view->_viewId == 0) {
      while (next <= NetworkView::kMaxSceneViewId && FindView(next)) ++next;
      // The view has already left the pending list, so it keeps id 0 and is not tried again unless
      // it registers anew.
      if (next > NetworkView::kMaxSceneViewId) {
        Log::Error("[NetworkView] No free scene view id for " + Quoted(view->gameObject()->name()));
        continue;
      }
      view->_viewId = next;
    }
    RegisterView(view);
  }
}

// Removes what was created over the network and drops entries whose view is gone. Views that came
// with a scene stay registered under their ids.
void NetworkClient::DestroyNetworkedObjects() {
  for (auto it = _views.begin(); it != _views.end();) {
    NetworkView* view = it->second.get();
    if (view && view->isNetworked()) {
      // Cleared before the destruction so that an UnregisterView call for this view returns before
      // it touches the map, which would disturb this loop. The namespace is spelled out because
      // the member functions named Destroy hide the engine's one.
      view->_registered = false;
      gb::Destroy(view->networkRoot());
      it = _views.erase(it);
    } else if (!view) {
      it = _views.erase(it);
    } else {
      ++it;
    }
  }
}

void NetworkClient::RegisterSync(NetworkTransformSync* sync) {
  if (std::find(_syncs.begin(), _syncs.end(), sync) == _syncs.end()) _syncs.push_back(sync);
}

void NetworkClient::UnregisterSync(NetworkTransformSync* sync) {
  // Also drops entries whose component no longer exists, so the list does not grow with dead
  // references.
  _syncs.erase(std::remove_if(_syncs.begin(), _syncs.end(),
                              [sync](const Ref<NetworkTransformSync>& r) { return !r || r.get() == sync; }),
               _syncs.end());
}

void NetworkClient::SendTransforms() {
  if (!inRoom()) return;
  double now = _runtime.clock().unscaledTime;
  // At 20 sends per second the interval is 0.05 s. The lower bound of 1 prevents a division by
  // zero.
  double interval = 1.0 / std::max(1, sendRate());
  // The small tolerance accepts a frame that lands on the interval but falls short by rounding.
  // Sends happen on whole frames: at 60 frames per second, a rate of 25 (0.04 s) is met on every
  // third frame, after 0.05 s, which gives 20 sends per second.
  if (now - _lastTransformSend < interval - 1e-6) return;
  _lastTransformSend = now;
  std::vector<TransformUpdate> updates;
  for (const Ref<NetworkTransformSync>& ref : _syncs) {
    NetworkTransformSync* sync = ref.get();
    if (!sync || !sync->isActiveAndEnabled()) continue;
    NetworkView* view = sync->view();
    // Only views this client controls are sent; receivers ignore a transform from an actor who
    // does not control the view.
    if (!view || view->viewId() == 0 || !view->isMine()) continue;
    Vec3 pos = sync->transform()->position();
    Quat rot = sync->transform()->rotation();
    // Movement is compared with the last values sent, not with the previous frame, so slow drift
    // is not lost. An object at rest is repeated about once a second, which brings a client that
    // missed the last update back in line.
    bool changed = !sync->_sent || pos != sync->_sentPosition || rot != sync->_sentRotation;
    if (!changed && now - sync->_sentAt < 1.0) continue;
    sync->_sent = true;
    sync->_sentPosition = pos;
    sync->_sentRotation = rot;
    sync->_sentAt = now;
    updates.push_back(TransformUpdate{view->viewId(), ToWire(pos), ToWire(rot)});
  }
  if (!updates.empty()) _client->SendTransforms(updates);
}

// ---------------------------------------------------------------- scenes

bool NetworkClient::LoadLevel(const std::string& sceneName) {
  if (!_runtime.scenes().IsRegistered(sceneName)) {
    Log::Error("[NetworkClient] Cannot load scene " + Quoted(sceneName) + ": no scene has that name");
    return false;
  }
  // Only the master client with scene syncing on moves the whole room; the others follow through
  // FollowRoomScene. Without both conditions the load is purely local.
  if (_syncScene && isMasterClient()) _client->LoadSceneForAll(sceneName);
  StartLoad(sceneName);
  return true;
}

// Reads as finished when nothing is loading, so a progress bar needs no special case.
float NetworkClient::levelLoadingProgress() const { return _loading ? _loading->progress() : 1.0f; }

void NetworkClient::StartLoad(const std::string& sceneName) {
  _loading = _runtime.scenes().LoadSceneAsync(sceneName);
  if (!_loading) return;
  // Remembers which scene ends the pause. Starting another load replaces the name, so the wait
  // then lasts until the newer scene is ready.
  _loadingScene = sceneName;
  // From now on network work is held, since RPCs and creations may concern views that exist only
  // in the new scene.
  _paused = true;
}

void NetworkClient::FollowRoomScene() {
  if (!_syncScene || !inRoom()) return;
  std::string scene = _client->roomScene();
  if (scene.empty()) return;
  // A running load is compared before the active scene, as it is where this client is heading.
  // While "Arena" loads over "Menu", a room scene of "Arena" changes nothing, but "Menu" starts a
  // load back.
  if (_loading ? _loadingScene == scene : _runtime.scenes().activeScene().name() == scene) return;
  if (!_runtime.scenes().IsRegistered(scene)) {
    Log::Error("[NetworkClient] The room plays scene " + Quoted(PeerTextForLog(scene)) +
               ", which is not known here");
    return;
  }
  StartLoad(scene);
}

// ---------------------------------------------------------------- client callbacks

void NetworkClient::OnConnectedToMaster() {
  Deliver([this] { Notify([](NetworkCallbacks& c) { c.OnConnectedToMaster(); }); });
}

void NetworkClient::OnDisconnected(DisconnectCause cause) {
  // Nothing waits for a connection that is gone.
  _held.clear();
  // Clearing the queue does not end a scene load that is still running; its pause must last until
  // the scene is ready.
  _paused = _loading != nullptr;
  DestroyNetworkedObjects();
  // Sent without Deliver, so the game hears of the lost connection even while callbacks are
  // paused.
  Notify([cause](NetworkCallbacks& c) { c.OnDisconnected(cause); });
}

void NetworkClient::OnRegionListReceived(const std::vector<Region>& regions) {
  Deliver([this, regions] { Notify([&](NetworkCallbacks& c) { c.OnRegionListReceived(regions); }); });
}

void NetworkClient::OnJoinedLobby() {
  Deliver([this] { Notify([](NetworkCallbacks& c) { c.OnJoinedLobby(); }); });
}

void NetworkClient::OnLeftLobby() {
  Deliver([this] { Notify([](NetworkCallbacks& c) { c.OnLeftLobby(); }); });
}

void NetworkClient::OnRoomListUpdate(const std::vector<RoomInfo>& rooms) {
  Deliver([this, rooms] { Notify([&](NetworkCallbacks& c) { c.OnRoomListUpdate(rooms); }); });
}

void NetworkClient::OnLobbyStatistics(const AppStats& stats) {
  Deliver([this, stats] { Notify([&](NetworkCallbacks& c) { c.OnLobbyStatistics(stats); }); });
}

void NetworkClient::OnCreatedRoom() {
  Deliver([this] { Notify([](NetworkCallbacks& c) { c.OnCreatedRoom(); }); });
}

void NetworkClient::OnJoinedRoom() {
  Deliver([this] {
    // The load starts before the game hears that it joined, so a handler can already read the
    // loading progress, and what arrives next waits for the room's scene.
    FollowRoomScene();
    Notify([](NetworkCallbacks& c) { c.OnJoinedRoom(); });
  });
}

void NetworkClient::OnCreateRoomFailed(ReturnCode code, const std::string& message) {
  Deliver([this, code, message] { Notify([&](NetworkCallbacks& c) { c.OnCreateRoomFailed(code, message); }); });
}

void NetworkClient::OnJoinRoomFailed(ReturnCode code, const std::string& message) {
  Deliver([this, code, message] { Notify([&](NetworkCallbacks& c) { c.OnJoinRoomFailed(code, message); }); });
}

void NetworkClient::OnJoinRandomFailed(ReturnCode code, const std::string& message) {
  Deliver([this, code, message] { Notify([&](NetworkCallbacks& c) { c.OnJoinRandomFailed(code, message); }); });
}

void NetworkClient::OnLeftRoom() {
  // What was held belongs to the room just left.
  _held.clear();
  // As with a lost connection, a running load keeps its pause, yet the game is told at once, after
  // the room's objects have been destroyed.
  _paused = _loading != nullptr;
  DestroyNetworkedObjects();
  Notify([](NetworkCallbacks& c) { c.OnLeftRoom(); });
}

void NetworkClient::OnPlayerEnteredRoom(const Player& player) {
  Deliver([this, player] { Notify([&](NetworkCallbacks& c) { c.OnPlayerEnteredRoom(player); }); });
}

void NetworkClient::OnPlayerLeftRoom(const Player& player) {
  Deliver([this, player] { Notify([&](NetworkCallbacks& c) { c.OnPlayerLeftRoom(player); }); });
}

void NetworkClient::OnMasterClientSwitched(const Player& newMaster) {
  Deliver([this, newMaster] { Notify([&](NetworkCallbacks& c) { c.OnMasterClientSwitched(newMaster); }); });
}

void NetworkClient::OnRoomPropertiesChanged(const Table& changed) {
  Deliver([this, changed] {
    // Other property changes must not trigger this: a client that loaded a different scene on its
    // own would be pulled back by any unrelated update.
    if (changed.Contains(PropertyKeys::LoadedScene)) FollowRoomScene();
    Notify([&](NetworkCallbacks& c) { c.OnRoomPropertiesChanged(changed); });
  });
}

void NetworkClient::OnPlayerPropertiesChanged(const Player& player, const Table& changed) {
  Deliver([this, player, changed] {
    Notify([&](NetworkCallbacks& c) { c.OnPlayerPropertiesChanged(player, changed); });
  });
}

void NetworkClient::OnRpc(const RpcCall& call) {
  // Only a held call needs a copy of its arguments.
  if (Holding()) {
    _held.push_back([this, call] { RunRpc(call); });
    return;
  }
  RunRpc(call);
}

void NetworkClient::RunRpc(const RpcCall& call) {
  // Looked up when the call runs rather than when it arrives, so a held RPC finds a view built by
  // a creation held just before it. Game callbacks hear of the RPC only if the view accepted it.
  NetworkView* view = FindView(call.viewId);
  if (!view) {
    WarnAbout(call.sender, "[NetworkClient] RPC " + Quoted(PeerTextForLog(call.method)) + " from actor " +
                               std::to_string(call.sender) + " for view " + std::to_string(call.viewId) +
                               ", which does not exist here");
    return;
  }
  if (view->InvokeRpc(call)) Notify([&](NetworkCallbacks& c) { c.OnRpc(call); });
}

void NetworkClient::OnEvent(std::uint8_t code, const Value& data, std::int32_t sender) {
  Deliver(
      [this, code, data, sender] { Notify([&](NetworkCallbacks& c) { c.OnEvent(code, data, sender); }); });
}

void NetworkClient::OnInstantiate(const NetObject& object) {
  Deliver([this, object] {
    // The first id stands for the whole object here and in the refusal below, so the list must not
    // be empty.
    std::int32_t id = object.viewIds.front();
    // The existing view wins. Building a second object under its id would leave the new one
    // unregistered and unreachable for RPCs and removal.
    if (FindView(id)) {
      WarnAbout(object.creator, "[NetworkClient] View " + std::to_string(id) +
                                    " exists already; creation of " +
                                    Quoted(PeerTextForLog(object.templateName)) + " from actor " +
                                    std::to_string(object.creator) + " ignored");
      return;
    }
    // The core let through only templates allowed over the network.
    GameObject* go = nullptr;
    {
      // Ids and owner are set before any component of the object wakes.
      ActivationBatch batch;
      go = _runtime.templates().Instantiate(object.templateName, FromWire(object.position),
                                            FromWire(object.rotation));
      if (!go) return;
      NetworkView* view = go->GetComponentInChildren<NetworkView>(true);
      // A template without a view still needs one; otherwise the object would have no id by which
      // it could be addressed or destroyed.
      if (!view) view = go->AddComponent<NetworkView>();
      view->AssignNetwork(id, object.owner, object.creator, object.templateName, object.data, go);
    }
    // Set after the batch has closed, so the components are awake, and before the callbacks, which
    // may look at the object. InstantiateImpl reads it when the creation was its own.
    _lastCreated = go;
    Notify([&](NetworkCallbacks& c) { c.OnInstantiate(object); });
  });
}

void NetworkClient::OnInstantiateRefused(const NetObject& object, ReturnCode code, const std::string& message) {
  Deliver([this, object, code, message] {
    // Undoes the object already built for this creation before the game is told, so handlers no
    // longer find its view.
    RemoveNetworked(object.viewIds.front());
    Notify([&](NetworkCallbacks& c) { c.OnInstantiateRefused(object, code, message); });
  });
}

void NetworkClient::RemoveNetworked(std::int32_t viewId) {
  auto it = _views.find(viewId);
  if (it == _views.end()) return;
  NetworkView* view = it->second.get();
  // An id that belongs to a scene's own view is left alone, so a removal message cannot take away
  // part of the scene.
  if (view && !view->isNetworked()) return;
  // Unregistering comes before the destruction, so the id is free at once and no lookup returns a
  // view that is going away.
  _views.erase(it);
  if (!view) return;
  view->_registered = false;
  gb::Destroy(view->networkRoot());
}

void NetworkClient::OnDestroy(std::int32_t viewId, std::int32_t sender) {
  Deliver([this, viewId, sender] {
    RemoveNetworked(viewId);
    // Raised even when no view had this id, so handlers must not assume that an object was
    // removed.
    Notify([&](NetworkCallbacks& c) { c.OnDestroy(viewId, sender); });
  });
}

void NetworkClient::OnTransforms(std::int32_t sender, const std::vector<TransformUpdate>& updates) {
  Deliver([this, sender, updates] {
    for (const TransformUpdate& u : updates) {
      NetworkView* view = FindView(u.viewId);
      // Updates for unknown views are skipped silently, as they can cross with a creation or
      // removal. This client's own views are skipped so that an echo cannot move them back.
      if (!view || view->isMine()) continue;
      // Checked for each update, so one refused entry does not discard the rest of the batch. If
      // actor 2 sends views 5 and 6 but controls only 5, view 5 moves and view 6 is reported.
      if (!Controls(sender, *view)) {
        WarnAbout(sender, "[NetworkClient] Transform of view " + std::to_string(u.viewId) + " from actor " +
                              std::to_string(sender) + ", who does not control it, ignored");
        continue;
      }
      if (auto* sync = view->GetComponent<NetworkTransformSync>())
        sync->ApplyRemote(FromWire(u.position), FromWire(u.rotation));
    }
    // The callbacks receive the full list, including entries that were skipped above.
    Notify([&](NetworkCallbacks& c) { c.OnTransforms(sender, updates); });
  });
}

void NetworkClient::OnOperationFailed(OpCode op, ReturnCode code, const std::string& message) {
  // Logged on arrival, even if the callback has to wait for a scene load, so the log shows when
  // the refusal came in.
  Log::Warning(std::string("[NetworkClient] ") + OpCodeName(op) + " refused (" + ReturnCodeName(code) +
               "): " + message);
  Deliver([this, op, code, message] {
    Notify([&](NetworkCallbacks& c) { c.OnOperationFailed(op, code, message); });
  });
}

}  // namespace gb
