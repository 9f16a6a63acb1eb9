#include "realtime/server/ServerCore.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/null_sink.h>

#include <algorithm>

namespace gb {

namespace {

std::string Describe(PeerId id) { return "peer " + std::to_string(id); }

}  // namespace

ServerCore::ServerCore(Transport& transport, ServerConfig config,
                       std::shared_ptr<spdlog::logger> logger)
    : transport_(transport), config_(std::move(config)), log_(std::move(logger)),
      random_(config_.seed) {
  if (!log_)
    log_ = std::make_shared<spdlog::logger>("realtime-server",
                                            std::make_shared<spdlog::sinks::null_sink_mt>());
}

ServerCore::~ServerCore() = default;

std::size_t ServerCore::roomCount() const {
  std::size_t n = 0;
  for (const auto& [id, app] : apps_) n += app.rooms.size();
  return n;
}

std::size_t ServerCore::playersInRooms() const {
  std::size_t n = 0;
  for (const auto& [id, peer] : peers_) n += peer.room.empty() ? 0 : 1;
  return n;
}

void ServerCore::Update(double now) {
  now_ = now;
  events_.clear();
  transport_.Poll(events_);
  for (TransportEvent& e : events_) {
    switch (e.type) {
      case TransportEvent::Type::Connected: OnConnected(e.peer); break;
      case TransportEvent::Type::Disconnected: OnDisconnected(e.peer); break;
      case TransportEvent::Type::Received: OnReceived(e.peer, e.bytes, e.channel); break;
    }
  }
  FlushLobbies();
  transport_.Flush();
}

void ServerCore::Shutdown() {
  log_->info("Shutting down: closing {} connections", peers_.size());
  std::vector<PeerId> ids;
  for (const auto& [id, peer] : peers_) ids.push_back(id);
  for (PeerId id : ids) {
    auto it = peers_.find(id);
    if (it != peers_.end()) Kick(it->second, DisconnectCause::DisconnectByServerLogic);
  }
  transport_.Flush();
}

void ServerCore::OnConnected(PeerId id) {
  if (peers_.size() >= config_.maxPeers) {
    ++stats_.refusedPeers;
    log_->warn("Refused {}: {} peers connected, the limit", Describe(id), peers_.size());
    transport_.Disconnect(id, static_cast<std::uint32_t>(DisconnectCause::MaxCcuReached));
    return;
  }
  Peer& p = peers_[id];
  p.id = id;
  p.tokens = config_.maxOpsPerSecond;
  p.lastRefill = now_;
  log_->debug("Connected {}", Describe(id));
}

void ServerCore::OnDisconnected(PeerId id) {
  auto it = peers_.find(id);
  if (it == peers_.end()) return;
  Peer& p = it->second;
  if (!p.room.empty()) LeaveRoom(p);
  if (p.authenticated) {
    AppOf(p).lobby.erase(id);
    log_->info("Disconnected {} (user {})", Describe(id), p.userId);
  }
  peers_.erase(it);
}

void ServerCore::Kick(Peer& peer, DisconnectCause cause) {
  PeerId id = peer.id;
  transport_.Disconnect(id, static_cast<std::uint32_t>(cause));
  // The transport reports the disconnect later; leave the room now so nobody waits for it.
  OnDisconnected(id);
}

void ServerCore::OnReceived(PeerId id, std::span<const std::uint8_t> bytes, Channel channel) {
  auto it = peers_.find(id);
  if (it == peers_.end()) return;
  Peer& p = it->second;
  ++stats_.messages;

  // Every message, good or bad, spends one operation.
  p.tokens = std::min(config_.maxOpsPerSecond,
                      p.tokens + (now_ - p.lastRefill) * config_.maxOpsPerSecond);
  p.lastRefill = now_;
  p.tokens -= 1;
  if (p.tokens < 0) {
    ++stats_.operationLimitKicks;
    log_->warn("Closing {} (user {}): more than {} operations per second", Describe(id), p.userId,
               config_.maxOpsPerSecond);
    Kick(p, DisconnectCause::DisconnectByOperationLimit);
    return;
  }
  // A peer's first few refusals are logged; the rest only counted, so a hostile peer cannot
  // flood the log.
  constexpr std::uint32_t kLoggedRefusals = 5;
  auto refused = [&](const std::string& why) {
    if (++p.malformed <= kLoggedRefusals)
      log_->warn("Refused a message of {} bytes from {} (user {}): {}{}", bytes.size(), Describe(id),
                 p.userId, why,
                 p.malformed == kLoggedRefusals ? "; further refusals of this peer are not logged" : "");
  };
  if (bytes.size() > config_.maxMessageSize) {
    ++stats_.oversize;
    return refused("larger than the limit of " + std::to_string(config_.maxMessageSize) + " bytes");
  }
  Message m;
  std::string error;
  if (!Message::Decode(bytes, m, error) || m.kind != MessageKind::Request) {
    ++stats_.malformed;
    return refused(error.empty() ? "not a request" : "malformed: " + error);
  }
  Handle(p, m, channel);
}

void ServerCore::Respond(Peer& peer, OpCode op, ReturnCode rc, const std::string& text) {
  if (rc != ReturnCode::Ok)
    log_->debug("{} of {} refused: {} ({})", OpCodeName(op), Describe(peer.id), text,
                ReturnCodeName(rc));
  Send(peer.id, Message::Response(op, rc, text));
}

void ServerCore::Send(PeerId peer, const Message& m, Channel channel) {
  scratch_.clear();
  m.EncodeTo(scratch_);
  transport_.Send(peer, scratch_, channel);
}

bool ServerCore::AppAllowed(const std::string& appId) const {
  return std::find(config_.appIds.begin(), config_.appIds.end(), appId) != config_.appIds.end();
}

ServerRoom* ServerCore::RoomOf(const Peer& peer) {
  if (peer.room.empty()) return nullptr;
  App& app = AppOf(peer);
  auto it = app.rooms.find(peer.room);
  return it == app.rooms.end() ? nullptr : it->second.get();
}

void ServerCore::Handle(Peer& peer, const Message& m, Channel channel) {
  OpCode op = m.op();
  switch (op) {
    case OpCode::GetRegions: return OpGetRegions(peer, m);
    case OpCode::Ping: {
      Message r = Message::Response(OpCode::Ping);
      if (const Value* t = m.params.Find(ParamKey::Timestamp)) r.With(ParamKey::Timestamp, *t);
      return Send(peer.id, r);
    }
    case OpCode::Authenticate: return OpAuthenticate(peer, m);
    default: break;
  }
  if (!peer.authenticated)
    return Respond(peer, op, ReturnCode::NotAllowedInCurrentState,
                   std::string(OpCodeName(op)) + " needs an authenticated connection");
  switch (op) {
    case OpCode::JoinLobby: return OpJoinLobby(peer);
    case OpCode::LeaveLobby:
      peer.inLobby = false;
      AppOf(peer).lobby.erase(peer.id);
      return Respond(peer, op, ReturnCode::Ok, "");
    case OpCode::CreateRoom: return OpCreateRoom(peer, m);
    case OpCode::JoinRoom: return OpJoinRoom(peer, m);
    case OpCode::JoinRandomRoom: return OpJoinRandomRoom(peer, m);
    default: break;
  }
  ServerRoom* room = RoomOf(peer);
  if (!room)
    return Respond(peer, op, ReturnCode::NotAllowedInCurrentState,
                   std::string(OpCodeName(op)) + " needs to be in a room");
  switch (op) {
    case OpCode::LeaveRoom:
      LeaveRoom(peer);
      return Respond(peer, op, ReturnCode::Ok, "");
    case OpCode::SetProperties: return OpSetProperties(peer, *room, m);
    case OpCode::ChangeMasterClient: return OpChangeMasterClient(peer, *room, m);
    case OpCode::RaiseEvent: return OpRaiseEvent(peer, *room, m, channel);
    case OpCode::Rpc: return OpRpc(peer, *room, m, channel);
    case OpCode::Instantiate: return OpInstantiate(peer, *room, m);
    case OpCode::Destroy: return OpDestroy(peer, *room, m);
    case OpCode::Transform: return OpTransform(peer, *room, m);
    default:
      return Respond(peer, op, ReturnCode::InvalidOperation,
                     "Unknown operation " + std::to_string(m.code));
  }
}

void ServerCore::OpGetRegions(Peer& peer, const Message& m) {
  std::string appId = m.params.Get<std::string>(ParamKey::AppId);
  if (!AppAllowed(appId)) {
    log_->warn("Refused region list to {}: unknown application id \"{}\"", Describe(peer.id), appId);
    Respond(peer, OpCode::GetRegions, ReturnCode::InvalidAuthentication,
            "Unknown application id \"" + appId + "\"");
    return Kick(peer, DisconnectCause::InvalidAuthentication);
  }
  ValueArray codes, addresses;
  for (const RegionEntry& r : config_.regions) {
    codes.emplace_back(r.code);
    addresses.emplace_back(r.address);
  }
  Send(peer.id, Message::Response(OpCode::GetRegions)
                    .With(ParamKey::RegionCodes, std::move(codes))
                    .With(ParamKey::RegionAddresses, std::move(addresses)));
}

void ServerCore::OpAuthenticate(Peer& peer, const Message& m) {
  if (peer.authenticated)
    return Respond(peer, OpCode::Authenticate, ReturnCode::NotAllowedInCurrentState,
                   "Already authenticated");
  std::string appId = m.params.Get<std::string>(ParamKey::AppId);
  if (!AppAllowed(appId)) {
    log_->warn("Refused {}: unknown application id \"{}\"", Describe(peer.id), appId);
    Respond(peer, OpCode::Authenticate, ReturnCode::InvalidAuthentication,
            "Unknown application id \"" + appId + "\"");
    return Kick(peer, DisconnectCause::InvalidAuthentication);
  }
  peer.authenticated = true;
  peer.appId = appId;
  peer.userId = m.params.Get<std::string>(ParamKey::UserId);
  if (peer.userId.empty() && config_.assignUserIds) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 32; ++i) peer.userId += kHex[random_() % 16];
  }
  peer.nickname = m.params.Get<std::string>(ParamKey::Nickname);
  log_->info("Connected {}: user {} of application {}", Describe(peer.id), peer.userId, appId);
  Send(peer.id, Message::Response(OpCode::Authenticate).With(ParamKey::UserId, peer.userId));
}

void ServerCore::OpJoinLobby(Peer& peer) {
  if (!peer.room.empty())
    return Respond(peer, OpCode::JoinLobby, ReturnCode::NotAllowedInCurrentState,
                   "Cannot join the lobby while in a room");
  if (peer.inLobby)
    return Respond(peer, OpCode::JoinLobby, ReturnCode::NotAllowedInCurrentState,
                   "Already in the lobby");
  App& app = AppOf(peer);
  peer.inLobby = true;
  app.lobby.insert(peer.id);
  Respond(peer, OpCode::JoinLobby, ReturnCode::Ok, "");
  ValueArray list;
  for (const auto& [name, room] : app.rooms)
    if (room->isVisible) {
      list.push_back(room->LobbyEntry(false));
      room->listed = true;
    }
  SendRoomList({peer.id}, EventCode::RoomList, std::move(list));
  SendStats(app, {peer.id});
}

std::string ServerCore::NewRoomName(const App& app) {
  static constexpr char kChars[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  for (;;) {
    std::string name;
    for (int i = 0; i < 8; ++i) name += kChars[random_() % (sizeof kChars - 1)];
    if (!app.rooms.count(name)) return name;
  }
}

namespace {

// Reads lobby keys from an object array of strings; false when anything else is in it.
bool ReadKeys(const Value* v, std::vector<std::string>& keys) {
  if (!v) return true;
  const ValueArray* a = v->Get<ValueArray>();
  if (!a) return false;
  for (const Value& k : *a) {
    const std::string* s = k.Get<std::string>();
    if (!s) return false;
    keys.push_back(*s);
  }
  return true;
}

}  // namespace

bool ServerCore::RefusedToEnter(Peer& peer, OpCode op, const Message& m) {
  if (!peer.room.empty()) {
    Respond(peer, op, ReturnCode::NotAllowedInCurrentState, "Already in a room");
    return true;
  }
  if (const Table* props = m.params.GetPtr<Table>(ParamKey::PlayerProperties);
      props && props->size() > config_.maxPropertyKeys) {
    Respond(peer, op, ReturnCode::LimitReached,
            "A player holds at most " + std::to_string(config_.maxPropertyKeys) + " properties");
    return true;
  }
  return false;
}

void ServerCore::OpCreateRoom(Peer& peer, const Message& m) {
  constexpr OpCode op = OpCode::CreateRoom;
  if (RefusedToEnter(peer, op, m)) return;
  App& app = AppOf(peer);
  auto room = std::make_unique<ServerRoom>();
  room->name = m.params.Get<std::string>(ParamKey::RoomName);
  if (room->name.empty()) room->name = NewRoomName(app);
  if (app.rooms.count(room->name))
    return Respond(peer, op, ReturnCode::RoomNameTaken,
                   "A room named \"" + room->name + "\" exists already");
  room->maxPlayers = m.params.Get<std::int32_t>(ParamKey::MaxPlayers, 0);
  if (room->maxPlayers < 0 || room->maxPlayers > 10000)
    return Respond(peer, op, ReturnCode::InvalidParameters,
                   "Player limit " + std::to_string(room->maxPlayers) + " is out of range");
  room->isOpen = m.params.Get<bool>(ParamKey::IsOpen, true);
  room->isVisible = m.params.Get<bool>(ParamKey::IsVisible, true);
  room->publishUserId = m.params.Get<bool>(ParamKey::PublishUserId, false);
  if (!ReadKeys(m.params.Find(ParamKey::LobbyKeys), room->lobbyKeys))
    return Respond(peer, op, ReturnCode::InvalidParameters, "Lobby keys must be strings");
  if (const Table* props = m.params.GetPtr<Table>(ParamKey::RoomProperties)) room->properties = *props;
  if (room->properties.size() > config_.maxPropertyKeys)
    return Respond(peer, op, ReturnCode::LimitReached,
                   "A room holds at most " + std::to_string(config_.maxPropertyKeys) + " properties");
  room->password = m.params.Get<std::string>(ParamKey::Password);
  if (Value* rp = room->properties.Find(PropertyKeys::Password)) {
    if (const std::string* s = rp->Get<std::string>()) room->password = *s;
    room->properties.Erase(PropertyKeys::Password);
  }
  if (m.params.Has(ParamKey::Password) || !room->password.empty())
    room->properties.Set(PropertyKeys::Password, Value(!room->password.empty()));
  for (auto it = room->properties.begin(); it != room->properties.end(); ++it)
    if (it->value.isNull()) return Respond(peer, op, ReturnCode::InvalidParameters,
                                           "Room property \"" + it->key + "\" is null");
  room->sequence = nextRoomSequence_++;
  ServerRoom& r = *room;
  app.rooms.emplace(r.name, std::move(room));
  log_->info("Room \"{}\" created by user {} (limit {}, {})", r.name, peer.userId, r.maxPlayers,
             r.password.empty() ? "no password" : "with password");
  EnterRoom(peer, r, op, m);
}

void ServerCore::OpJoinRoom(Peer& peer, const Message& m) {
  constexpr OpCode op = OpCode::JoinRoom;
  if (RefusedToEnter(peer, op, m)) return;
  App& app = AppOf(peer);
  std::string name = m.params.Get<std::string>(ParamKey::RoomName);
  auto it = app.rooms.find(name);
  if (it == app.rooms.end())
    return Respond(peer, op, ReturnCode::RoomNotFound, "Room \"" + name + "\" does not exist");
  ServerRoom& room = *it->second;
  if (!room.isOpen)
    return Respond(peer, op, ReturnCode::RoomClosed, "Room \"" + name + "\" is closed");
  if (room.IsFull())
    return Respond(peer, op, ReturnCode::RoomFull, "Room \"" + name + "\" is full");
  if (!room.password.empty() && m.params.Get<std::string>(ParamKey::Password) != room.password)
    return Respond(peer, op, ReturnCode::InvalidPassword,
                   "Wrong password for room \"" + name + "\"");
  EnterRoom(peer, room, op, m);
}

void ServerCore::OpJoinRandomRoom(Peer& peer, const Message& m) {
  constexpr OpCode op = OpCode::JoinRandomRoom;
  if (RefusedToEnter(peer, op, m)) return;
  App& app = AppOf(peer);
  Table expected;
  if (const Table* t = m.params.GetPtr<Table>(ParamKey::ExpectedProperties)) expected = *t;
  std::int32_t maxPlayers = m.params.Get<std::int32_t>(ParamKey::MaxPlayers, 0);
  ServerRoom* best = nullptr;
  for (auto& [name, room] : app.rooms) {
    // Rooms with a password are never joined at random: the password would be bypassed.
    if (!room->isOpen || !room->isVisible || room->IsFull() || !room->password.empty()) continue;
    if (maxPlayers != 0 && room->maxPlayers != maxPlayers) continue;
    if (!room->MatchesExpected(expected)) continue;
    if (!best || room->sequence < best->sequence) best = room.get();
  }
  if (!best) return Respond(peer, op, ReturnCode::NoMatchFound, "No open room matches");
  EnterRoom(peer, *best, op, m);
}

void ServerCore::EnterRoom(Peer& peer, ServerRoom& room, OpCode op, const Message& m) {
  App& app = AppOf(peer);
  if (peer.inLobby) {
    peer.inLobby = false;
    app.lobby.erase(peer.id);
  }
  RoomActor actor;
  actor.actorNr = room.nextActorNr++;
  actor.peer = peer.id;
  actor.userId = peer.userId;
  if (const std::string* nick = m.params.GetPtr<std::string>(ParamKey::Nickname)) peer.nickname = *nick;
  actor.nickname = peer.nickname;
  if (const Table* props = m.params.GetPtr<Table>(ParamKey::PlayerProperties))
    for (const TableEntry& e : *props)
      if (!e.value.isNull()) actor.properties.Set(e.key, e.value);
  room.actors.push_back(actor);
  if (room.masterClient == 0) room.masterClient = actor.actorNr;
  peer.room = room.name;
  peer.actorNr = actor.actorNr;
  room.lobbyDirty = true;

  ValueArray list;
  for (const RoomActor& a : room.actors)
    list.push_back(room.ActorEntry(a, room.publishUserId || a.actorNr == actor.actorNr));
  ValueArray keys;
  for (const std::string& k : room.lobbyKeys) keys.emplace_back(k);
  Send(peer.id, Message::Response(op)
                    .With(ParamKey::RoomName, room.name)
                    .With(ParamKey::ActorNr, actor.actorNr)
                    .With(ParamKey::MasterClient, room.masterClient)
                    .With(ParamKey::RoomProperties, room.properties)
                    .With(ParamKey::ActorList, std::move(list))
                    .With(ParamKey::MaxPlayers, room.maxPlayers)
                    .With(ParamKey::IsOpen, room.isOpen)
                    .With(ParamKey::IsVisible, room.isVisible)
                    .With(ParamKey::PublishUserId, room.publishUserId)
                    .With(ParamKey::LobbyKeys, std::move(keys)));
  SendToRoom(room,
             Message::Event(EventCode::Join)
                 .With(ParamKey::ActorList,
                       ValueArray{room.ActorEntry(room.actors.back(), room.publishUserId)}),
             peer.id);
  for (const CachedObject& o : room.cache) Send(peer.id, o.event);
  log_->info("User {} joined room \"{}\" as actor {} ({} players)", peer.userId, room.name,
             actor.actorNr, room.actors.size());
}

void ServerCore::LeaveRoom(Peer& peer) {
  App& app = AppOf(peer);
  auto it = app.rooms.find(peer.room);
  std::int32_t actorNr = peer.actorNr;
  peer.room.clear();
  peer.actorNr = 0;
  if (it == app.rooms.end()) return;
  ServerRoom& room = *it->second;
  room.actors.erase(std::remove_if(room.actors.begin(), room.actors.end(),
                                   [&](const RoomActor& a) { return a.actorNr == actorNr; }),
                    room.actors.end());
  log_->info("User {} left room \"{}\" ({} players left)", peer.userId, room.name,
             room.actors.size());
  if (room.actors.empty()) {
    if (room.listed) app.removed.push_back(room.LobbyEntry(true));
    log_->info("Room \"{}\" closed: no players left", room.name);
    app.rooms.erase(it);
    return;
  }
  room.lobbyDirty = true;
  // The leaver's objects go; room objects (owner 0) stay.
  for (std::size_t i = 0; i < room.cache.size();) {
    if (room.cache[i].owner == actorNr) {
      SendToRoom(room, Message::Event(EventCode::Destroy)
                           .With(ParamKey::ViewId, room.cache[i].viewIds.front())
                           .With(ParamKey::Sender, std::int32_t{0}));
      i = room.RemoveObject(i);
    } else {
      ++i;
    }
  }
  SendToRoom(room, Message::Event(EventCode::Leave).With(ParamKey::ActorNr, actorNr));
  if (room.masterClient == actorNr) {
    room.masterClient = room.actors.front().actorNr;
    SendToRoom(room, Message::Event(EventCode::MasterClientSwitched)
                         .With(ParamKey::MasterClient, room.masterClient));
  }
}

void ServerCore::OpSetProperties(Peer& peer, ServerRoom& room, const Message& m) {
  constexpr OpCode op = OpCode::SetProperties;
  std::int32_t target = m.params.Get<std::int32_t>(ParamKey::TargetActor, 0);
  const Table* props = m.params.GetPtr<Table>(ParamKey::Properties);
  bool isMaster = room.masterClient == peer.actorNr;
  Message event = Message::Event(EventCode::PropertiesChanged);
  event.With(ParamKey::TargetActor, target).With(ParamKey::Sender, peer.actorNr);
  bool changed = false;
  auto tooMany = [&](const Table& into, const Table& from) {
    std::size_t keys = into.size();
    for (const TableEntry& e : from) {
      bool present = into.Contains(e.key);
      if (e.value.isNull() && present) --keys;
      if (!e.value.isNull() && !present) ++keys;
    }
    return keys > config_.maxPropertyKeys;
  };
  auto apply = [&](Table& into, const Table& from, Table& diff) {
    for (const TableEntry& e : from) {
      const Value* old = into.Find(e.key);
      if (e.value.isNull()) {
        if (old) {
          into.Erase(e.key);
          diff.Set(e.key, Value());
        }
      } else if (!old || !(*old == e.value)) {
        into.Set(e.key, e.value);
        diff.Set(e.key, e.value);
      }
    }
  };
  Table diff;
  if (target == 0) {
    bool settings = m.params.Has(ParamKey::MaxPlayers) || m.params.Has(ParamKey::IsOpen) ||
                    m.params.Has(ParamKey::IsVisible);
    const Value* rp = props ? props->Find(PropertyKeys::Password) : nullptr;
    const Value* scene = props ? props->Find(PropertyKeys::LoadedScene) : nullptr;
    if ((settings || rp || scene) && !isMaster)
      return Respond(peer, op, ReturnCode::NotPermitted,
                     "Only the master client changes the room's settings, password and scene");
    // Every refusal comes before the first change: a refused update changes nothing.
    std::int32_t maxPlayers = m.params.Has(ParamKey::MaxPlayers)
                                  ? m.params.Get<std::int32_t>(ParamKey::MaxPlayers, -1)
                                  : room.maxPlayers;
    if (maxPlayers < 0 || maxPlayers > 10000)
      return Respond(peer, op, ReturnCode::InvalidParameters, "Player limit is out of range");
    if (props && tooMany(room.properties, *props))
      return Respond(peer, op, ReturnCode::LimitReached,
                     "A room holds at most " + std::to_string(config_.maxPropertyKeys) + " properties");
    if (m.params.Has(ParamKey::MaxPlayers)) {
      std::int32_t v = maxPlayers;
      if (v != room.maxPlayers) {
        room.maxPlayers = v;
        event.With(ParamKey::MaxPlayers, v);
        changed = true;
      }
    }
    if (const Value* v = m.params.Find(ParamKey::IsOpen); v && v->Is<bool>() && v->Or(true) != room.isOpen) {
      room.isOpen = v->Or(true);
      event.With(ParamKey::IsOpen, room.isOpen);
      changed = true;
    }
    if (const Value* v = m.params.Find(ParamKey::IsVisible); v && v->Is<bool>() && v->Or(true) != room.isVisible) {
      room.isVisible = v->Or(true);
      event.With(ParamKey::IsVisible, room.isVisible);
      changed = true;
    }
    if (props) {
      Table copy = *props;
      if (rp) {
        room.password = rp->StringOr();
        copy.Set(PropertyKeys::Password, Value(!room.password.empty()));
      }
      apply(room.properties, copy, diff);
    }
    for (const TableEntry& e : diff)
      if (room.IsLobbyKey(e.key)) room.lobbyDirty = true;
    if (changed) room.lobbyDirty = true;
  } else {
    RoomActor* actor = room.FindActor(target);
    if (!actor)
      return Respond(peer, op, ReturnCode::InvalidParameters,
                     "No actor " + std::to_string(target) + " in the room");
    if (target != peer.actorNr && !isMaster)
      return Respond(peer, op, ReturnCode::NotPermitted,
                     "Only the master client changes another player's properties");
    if (props && tooMany(actor->properties, *props))
      return Respond(peer, op, ReturnCode::LimitReached,
                     "A player holds at most " + std::to_string(config_.maxPropertyKeys) + " properties");
    // A nickname is written by its own player only.
    if (const std::string* nick = m.params.GetPtr<std::string>(ParamKey::Nickname);
        nick && target == peer.actorNr && *nick != actor->nickname) {
      actor->nickname = *nick;
      if (target == peer.actorNr) peer.nickname = *nick;
      event.With(ParamKey::Nickname, *nick);
      changed = true;
    }
    if (props) apply(actor->properties, *props, diff);
  }
  if (!diff.empty()) {
    event.With(ParamKey::Properties, std::move(diff));
    changed = true;
  }
  Respond(peer, op, ReturnCode::Ok, "");
  if (changed) SendToRoom(room, event);
}

void ServerCore::OpChangeMasterClient(Peer& peer, ServerRoom& room, const Message& m) {
  constexpr OpCode op = OpCode::ChangeMasterClient;
  if (room.masterClient != peer.actorNr)
    return Respond(peer, op, ReturnCode::NotPermitted, "Only the master client hands the role over");
  std::int32_t next = m.params.Get<std::int32_t>(ParamKey::MasterClient, 0);
  if (!room.FindActor(next))
    return Respond(peer, op, ReturnCode::InvalidParameters,
                   "No actor " + std::to_string(next) + " in the room");
  Respond(peer, op, ReturnCode::Ok, "");
  if (next == room.masterClient) return;
  room.masterClient = next;
  SendToRoom(room, Message::Event(EventCode::MasterClientSwitched).With(ParamKey::MasterClient, next));
}

void ServerCore::Relay(ServerRoom& room, const Peer& sender, ReceiverGroup group,
                       std::int32_t target, const Message& event, Channel channel) {
  scratch_.clear();
  event.EncodeTo(scratch_);
  for (const RoomActor& a : room.actors) {
    bool to = false;
    switch (group) {
      case ReceiverGroup::Others: to = a.actorNr != sender.actorNr; break;
      case ReceiverGroup::All: to = true; break;
      case ReceiverGroup::MasterClient: to = a.actorNr == room.masterClient; break;
      case ReceiverGroup::Actors: to = a.actorNr == target; break;
    }
    if (to) transport_.Send(a.peer, scratch_, channel);
  }
}

void ServerCore::SendToRoom(ServerRoom& room, const Message& event, PeerId except, Channel channel) {
  scratch_.clear();
  event.EncodeTo(scratch_);
  for (const RoomActor& a : room.actors)
    if (a.peer != except) transport_.Send(a.peer, scratch_, channel);
}

namespace {

bool ReadGroup(const Message& m, ReceiverGroup& group) {
  std::uint8_t g = m.params.Get<std::uint8_t>(ParamKey::Receivers, 0);
  if (g > 3) return false;
  group = static_cast<ReceiverGroup>(g);
  return true;
}

}  // namespace

void ServerCore::OpRaiseEvent(Peer& peer, ServerRoom& room, const Message& m, Channel channel) {
  ReceiverGroup group;
  const Value* code = m.params.Find(ParamKey::EventCode);
  if (!ReadGroup(m, group) || !code || !code->Is<std::uint8_t>())
    return Respond(peer, OpCode::RaiseEvent, ReturnCode::InvalidParameters,
                   "RaiseEvent needs a byte event code and receivers 0 to 3");
  Message event = Message::Event(EventCode::CustomEvent);
  event.With(ParamKey::EventCode, *code).With(ParamKey::Sender, peer.actorNr);
  if (const Value* data = m.params.Find(ParamKey::Data)) event.With(ParamKey::Data, *data);
  Relay(room, peer, group, m.params.Get<std::int32_t>(ParamKey::TargetActor, 0), event, channel);
}

void ServerCore::OpRpc(Peer& peer, ServerRoom& room, const Message& m, Channel channel) {
  ReceiverGroup group;
  const std::string* method = m.params.GetPtr<std::string>(ParamKey::Method);
  const Value* view = m.params.Find(ParamKey::ViewId);
  if (!ReadGroup(m, group) || !method || !view || !view->Is<std::int32_t>())
    return Respond(peer, OpCode::Rpc, ReturnCode::InvalidParameters,
                   "Rpc needs an int32 view id, a method name and receivers 0 to 3");
  Message event = Message::Event(EventCode::Rpc);
  event.With(ParamKey::ViewId, *view).With(ParamKey::Method, *method).With(ParamKey::Sender, peer.actorNr);
  if (const Value* args = m.params.Find(ParamKey::Arguments)) event.With(ParamKey::Arguments, *args);
  Relay(room, peer, group, m.params.Get<std::int32_t>(ParamKey::TargetActor, 0), event, channel);
}

void ServerCore::OpInstantiate(Peer& peer, ServerRoom& room, const Message& m) {
  constexpr OpCode op = OpCode::Instantiate;
  const std::string* templ = m.params.GetPtr<std::string>(ParamKey::Template);
  const Int32Array* ids = m.params.GetPtr<Int32Array>(ParamKey::ViewIds);
  if (!templ || templ->empty() || !ids || ids->empty())
    return Respond(peer, op, ReturnCode::InvalidParameters,
                   "Instantiate needs a template name and at least one view id");
  // Refusals name the object (its first view id), so that the creator can remove it.
  auto refuse = [&](ReturnCode rc, const std::string& text) {
    log_->debug("{} of {} refused: {} ({})", OpCodeName(op), Describe(peer.id), text, ReturnCodeName(rc));
    Send(peer.id, Message::Response(op, rc, text).With(ParamKey::ViewIds, Int32Array{ids->front()}));
  };
  std::int32_t owner = m.params.Get<std::int32_t>(ParamKey::Owner, peer.actorNr);
  if (owner != peer.actorNr && !(owner == 0 && room.masterClient == peer.actorNr))
    return refuse(ReturnCode::NotPermitted,
                   "Objects are owned by their creator, or by the room when the master client creates them");
  if (room.cache.size() >= config_.maxObjectsPerRoom)
    return refuse(ReturnCode::LimitReached,
                   "Room \"" + room.name + "\" holds the maximum of " +
                       std::to_string(config_.maxObjectsPerRoom) + " networked objects");
  if (ids->size() > kMaxViewsPerObject)
    return refuse(ReturnCode::InvalidParameters,
                   "An object has at most " + std::to_string(kMaxViewsPerObject) + " views");
  // A creator's views are numbered in its own range, actorNr * 1000 + 1 .. 999.
  const std::int64_t first = static_cast<std::int64_t>(peer.actorNr) * kViewIdsPerActor + 1;
  const std::int64_t last = first + kViewIdsPerActor - 2;
  for (std::size_t i = 0; i < ids->size(); ++i) {
    std::int32_t id = (*ids)[i];
    bool repeated = std::find(ids->begin(), ids->begin() + static_cast<std::ptrdiff_t>(i), id) != ids->begin() + static_cast<std::ptrdiff_t>(i);
    if (id < first || id > last || repeated || room.FindObject(id))
      return refuse(ReturnCode::InvalidParameters,
                     "View id " + std::to_string(id) + " is invalid or in use");
  }
  CachedObject o;
  o.owner = owner;
  o.viewIds = *ids;
  o.event = Message::Event(EventCode::Instantiate);
  o.event.With(ParamKey::Template, *templ)
      .With(ParamKey::ViewIds, *ids)
      .With(ParamKey::Owner, owner)
      .With(ParamKey::Sender, peer.actorNr);
  for (ParamKey k : {ParamKey::Position, ParamKey::Rotation, ParamKey::Group, ParamKey::Data})
    if (const Value* v = m.params.Find(k)) o.event.With(k, *v);
  scratch_.clear();
  o.event.EncodeTo(scratch_);
  o.bytes = scratch_.size();
  if (room.cacheBytes + o.bytes > config_.maxCacheBytesPerRoom)
    return refuse(ReturnCode::LimitReached,
                   "Room \"" + room.name + "\" holds the maximum of " +
                       std::to_string(config_.maxCacheBytesPerRoom) + " bytes of networked objects");
  for (const RoomActor& a : room.actors)
    if (a.peer != peer.id) transport_.Send(a.peer, scratch_, Channel::Reliable);
  room.AddObject(std::move(o));
}

void ServerCore::OpDestroy(Peer& peer, ServerRoom& room, const Message& m) {
  constexpr OpCode op = OpCode::Destroy;
  std::int32_t viewId = m.params.Get<std::int32_t>(ParamKey::ViewId, 0);
  CachedObject* o = room.FindObject(viewId);
  if (!o)
    return Respond(peer, op, ReturnCode::InvalidParameters,
                   "No networked object has view id " + std::to_string(viewId));
  if (o->owner != peer.actorNr && room.masterClient != peer.actorNr)
    return Respond(peer, op, ReturnCode::NotPermitted,
                   "Only the owner or the master client destroys view " + std::to_string(viewId));
  Message event = Message::Event(EventCode::Destroy);
  event.With(ParamKey::ViewId, o->viewIds.front()).With(ParamKey::Sender, peer.actorNr);
  room.RemoveObject(static_cast<std::size_t>(o - room.cache.data()));
  SendToRoom(room, event, peer.id);
}

void ServerCore::OpTransform(Peer& peer, ServerRoom& room, const Message& m) {
  const Value* list = m.params.Find(ParamKey::Transforms);
  if (!list || !list->Is<ValueArray>())
    return Respond(peer, OpCode::Transform, ReturnCode::InvalidParameters,
                   "Transform needs an object array of updates");
  Message event = Message::Event(EventCode::Transform);
  event.With(ParamKey::Transforms, *list).With(ParamKey::Sender, peer.actorNr);
  SendToRoom(room, event, peer.id, Channel::Unreliable);
}

void ServerCore::SendStats(App& app, const std::set<PeerId>& to) {
  std::int32_t online = 0, inRooms = 0;
  for (const auto& [id, p] : peers_) {
    if (!p.authenticated || &apps_[p.appId] != &app) continue;
    ++online;
    if (!p.room.empty()) ++inRooms;
  }
  Message m = Message::Event(EventCode::AppStats)
                  .With(ParamKey::PlayersOnline, online)
                  .With(ParamKey::PlayersInRooms, inRooms)
                  .With(ParamKey::RoomCount, static_cast<std::int32_t>(app.rooms.size()));
  for (PeerId id : to) Send(id, m);
}

void ServerCore::SendRoomList(const std::set<PeerId>& to, EventCode first, ValueArray entries) {
  std::size_t chunk = std::max<std::size_t>(config_.roomListChunk, 1);
  std::size_t at = 0;
  EventCode code = first;
  do {
    std::size_t end = std::min(entries.size(), at + chunk);
    ValueArray part(std::make_move_iterator(entries.begin() + static_cast<std::ptrdiff_t>(at)),
                    std::make_move_iterator(entries.begin() + static_cast<std::ptrdiff_t>(end)));
    Message m = Message::Event(code).With(ParamKey::RoomList, std::move(part));
    scratch_.clear();
    m.EncodeTo(scratch_);
    for (PeerId id : to) transport_.Send(id, scratch_, Channel::Reliable);
    code = EventCode::RoomListUpdate;
    at = end;
  } while (at < entries.size());
}

void ServerCore::FlushLobbies() {
  for (auto& [appId, app] : apps_) {
    ValueArray entries = std::move(app.removed);
    app.removed.clear();
    for (auto& [name, room] : app.rooms) {
      if (!room->lobbyDirty) continue;
      room->lobbyDirty = false;
      // Invisible rooms reach the lobby once, so that lists drop them, and then no more.
      if (!room->isVisible && !room->listed) continue;
      entries.push_back(room->LobbyEntry(false));
      room->listed = room->isVisible;
    }
    if (!entries.empty() && !app.lobby.empty())
      SendRoomList(app.lobby, EventCode::RoomListUpdate, std::move(entries));
    if (!app.lobby.empty() && now_ - app.lastStats >= config_.statsInterval) {
      app.lastStats = now_;
      SendStats(app, app.lobby);
    }
  }
}

}  // namespace gb
