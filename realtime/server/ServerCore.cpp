/*
 * Serves clients over a Transport: it authenticates connections, keeps lobbies and rooms per
 * application, and relays events between the players of a room. Update drives everything:
 * transport events go into per-peer inboxes, Serve takes the peers in turn, OnReceived charges the
 * rate budgets and decodes, and Handle dispatches to an Op method that answers, relays or refuses.
 * An outgoing message is often encoded into the shared buffer scratch_, so building another
 * message through Send overwrites it. Closing a peer erases its record, so a Peer reference is
 * dead once Kick returns. Sends only note an overfull receiver in overfull_; closing waits until
 * no loop over a room's actors is running.
 */
#include "realtime/server/ServerCore.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/null_sink.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "realtime/codec/Codec.h"
#include "realtime/protocol/MessageWriter.h"
#include "realtime/server/LogText.h"

namespace gb {

namespace {

std::string Describe(PeerId id) { return "peer " + std::to_string(id); }

// Refusals of one peer that reach the log; the rest are only counted, so that a hostile peer
// cannot flood it.
constexpr std::uint32_t kLoggedWarnings = 5;
// Send failures logged per second.
constexpr std::uint32_t kLoggedSendFailuresPerSecond = 10;
// Oversized requests a peer may send before it is closed with MessageTooLarge.
constexpr std::uint32_t kOversizeAllowed = 1;
// Bytes of a join result kept for what is not the room's properties (actor entries, flags,
// names): a quarter of a message, at most 1 KiB.
std::size_t RoomPropertiesLimit(std::size_t maxMessageSize) {
  // With the default limit of 65536 bytes the reserve is 1024 and properties may take 64512. With
  // a limit of 2000 the reserve is 2000 / 4 = 500, which leaves 1500, so a small limit is not
  // eaten up by the reserve.
  return maxMessageSize - std::min<std::size_t>(1024, maxMessageSize / 4);
}
// Bytes of a room list message besides its entries.
constexpr std::size_t kRoomListOverhead = 16;

std::string Bytes(std::size_t n) { return std::to_string(n) + " bytes"; }

// The parameters of a request that the server passes on as they came or reads entry by entry;
// they are checked like the others but not built.
std::span<const ParamKey> KeptEncoded(std::span<const std::uint8_t> request) {
  // Byte 0 is the message kind and byte 1 the operation code, so two bytes decide the answer
  // before anything is decoded. A shorter message or another kind gives an empty list, and the
  // decoder then reports what is wrong with it.
  if (request.size() < 2 || request[0] != static_cast<std::uint8_t>(MessageKind::Request)) return {};
  // The lists are static because the returned span only points at them and must outlive the call.
  static constexpr ParamKey kData[] = {ParamKey::Data};
  static constexpr ParamKey kArguments[] = {ParamKey::Arguments};
  static constexpr ParamKey kTransforms[] = {ParamKey::Transforms};
  static constexpr ParamKey kProperties[] = {ParamKey::Properties};
  switch (static_cast<OpCode>(request[1])) {
    case OpCode::RaiseEvent:
    case OpCode::Instantiate: return kData;
    case OpCode::Rpc: return kArguments;
    case OpCode::Transform: return kTransforms;
    case OpCode::SetProperties: return kProperties;
    default: return {};
  }
}

// How many keys a SetProperties request names, read from the header of its Properties table
// without reading an entry; nullopt for other requests, a Properties of another type or a
// message that ends before it.
std::optional<std::uint32_t> PropertyWriteKeys(std::span<const std::uint8_t> request) {
  // Walks the raw parameters the way the decoder would: kind, operation, parameter count, then a
  // key followed by its typed value. It must stay in step with the wire format, since it runs
  // before Message::Decode has validated anything.
  Reader r(request);
  if (r.U8() != static_cast<std::uint8_t>(MessageKind::Request) ||
      r.U8() != static_cast<std::uint8_t>(OpCode::SetProperties))
    return std::nullopt;
  std::uint8_t count = r.U8();
  for (unsigned i = 0; i < count && !r.failed(); ++i) {
    std::uint8_t key = r.U8();
    if (r.failed()) break;
    if (key != static_cast<std::uint8_t>(ParamKey::Properties)) {
      // Skip passes over the type and value of a parameter that is not wanted, so Properties is
      // found wherever the sender placed it.
      r.Skip();
      continue;
    }
    // A Properties that is not a table yields no count here; the request then goes on to the
    // normal decoding and type check, which answer it.
    if (r.U8() != static_cast<std::uint8_t>(ValueType::Table)) return std::nullopt;
    std::uint32_t keys = r.VarUint();
    return r.failed() ? std::nullopt : std::optional(keys);
  }
  return std::nullopt;
}

}  // namespace

// The seed is read from config_ because the parameter has already been moved from. The same seed
// gives the same sequence of generated room names and user ids for the same order of requests.
ServerCore::ServerCore(Transport& transport, ServerConfig config,
                       std::shared_ptr<spdlog::logger> logger)
    : transport_(transport), config_(std::move(config)), log_(std::move(logger)),
      random_(config_.seed) {
  // A missing logger is replaced by one that discards its output, so every later use of log_ can
  // go without a null check.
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

std::size_t ServerCore::roomStateBytes() const {
  std::size_t n = 0;
  for (const auto& [id, app] : apps_)
    for (const auto& [name, room] : app.rooms) n += room->StateBytes();
  return n;
}

std::size_t ServerCore::playersInRooms() const {
  std::size_t n = 0;
  for (const auto& [id, peer] : peers_) n += peer.room.empty() ? 0 : 1;
  return n;
}

std::size_t ServerCore::backlogBytes(PeerId peer) const {
  auto it = peers_.find(peer);
  return it == peers_.end() ? 0 : it->second.inboxBytes;
}

// One step of the server. All limits and timers of this step use the one value of now, so time
// stands still while messages are handled. The order matters: messages are served before
// unauthenticated peers expire, so an Authenticate handled in this step still counts, and lobby
// updates come after serving, so several changes to a room reach the lobby as one entry.
void ServerCore::Update(double now) {
  now_ = now;
  events_.clear();
  transport_.Poll(events_);
  for (TransportEvent& e : events_) {
    switch (e.type) {
      case TransportEvent::Type::Connected: OnConnected(e.peer); break;
      case TransportEvent::Type::Disconnected:
      // A disconnect takes the same path as a message, so that it cannot overtake requests the
      // peer sent before it closed.
      case TransportEvent::Type::Received: Enqueue(e); break;
    }
  }
  Serve();
  ExpireUnauthenticated();
  FlushLobbies();
  // Lobby updates and leave notices of expired peers may have filled more queues since Serve last
  // checked, so the overfull peers are closed once more before the final flush.
  KickOverfull();
  transport_.Flush();
}

void ServerCore::Shutdown() {
  log_->info("Shutting down: closing {} connections", peers_.size());
  // The ids are copied first because Kick erases from peers_, which would invalidate an iterator
  // over it. Each id is then looked up again before use.
  std::vector<PeerId> ids;
  for (const auto& [id, peer] : peers_) ids.push_back(id);
  for (PeerId id : ids) {
    auto it = peers_.find(id);
    if (it != peers_.end()) Kick(it->second, DisconnectCause::DisconnectByServerLogic);
  }
  // Leave notices sent during the loop may have marked peers that are closed by now, so the marks
  // are dropped.
  overfull_.clear();
  transport_.Flush();
}

// Admits a connection with full operation and byte budgets, so it may use its one-second burst at
// once. A refused connection never gets a Peer record, and Enqueue ignores whatever the transport
// still reports for it. With the default limit of 4000, the 4001st simultaneous connection is
// refused.
void ServerCore::OnConnected(PeerId id) {
  if (peers_.size() >= config_.maxPeers) {
    ++stats_.refusedPeers;
    log_->warn("Refused {}: {} peers connected, the limit", Describe(id), peers_.size());
    transport_.Disconnect(id, static_cast<std::uint32_t>(DisconnectCause::MaxCcuReached));
    return;
  }
  Peer& p = peers_[id];
  p.id = id;
  p.connectedAt = now_;
  p.tokens = config_.maxOpsPerSecond;
  p.byteTokens = static_cast<double>(config_.maxBytesPerSecond);
  p.lastRefill = now_;
  // Entries are appended in order of connection time, which lets ExpireUnauthenticated stop at the
  // first one that is still young enough.
  unauthenticated_.emplace_back(now_, id);
  log_->debug("Connected {}", Describe(id));
}

// Removes all traces of a peer: its place in a room, in the lobby and in the online count, and
// last its record. It does nothing for an unknown id, so the transport's later report about a peer
// closed by Kick is harmless. Any Peer reference to this id is invalid afterwards.
void ServerCore::OnDisconnected(PeerId id) {
  auto it = peers_.find(id);
  if (it == peers_.end()) return;
  Peer& p = it->second;
  // The room is left while the record still exists, because LeaveRoom reads the peer's
  // application, room name and actor number.
  if (!p.room.empty()) LeaveRoom(p);
  if (p.authenticated) {
    AppOf(p).lobby.erase(id);
    --AppOf(p).online;
    log_->info("Disconnected {} (user {})", Describe(id), p.logName);
  }
  peers_.erase(it);
}

void ServerCore::Kick(Peer& peer, DisconnectCause cause) {
  // The id is copied because OnDisconnected erases the record that peer refers to. A caller must
  // not touch its Peer after this call.
  PeerId id = peer.id;
  transport_.Disconnect(id, static_cast<std::uint32_t>(cause));
  // The transport reports the disconnect later; leave the room now so nobody waits for it.
  OnDisconnected(id);
}

// Takes waiting connections from the front while they are old enough. Authentication does not
// remove an entry from the queue; entries of authenticated or closed peers are dropped here when
// their time comes. With a timeout of 10 s, a peer connected at 5.0 is looked at from 15.0 on.
void ServerCore::ExpireUnauthenticated() {
  while (!unauthenticated_.empty() &&
         now_ - unauthenticated_.front().first >= config_.authenticationTimeout) {
    auto [since, id] = unauthenticated_.front();
    unauthenticated_.pop_front();
    auto it = peers_.find(id);
    // The id may have been closed and given to a newer connection since.
    if (it == peers_.end() || it->second.authenticated || it->second.connectedAt != since) continue;
    ++stats_.authenticationTimeouts;
    log_->info("Closing {}: not authenticated within {} s", Describe(id), config_.authenticationTimeout);
    Kick(it->second, DisconnectCause::AuthenticationTimeout);
  }
}

// Closing a peer sends leave notices to its room, and those can push further peers over the limit.
// The set is therefore read from the beginning each round and not iterated, until no marked peer
// is left.
void ServerCore::KickOverfull() {
  while (!overfull_.empty()) {
    PeerId id = *overfull_.begin();
    overfull_.erase(overfull_.begin());
    auto it = peers_.find(id);
    if (it == peers_.end()) continue;
    ++stats_.sendQueueKicks;
    log_->warn("Closing {} (user {}): {} queued for it, more than the limit of {}", Describe(id),
               it->second.logName, Bytes(transport_.QueuedBytes(id)), Bytes(config_.maxSendQueueBytes));
    Kick(it->second, DisconnectCause::SendQueueFull);
  }
}

void ServerCore::Warn(Peer& peer, const std::string& text) {
  // The counter keeps rising past the limit, so the fifth warning is the last one logged and the
  // only one that carries the closing remark.
  if (++peer.warnings > kLoggedWarnings) return;
  log_->warn("{} (user {}): {}{}", Describe(peer.id), peer.logName, text,
             peer.warnings == kLoggedWarnings ? "; further refusals of this peer are not logged" : "");
}

// Charges one operation and the given bytes against two budgets that refill with time. False means
// the peer has been closed and its record is gone, so the caller must return at once.
bool ServerCore::Spend(Peer& p, std::size_t bytes) {
  double elapsed = now_ - p.lastRefill;
  p.lastRefill = now_;
  // Refill is proportional to the time passed and capped at one second's worth. At 400 operations
  // per second, a quarter of a second gives back 100, and a long pause gives no more than a full
  // 400.
  p.tokens = std::min(config_.maxOpsPerSecond, p.tokens + elapsed * config_.maxOpsPerSecond);
  double byteRate = static_cast<double>(config_.maxBytesPerSecond);
  p.byteTokens = std::min(byteRate, p.byteTokens + elapsed * byteRate);
  p.tokens -= 1;
  p.byteTokens -= static_cast<double>(bytes);
  // Reaching exactly zero is still allowed: from a full budget of 400, the 400th message of one
  // instant passes and the 401st leaves -1 and closes the peer.
  if (p.tokens >= 0 && p.byteTokens >= 0) return true;
  ++stats_.operationLimitKicks;
  if (p.tokens < 0)
    log_->warn("Closing {} (user {}): more than {} operations per second", Describe(p.id), p.logName,
               config_.maxOpsPerSecond);
  else
    log_->warn("Closing {} (user {}): more than {} per second", Describe(p.id), p.logName,
               Bytes(config_.maxBytesPerSecond));
  Kick(p, DisconnectCause::DisconnectByOperationLimit);
  return false;
}

// Queues a received message or a disconnect for Serve and bounds what may wait. Events for unknown
// peers are dropped. A disconnect is acted on at once if nothing waits; otherwise it goes in as a
// closing entry behind the waiting messages.
void ServerCore::Enqueue(TransportEvent& e) {
  auto it = peers_.find(e.peer);
  if (it == peers_.end()) return;
  Peer& p = it->second;
  bool closed = e.type == TransportEvent::Type::Disconnected;
  if (closed && p.inbox.empty()) return OnDisconnected(e.peer);
  if (!closed) {
    // Work may wait several Updates, so the backlog needs its own bound besides Spend, which only
    // sees a message when it is handled. With the defaults, at most 400 messages and 1048576 +
    // 65536 = 1114112 bytes may wait. The lower bound of 1 lets a message in even when the
    // configured rate is below one per second.
    std::size_t maxMessages = static_cast<std::size_t>(std::max(1.0, config_.maxOpsPerSecond));
    if (p.inboxBytes + e.bytes.size() > config_.maxBytesPerSecond + config_.maxMessageSize ||
        p.inbox.size() + 1 > maxMessages) {
      ++stats_.operationLimitKicks;
      log_->warn("Closing {} (user {}): {} requests of {} wait for it, more than one second of them",
                 Describe(p.id), p.logName, p.inbox.size() + 1, Bytes(p.inboxBytes + e.bytes.size()));
      return Kick(p, DisconnectCause::DisconnectByOperationLimit);
    }
  }
  // A peer enters ready_ when its inbox goes from empty to filled, and Serve puts it back while
  // messages remain. Queueing it on every message would give busy senders several turns per round.
  if (p.inbox.empty()) ready_.push_back(p.id);
  p.inboxBytes += e.bytes.size();
  p.inbox.push_back(Pending{std::move(e.bytes), e.channel, closed});
}

namespace {

// Bytes of credit a peer gains each turn. A message is handled once the credit covers its
// size, so small ones (pings, RPCs, transforms) go at once and a big one waits turns in which
// the others are served, and the answers to those leave before it is handled. The bytes sent
// for a message are charged afterwards, so a peer whose messages fan out to many receivers
// waits longer for its next.
constexpr std::int64_t kTurnBytes = 4096;

}  // namespace

// Shares the work of one Update between the peers in ready_. Each turn adds kTurnBytes of credit,
// and messages are handled while the credit covers their size. A message of 10000 bytes waits for
// the third turn, when the credit is 12288. Peers that still have messages go to the back of the
// queue, and the queue carries over to the next Update when the budget is spent.
void ServerCore::Serve() {
  std::uint64_t spent = 0;
  bool first = true;
  bool unflushed = false;  // answers handed to the transport since the last flush
  // The first flag lets one message through whatever its size or the budget, so even a
  // workPerUpdate of 0 cannot stop the server from making progress. If the only ready peer has a
  // big message, this loop simply runs until its credit is enough.
  while (!ready_.empty() && (first || spent < config_.workPerUpdate)) {
    PeerId id = ready_.front();
    ready_.pop_front();
    auto it = peers_.find(id);
    if (it == peers_.end()) continue;  // closed since it queued
    it->second.credit += kTurnBytes;
    while (it != peers_.end() && !it->second.inbox.empty() &&
           it->second.credit >= static_cast<std::int64_t>(it->second.inbox.front().bytes.size()) &&
           (first || spent < config_.workPerUpdate)) {
      first = false;
      Peer& p = it->second;
      // The message is moved out of the inbox before it is handled, because handling it may close
      // the peer and destroy the inbox with it.
      Pending m = std::move(p.inbox.front());
      p.inbox.pop_front();
      p.inboxBytes -= m.bytes.size();
      if (m.closed) {
        OnDisconnected(id);
        it = peers_.end();
        break;
      }
      // What the small messages before a big one answered leaves before the big one is handled.
      if (m.bytes.size() > static_cast<std::size_t>(kTurnBytes) && unflushed) {
        transport_.Flush();
        unflushed = false;
      }
      std::uint64_t sentBefore = sentBytes_;
      OnReceived(p, m.bytes, m.channel);
      // Now no loop over a room's actors is running, so it is the first point at which receivers
      // overfilled by this message can be closed.
      KickOverfull();
      // Work counts the request and every copy sent for it. A 100-byte event relayed as 120 bytes
      // to 20 players costs 100 + 2400 = 2500 bytes of credit.
      std::uint64_t work = m.bytes.size() + (sentBytes_ - sentBefore);
      spent += work;
      unflushed = unflushed || sentBytes_ != sentBefore;
      // The peer may have been closed while its message was handled. Its debt is capped at
      // one message, so a join that sends a whole creation cache does not stall the joiner.
      it = peers_.find(id);
      if (it != peers_.end())
        it->second.credit = std::max(it->second.credit - static_cast<std::int64_t>(work),
                                     -static_cast<std::int64_t>(config_.maxMessageSize));
    }
    if (it == peers_.end()) continue;
    if (it->second.inbox.empty())
      it->second.credit = 0;  // an idle peer saves no credit for later
    else
      ready_.push_back(id);
  }
}

// Takes one message from raw bytes to Handle. The checks run from cheap to expensive: rate, size,
// number of property keys, then decoding, so a refused message costs little. Several of them may
// close the peer, and each such path returns without using p again.
void ServerCore::OnReceived(Peer& p, std::span<const std::uint8_t> bytes, Channel channel) {
  PeerId id = p.id;
  ++stats_.messages;

  // Every message, good or bad, spends one operation and its bytes.
  if (!Spend(p, bytes.size())) return;
  if (bytes.size() > config_.maxMessageSize) {
    ++stats_.oversize;
    std::string why = "a request of " + Bytes(bytes.size()) + " is larger than the limit of " +
                      Bytes(config_.maxMessageSize);
    // The first oversized request is refused and answered, the second one closes the connection.
    // The count lasts as long as the connection and is not reset by good messages.
    if (++p.oversize > kOversizeAllowed) {
      ++stats_.oversizeKicks;
      log_->warn("Closing {} (user {}): {}, again", Describe(id), p.logName, why);
      return Kick(p, DisconnectCause::MessageTooLarge);
    }
    Warn(p, "refused " + why);
    // The sender learns which of its requests was refused.
    if (bytes.size() >= 2 && bytes[0] == static_cast<std::uint8_t>(MessageKind::Request))
      Respond(p, static_cast<OpCode>(bytes[1]), ReturnCode::LimitReached,
              "The request of " + Bytes(bytes.size()) + " is larger than the limit of " +
                  Bytes(config_.maxMessageSize));
    return;
  }
  if (RefusedForItsKeyCount(p, bytes)) return;
  Message m;
  std::string error;
  // A message that does not decode, or is not a request, gets no response; it is only counted and
  // logged.
  if (!Message::Decode(bytes, m, error, KeptEncoded(bytes)) || m.kind != MessageKind::Request) {
    ++stats_.malformed;
    return Warn(p, "refused a message of " + Bytes(bytes.size()) + ": " +
                       (error.empty() ? "not a request" : "malformed: " + error));
  }
  Handle(p, m, channel);
}

// Refuses a property write by the key count in its header, before any entry is decoded. True means
// the request has been answered and must not go further.
bool ServerCore::RefusedForItsKeyCount(Peer& peer, std::span<const std::uint8_t> bytes) {
  constexpr OpCode op = OpCode::SetProperties;
  std::optional<std::uint32_t> keys = PropertyWriteKeys(bytes);
  // Room and player properties hold as many keys.
  if (!keys || *keys <= config_.maxPropertyKeys) return false;
  // RoomFor answers a peer that is not authenticated or not in a room, so an oversized write in
  // the wrong state gets the same refusal as a small one would get from Handle.
  if (!RoomFor(peer, op)) return true;
  Respond(peer, op, ReturnCode::LimitReached,
          "A write of " + std::to_string(*keys) + " properties names more than the " +
              std::to_string(config_.maxPropertyKeys) + " keys a room or a player holds");
  return true;
}

// Returns whether the peer may go on; when it returns false the refusal has already been sent, so
// callers just return. RoomFor works the same way with a null pointer.
bool ServerCore::Authenticated(Peer& peer, OpCode op) {
  if (peer.authenticated) return true;
  Respond(peer, op, ReturnCode::NotAllowedInCurrentState,
          std::string(OpCodeName(op)) + " needs an authenticated connection");
  return false;
}

ServerRoom* ServerCore::RoomFor(Peer& peer, OpCode op) {
  if (!Authenticated(peer, op)) return nullptr;
  ServerRoom* room = RoomOf(peer);
  if (!room)
    Respond(peer, op, ReturnCode::NotAllowedInCurrentState,
            std::string(OpCodeName(op)) + " needs to be in a room");
  return room;
}

// Answers a request and, for refusals, leaves a debug line with the text escaped and shortened.
// The response goes through Send and so overwrites scratch_: an encoded event that is still needed
// must be copied first.
void ServerCore::Respond(Peer& peer, OpCode op, ReturnCode rc, const std::string& text) {
  if (rc != ReturnCode::Ok)
    log_->debug("{} of {} refused: {} ({})", OpCodeName(op), Describe(peer.id), LogText(text, 160),
                ReturnCodeName(rc));
  Send(peer.id, Message::Response(op, rc, text));
}

void ServerCore::Send(PeerId peer, const Message& m, Channel channel) {
  scratch_.clear();
  m.EncodeTo(scratch_);
  SendBytes(peer, scratch_, channel);
}

// Every outgoing message ends up here. It leaves scratch_ alone, so one encoded event can be sent
// to many receivers in a row. Only accepted bytes count in sentBytes_, from which Serve works out
// the cost of a request.
void ServerCore::SendBytes(PeerId peer, std::span<const std::uint8_t> bytes, Channel channel) {
  if (bytes.size() > config_.maxMessageSize)
    return SendFailed(peer, "a message of " + Bytes(bytes.size()) + " passes the limit of " +
                                Bytes(config_.maxMessageSize));
  if (!transport_.Send(peer, bytes, channel))
    return SendFailed(peer, "the transport refused a message of " + Bytes(bytes.size()));
  sentBytes_ += bytes.size();
  // The peer is only marked here. Closing it at once would change room.actors while a caller is
  // looping over it, and could erase the peer whose request is being handled.
  if (transport_.QueuedBytes(peer) > config_.maxSendQueueBytes) overfull_.insert(peer);
}

void ServerCore::SendFailed(PeerId peer, const std::string& why) {
  ++stats_.sendFailures;
  double second = std::floor(now_);
  // The log quota belongs to the whole second, not to a peer: times 12.1 and 12.9 both fall into
  // second 12 and share its ten lines, and 13.0 starts anew.
  if (second != sendFailureSecond_) {
    sendFailureSecond_ = second;
    sendFailuresLogged_ = 0;
  }
  if (++sendFailuresLogged_ <= kLoggedSendFailuresPerSecond)
    log_->error("Send to {} failed: {}{}", Describe(peer), why,
                sendFailuresLogged_ == kLoggedSendFailuresPerSecond
                    ? "; further failures this second are only counted"
                    : "");
}

bool ServerCore::AppAllowed(const std::string& appId) const {
  return std::find(config_.appIds.begin(), config_.appIds.end(), appId) != config_.appIds.end();
}

// Finds the room by the name stored in the peer. The map of rooms keeps ownership, and the pointer
// is good only until the room closes, which LeaveRoom does when the last actor goes.
ServerRoom* ServerCore::RoomOf(const Peer& peer) {
  if (peer.room.empty()) return nullptr;
  App& app = AppOf(peer);
  auto it = app.rooms.find(peer.room);
  return it == app.rooms.end() ? nullptr : it->second.get();
}

// Dispatches a decoded request in three groups: those allowed before authentication, those that
// need only authentication, and those that need a room. Each group checks its state first and its
// parameters second, so a request in the wrong state is told about the state. The Op methods rely
// on this: a required parameter is present and has its declared type when they run.
void ServerCore::Handle(Peer& peer, const Message& m, Channel channel) {
  OpCode op = m.op();
  if (!IsKnownOpCode(m.code))
    return Respond(peer, op, ReturnCode::InvalidOperation,
                   "Unknown operation " + std::to_string(m.code));
  // Parameters are checked against the protocol's table once the connection's state allows
  // the operation, before anything else happens.
  auto invalid = [&] {
    std::string error;
    // The entries kept encoded are checked along with the decoded ones, so their declared type
    // holds as well, even though their values have not been built.
    if (!CheckRequestParams(op, m.params.entries(), error, m.params.encoded())) {
      Respond(peer, op, ReturnCode::InvalidParameters, error);
      return true;
    }
    auto tooLong = [&](ParamKey key, std::size_t max, const char* what) {
      const std::string* s = m.params.GetPtr<std::string>(key);
      if (!s || s->size() <= max) return false;
      Respond(peer, op, ReturnCode::InvalidParameters,
              std::string(what) + " of " + Bytes(s->size()) + " is longer than the limit of " +
                  Bytes(max));
      return true;
    };
    return tooLong(ParamKey::UserId, config_.maxUserIdLength, "A user id") ||
           tooLong(ParamKey::Nickname, config_.maxNicknameLength, "A nickname") ||
           tooLong(ParamKey::RoomName, config_.maxRoomNameLength, "A room name");
  };
  bool beforeAuthentication = op == OpCode::GetRegions || op == OpCode::Ping || op == OpCode::Authenticate;
  if (beforeAuthentication && invalid()) return;
  switch (op) {
    case OpCode::GetRegions: return OpGetRegions(peer, m);
    case OpCode::Ping: {
      Message r = Message::Response(OpCode::Ping);
      // The timestamp is echoed unchanged, which lets the client measure the round trip on its own
      // clock without the server keeping anything.
      if (const Value* t = m.params.Find(ParamKey::Timestamp)) r.With(ParamKey::Timestamp, *t);
      return Send(peer.id, r);
    }
    case OpCode::Authenticate: return OpAuthenticate(peer, m);
    default: break;
  }
  if (!Authenticated(peer, op)) return;
  bool outsideRooms = op == OpCode::JoinLobby || op == OpCode::LeaveLobby || op == OpCode::CreateRoom ||
                      op == OpCode::JoinRoom || op == OpCode::JoinRandomRoom;
  if (outsideRooms && invalid()) return;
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
  ServerRoom* room = RoomFor(peer, op);
  // The room comes first, so that a peer outside any room hears that and not a complaint about its
  // parameters.
  if (!room || invalid()) return;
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
    default: break;
  }
}

// Works without authentication, but still demands a known application id and closes the connection
// otherwise.
void ServerCore::OpGetRegions(Peer& peer, const Message& m) {
  std::string appId = m.params.Get<std::string>(ParamKey::AppId);
  if (!AppAllowed(appId)) {
    log_->warn("Refused region list to {}: unknown application id \"{}\"", Describe(peer.id),
               LogText(appId));
    Respond(peer, OpCode::GetRegions, ReturnCode::InvalidAuthentication,
            "Unknown application id \"" + LogText(appId) + "\"");
    return Kick(peer, DisconnectCause::InvalidAuthentication);
  }
  // The two arrays are parallel: the code at one index belongs to the address at the same index,
  // so both must be filled in the same order.
  ValueArray codes, addresses;
  for (const RegionEntry& r : config_.regions) {
    codes.emplace_back(r.code);
    addresses.emplace_back(r.address);
  }
  Send(peer.id, Message::Response(OpCode::GetRegions)
                    .With(ParamKey::RegionCodes, std::move(codes))
                    .With(ParamKey::RegionAddresses, std::move(addresses)));
}

// Binds the connection to one application and one user id. This happens once per connection; a
// second attempt is refused and leaves the first in place.
void ServerCore::OpAuthenticate(Peer& peer, const Message& m) {
  if (peer.authenticated)
    return Respond(peer, OpCode::Authenticate, ReturnCode::NotAllowedInCurrentState,
                   "Already authenticated");
  std::string appId = m.params.Get<std::string>(ParamKey::AppId);
  if (!AppAllowed(appId)) {
    log_->warn("Refused {}: unknown application id \"{}\"", Describe(peer.id), LogText(appId));
    Respond(peer, OpCode::Authenticate, ReturnCode::InvalidAuthentication,
            "Unknown application id \"" + LogText(appId) + "\"");
    // The response is handed to the transport before the close, because after Kick there is no
    // peer left to answer.
    return Kick(peer, DisconnectCause::InvalidAuthentication);
  }
  peer.authenticated = true;
  peer.appId = appId;
  // The application id is stored before this line because AppOf is given only the peer. The count
  // raised here is lowered in OnDisconnected, which does so for authenticated peers only; the two
  // must stay paired.
  ++AppOf(peer).online;
  peer.userId = m.params.Get<std::string>(ParamKey::UserId);
  if (peer.userId.empty() && config_.assignUserIds) {
    static constexpr char kHex[] = "0123456789abcdef";
    // Thirty-two hexadecimal digits, each from one call of the seeded generator.
    for (int i = 0; i < 32; ++i) peer.userId += kHex[random_() % 16];
  }
  // The user id comes from the peer, so it is escaped once here and the log lines use logName from
  // then on. Before authentication logName is still unset.
  peer.logName = LogText(peer.userId);
  peer.nickname = m.params.Get<std::string>(ParamKey::Nickname);
  log_->info("Connected {}: user {} of application {}", Describe(peer.id), peer.logName, appId);
  // The response carries the user id back because the client may not have sent one and has to
  // learn the id it was given.
  Send(peer.id, Message::Response(OpCode::Authenticate).With(ParamKey::UserId, peer.userId));
}

// Enters the peer in the lobby and brings it up to date with a full list and the current counts.
// Later changes reach it through FlushLobbies.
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
  std::vector<std::span<const std::uint8_t>> list;
  for (const auto& [name, room] : app.rooms)
    if (room->isVisible) {
      list.push_back(room->EncodedLobbyEntry());
      // Marks that lobby members know the room. When it closes or turns invisible later, this flag
      // decides whether they are sent an entry that takes it off their lists.
      room->listed = true;
    }
  SendRoomList({peer.id}, EventCode::RoomList, list);
  SendStats(app, {peer.id});
}

std::string ServerCore::NewRoomName(const App& app) {
  static constexpr char kChars[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  // Draws names until one is free. The alphabet has 32 characters, leaving out I, O, 0 and 1, so
  // eight of them give 2^40 names and a second round is rare. The subtraction of 1 keeps the
  // string's terminating zero out of the draw.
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
  // The value can be dereferenced because the parameter table declares LobbyKeys an object array
  // and that was checked before the operation started.
  for (const Value& k : *v->Get<ValueArray>()) {
    const std::string* s = k.Get<std::string>();
    if (!s) return false;
    keys.push_back(*s);
  }
  return true;
}

// The type a reserved property key takes from clients, or nullopt for any other key. "RP"
// takes the new password; the server publishes a bool in its place.
std::optional<ValueType> WrittenType(std::string_view key, bool onRoom) {
  // The password key must be tested before the table is searched, since the table lists it with
  // the bool that is published and not with the string that is written.
  if (onRoom && key == PropertyKeys::Password) return ValueType::String;
  for (const ReservedPropertyKey& k : ReservedPropertyKeys())
    if (k.onRoom == onRoom && key == k.key) return k.type;
  return std::nullopt;
}

// The first reserved key whose value is not of the type the key takes, or nullptr; typeOf
// gives the type of the value written under a key, nullopt when there is none.
template <typename TypeOf>
const char* MistypedReserved(TypeOf&& typeOf, bool onRoom) {
  for (const ReservedPropertyKey& k : ReservedPropertyKeys()) {
    if (k.onRoom != onRoom) continue;
    std::optional<ValueType> type = typeOf(k.key);
    if (!type) continue;
    // A null removes a key, except for the password, which only a string changes.
    bool passwordKey = onRoom && std::string_view(k.key) == PropertyKeys::Password;
    // Null and other types follow separate rules. A null under "_sc" passes as a removal and a
    // null under "RP" is mistyped; a bool under "RP" is mistyped too, since a string is due there.
    // WrittenType has a value here because k itself comes from the table with the same onRoom.
    if (*type == ValueType::Null ? passwordKey : *type != *WrittenType(k.key, onRoom)) return k.key;
  }
  return nullptr;
}

const char* MistypedReserved(const Table& props, bool onRoom) {
  return MistypedReserved(
      [&](std::string_view key) -> std::optional<ValueType> {
        const Value* v = props.Find(key);
        return v ? std::optional(v->type()) : std::nullopt;
      },
      onRoom);
}

// The entries of a write under reserved keys, found in one pass over a write of any length.
class ReservedEntries {
 public:
  // Keeps pointers into props and copies nothing, so the vector must outlive this object and must
  // not grow or shrink meanwhile.
  explicit ReservedEntries(const std::vector<WireEntry>& props) : found_(Keys().size()) {
    const std::vector<std::string_view>& keys = Keys();
    for (const WireEntry& e : props)
      for (std::size_t i = 0; i < keys.size(); ++i)
        if (e.key == keys[i]) found_[i] = &e;
  }
  // The entry under a reserved key, or nullptr.
  const WireEntry* Find(std::string_view key) const {
    const std::vector<std::string_view>& keys = Keys();
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (key == keys[i]) return found_[i];
    return nullptr;
  }
  const char* Mistyped(bool onRoom) const {
    return MistypedReserved(
        [&](std::string_view key) -> std::optional<ValueType> {
          const WireEntry* e = Find(key);
          return e ? std::optional(e->type()) : std::nullopt;
        },
        onRoom);
  }

 private:
  // The reserved keys in the order of ReservedPropertyKeys().
  static const std::vector<std::string_view>& Keys() {
    // Built once on first use and shared by all writes. The constructor and Find both index found_
    // by position in this list, so its order must not change.
    static const std::vector<std::string_view> keys = [] {
      std::vector<std::string_view> v;
      for (const ReservedPropertyKey& k : ReservedPropertyKeys()) v.emplace_back(k.key);
      return v;
    }();
    return keys;
  }
  std::vector<const WireEntry*> found_;  // by position in Keys()
};

}  // namespace

bool ServerCore::RefusedToEnter(Peer& peer, OpCode op) {
  if (!peer.room.empty()) {
    Respond(peer, op, ReturnCode::NotAllowedInCurrentState, "Already in a room");
    return true;
  }
  return false;
}

// Builds the room on the side and checks it fully before EnterRoom puts it into the application.
// Any refusal on the way just drops the unique_ptr, so no half-made room can be seen or needs
// cleaning up.
void ServerCore::OpCreateRoom(Peer& peer, const Message& m) {
  constexpr OpCode op = OpCode::CreateRoom;
  if (RefusedToEnter(peer, op)) return;
  App& app = AppOf(peer);
  auto room = std::make_unique<ServerRoom>();
  room->name = m.params.Get<std::string>(ParamKey::RoomName);
  if (room->name.empty()) room->name = NewRoomName(app);
  if (app.rooms.count(room->name))
    return Respond(peer, op, ReturnCode::RoomNameTaken,
                   "A room named \"" + room->name + "\" exists already");
  room->maxPlayers = m.params.Get<std::int32_t>(ParamKey::MaxPlayers, 0);
  // A limit of 0 is accepted and is also the default when the client sends none; 10000 is the
  // highest value taken.
  if (room->maxPlayers < 0 || room->maxPlayers > 10000)
    return Respond(peer, op, ReturnCode::InvalidParameters,
                   "Player limit " + std::to_string(room->maxPlayers) + " is out of range");
  room->isOpen = m.params.Get<bool>(ParamKey::IsOpen, true);
  room->isVisible = m.params.Get<bool>(ParamKey::IsVisible, true);
  room->publishUserId = m.params.Get<bool>(ParamKey::PublishUserId, false);
  std::vector<std::string> lobbyKeys;
  if (!ReadKeys(m.params.Find(ParamKey::LobbyKeys), lobbyKeys))
    return Respond(peer, op, ReturnCode::InvalidParameters, "Lobby keys must be strings");
  if (lobbyKeys.size() > config_.maxPropertyKeys)
    return Respond(peer, op, ReturnCode::LimitReached,
                   "A room lists at most " + std::to_string(config_.maxPropertyKeys) + " lobby keys");
  room->SetLobbyKeys(std::move(lobbyKeys));
  const Table* props = m.params.GetPtr<Table>(ParamKey::RoomProperties);
  if (props && props->size() > config_.maxPropertyKeys)
    return Respond(peer, op, ReturnCode::LimitReached,
                   "A room holds at most " + std::to_string(config_.maxPropertyKeys) + " properties");
  if (props)
    if (const char* key = MistypedReserved(*props, true))
      return Respond(peer, op, ReturnCode::InvalidParameters,
                     std::string("Room property \"") + key + "\" has the wrong type");
  room->password = m.params.Get<std::string>(ParamKey::Password);
  if (props) {
    for (const TableEntry& e : *props) {
      // A null means removal in a property write, and a new room has nothing to remove, so it is
      // refused here. A null password was already turned away by the type check above.
      if (e.value.isNull())
        return Respond(peer, op, ReturnCode::InvalidParameters,
                       "Room property \"" + LogText(e.key) + "\" is null");
      // The string under the password key goes into room->password and takes precedence over the
      // Password parameter. It must not reach SetProperty, because the room's properties are sent
      // to clients.
      if (e.key == PropertyKeys::Password)
        room->password = *e.value.Get<std::string>();
      else
        room->SetProperty(e.key, e.value);
    }
  }
  // Publishes only whether there is a password. A client that sends an empty Password gets the key
  // with the value false; one that sends neither the parameter nor the property gets no key at
  // all.
  if (m.params.Has(ParamKey::Password) || !room->password.empty())
    room->SetProperty(PropertyKeys::Password, Value(!room->password.empty()));
  // Checked against the encoded size because each later joiner receives all room properties in a
  // single message; larger ones would make the room impossible to join.
  if (room->propertyWireBytes() > RoomPropertiesLimit(config_.maxMessageSize))
    return Respond(peer, op, ReturnCode::LimitReached,
                   "Room properties of " + Bytes(room->propertyWireBytes()) +
                       " would not fit in a join result");
  if (room->StateBytes() > config_.maxRoomBytes)
    return Respond(peer, op, ReturnCode::LimitReached,
                   "Room properties take " + Bytes(room->StateBytes()) + ", more than the limit of " +
                       Bytes(config_.maxRoomBytes));
  room->sequence = nextRoomSequence_++;
  // The reference is taken before the pointer is moved, since the arguments of the call may be
  // evaluated in any order. The room itself stays where it is on the heap, so the reference holds
  // after the move.
  ServerRoom& r = *room;
  EnterRoom(peer, r, op, m, std::move(room));
}

// Joins a room by its exact name within the peer's own application. The checks run in a fixed
// order, so a full room answers RoomFull even to a wrong password.
void ServerCore::OpJoinRoom(Peer& peer, const Message& m) {
  constexpr OpCode op = OpCode::JoinRoom;
  if (RefusedToEnter(peer, op)) return;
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
  if (RefusedToEnter(peer, op)) return;
  App& app = AppOf(peer);
  static const Table kNone;
  const Table* expected = m.params.GetPtr<Table>(ParamKey::ExpectedProperties);
  if (!expected) expected = &kNone;
  // Zero stands for any limit. Another value must equal the room's limit exactly: asking for 4
  // does not match a room for 8.
  std::int32_t maxPlayers = m.params.Get<std::int32_t>(ParamKey::MaxPlayers, 0);
  ServerRoom* best = nullptr;
  // No room holds more keys than the limit, so a longer expectation matches none.
  if (expected->size() <= config_.maxPropertyKeys)
    for (auto& [name, room] : app.rooms) {
      // Rooms with a password are never joined at random: the password would be bypassed.
      if (!room->isOpen || !room->isVisible || room->IsFull() || !room->password.empty()) continue;
      if (maxPlayers != 0 && room->maxPlayers != maxPlayers) continue;
      if (!room->MatchesExpected(*expected)) continue;
      // The lowest sequence number wins, so the oldest matching room fills up first, whatever the
      // order of the map.
      if (!best || room->sequence < best->sequence) best = room.get();
    }
  if (!best) return Respond(peer, op, ReturnCode::NoMatchFound, "No open room matches");
  EnterRoom(peer, *best, op, m);
}

// Puts a peer into an existing room, or into newRoom, which the application takes over only on
// success. The first half checks the limits and builds the join result without changing the room's
// membership; the second half commits and sends. False means a refusal has been sent and the peer
// is still where it was.
bool ServerCore::EnterRoom(Peer& peer, ServerRoom& room, OpCode op, const Message& m,
                           std::unique_ptr<ServerRoom> newRoom) {
  RoomActor actor;
  // The number is only borrowed here. It is used up by the increment further down, so a refused
  // join leaves no gap.
  actor.actorNr = room.nextActorNr;
  actor.peer = peer.id;
  actor.userId = peer.userId;
  const std::string* nick = m.params.GetPtr<std::string>(ParamKey::Nickname);
  // A nickname sent with the request replaces the one from authentication, and it is stored in the
  // peer again once the join succeeds.
  actor.nickname = nick ? *nick : peer.nickname;
  if (const Table* props = m.params.GetPtr<Table>(ParamKey::PlayerProperties)) {
    if (props->size() > config_.maxPropertyKeys) {
      Respond(peer, op, ReturnCode::LimitReached,
              "A player holds at most " + std::to_string(config_.maxPropertyKeys) + " properties");
      return false;
    }
    if (const char* key = MistypedReserved(*props, false)) {
      Respond(peer, op, ReturnCode::InvalidParameters,
              std::string("Player property \"") + key + "\" has the wrong type");
      return false;
    }
    for (const TableEntry& e : *props)
      if (!e.value.isNull()) {
        // propertyBytes is a running sum that has to match the table at every moment, because
        // StateBytes is compared with the limits. Nulls are left out, as a new player has no
        // property to remove.
        actor.propertyBytes += PropertyCost(e.key, e.value);
        actor.properties.AppendUnchecked(e.key, e.value);
      }
  }
  if (actor.StateBytes() > config_.maxPeerBytes) {
    Respond(peer, op, ReturnCode::LimitReached,
            "Player properties and names take " + Bytes(actor.StateBytes()) +
                ", more than the limit of " + Bytes(config_.maxPeerBytes));
    return false;
  }
  if (room.StateBytes() + actor.StateBytes() > config_.maxRoomBytes) {
    Respond(peer, op, ReturnCode::LimitReached,
            "Room \"" + room.name + "\" cannot hold another " + Bytes(actor.StateBytes()) +
                " within its limit of " + Bytes(config_.maxRoomBytes));
    return false;
  }

  // The join result is built before anything changes: one that would not fit is refused.
  std::vector<std::uint8_t> result;
  {
    MessageWriter w(result, MessageKind::Response, static_cast<std::uint8_t>(op));
    w.Param(ParamKey::RoomName, Value(room.name));
    w.Param(ParamKey::ActorNr, Value(actor.actorNr));
    // A room without actors has master client 0. The result then names the newcomer, who is given
    // the role further down when the join is committed.
    w.Param(ParamKey::MasterClient, Value(room.masterClient ? room.masterClient : actor.actorNr));
    w.EncodedParam(ParamKey::RoomProperties, room.EncodedProperties(stats_.roomStateEncodes));
    // The announced count has to equal the number of Element calls that follow: one for each
    // present actor plus one for the joiner, who is not in room.actors yet.
    w.BeginArrayParam(ParamKey::ActorList, room.actors.size() + 1);
    for (RoomActor& a : room.actors) w.Element(room.EncodedActorEntry(a));
    std::vector<std::uint8_t> own;
    Codec::EncodeTo(room.ActorEntry(actor, true), own);
    w.Element(own);
    w.Param(ParamKey::MaxPlayers, Value(room.maxPlayers));
    w.Param(ParamKey::IsOpen, Value(room.isOpen));
    w.Param(ParamKey::IsVisible, Value(room.isVisible));
    w.Param(ParamKey::PublishUserId, Value(room.publishUserId));
    ValueArray keys;
    for (const std::string& k : room.lobbyKeys()) keys.emplace_back(k);
    w.Param(ParamKey::LobbyKeys, Value(std::move(keys)));
  }
  if (result.size() > config_.maxMessageSize) {
    Respond(peer, op, ReturnCode::LimitReached,
            "The state of room \"" + room.name + "\" with you in it takes " + Bytes(result.size()) +
                ", more than a message holds (" + Bytes(config_.maxMessageSize) + ")");
    return false;
  }

  App& app = AppOf(peer);
  if (newRoom) {
    log_->info("Room \"{}\" created by user {} (limit {}, {})", LogText(room.name), peer.logName,
               room.maxPlayers, room.password.empty() ? "no password" : "with password");
    // From here on nothing is refused any more; the changes below belong together and must all
    // take place.
    app.rooms.emplace(room.name, std::move(newRoom));
  }
  if (peer.inLobby) {
    peer.inLobby = false;
    app.lobby.erase(peer.id);
  }
  ++room.nextActorNr;
  peer.nickname = actor.nickname;
  room.actors.push_back(std::move(actor));
  // The reference is taken after push_back, which may have moved the whole vector.
  RoomActor& joined = room.actors.back();
  if (room.masterClient == 0) room.masterClient = joined.actorNr;
  peer.room = room.name;
  ++app.inRooms;
  peer.actorNr = joined.actorNr;
  room.MarkLobbyChanged();

  // The join result leaves first, so the joiner knows its room and actor number before the cached
  // objects arrive further down on the same reliable channel.
  SendBytes(peer.id, result, Channel::Reliable);
  if (room.actors.size() > 1) {
    scratch_.clear();
    MessageWriter w(scratch_, MessageKind::Event, static_cast<std::uint8_t>(EventCode::Join));
    w.BeginArrayParam(ParamKey::ActorList, 1);
    w.Element(room.EncodedActorEntry(joined));
    for (const RoomActor& a : room.actors)
      if (a.peer != peer.id) SendBytes(a.peer, scratch_, Channel::Reliable);
  }
  // Replays the stored creation events as they were first sent, so a late joiner builds the same
  // objects as the players who were there.
  room.ForEachObject([&](const CachedObject& o) { SendBytes(peer.id, o.event, Channel::Reliable); });
  log_->info("User {} joined room \"{}\" as actor {} ({} players)", peer.logName, LogText(room.name),
             joined.actorNr, room.actors.size());
  return true;
}

// Takes the peer out of its room, tells the others and closes the room if it is now empty. It
// serves both the LeaveRoom request and a lost connection, and sends the leaver nothing. The actor
// number is saved before the peer's fields are reset, as the rest of the work needs it.
void ServerCore::LeaveRoom(Peer& peer) {
  App& app = AppOf(peer);
  auto it = app.rooms.find(peer.room);
  std::int32_t actorNr = peer.actorNr;
  if (!peer.room.empty()) --app.inRooms;
  peer.room.clear();
  peer.actorNr = 0;
  if (it == app.rooms.end()) return;
  ServerRoom& room = *it->second;
  // The leaver's objects go; room objects (owner 0) stay.
  std::vector<std::int32_t> gone = room.RemoveObjectsOf(actorNr);
  room.actors.erase(std::remove_if(room.actors.begin(), room.actors.end(),
                                   [&](const RoomActor& a) { return a.actorNr == actorNr; }),
                    room.actors.end());
  log_->info("User {} left room \"{}\" ({} players left)", peer.logName, LogText(room.name),
             room.actors.size());
  if (room.actors.empty()) {
    // Only a room the lobby has heard of needs a farewell. The entry is encoded now, because the
    // room is destroyed a few lines down and the entry is not sent before the next FlushLobbies.
    if (room.listed) {
      std::vector<std::uint8_t> entry;
      Codec::EncodeTo(room.LobbyEntry(true), entry);
      app.removed.push_back(std::move(entry));
    }
    log_->info("Room \"{}\" closed: no players left", LogText(room.name));
    app.rooms.erase(it);
    return;
  }
  room.MarkLobbyChanged();
  // The others are told about the objects before the player, so no object is left behind with an
  // owner they no longer know. Sender 0 marks the removal as the server's doing.
  for (std::int32_t viewId : gone)
    SendToRoom(room, Message::Event(EventCode::Destroy)
                         .With(ParamKey::ViewId, viewId)
                         .With(ParamKey::Sender, std::int32_t{0}));
  SendToRoom(room, Message::Event(EventCode::Leave).With(ParamKey::ActorNr, actorNr));
  if (room.masterClient == actorNr) {
    // New actors are appended and removal keeps the order, so the front is the player who has been
    // in the room longest. The room is not empty at this point.
    room.masterClient = room.actors.front().actorNr;
    SendToRoom(room, Message::Event(EventCode::MasterClientSwitched)
                         .With(ParamKey::MasterClient, room.masterClient));
  }
}

namespace {

// The changes `from` makes to `into`: keys whose value differs, null for a removed key.
// Nulls for absent keys change nothing and are left out; only the other values are built.
Table Changes(const Table& into, const std::vector<WireEntry>& from, std::string_view skip = {}) {
  // Example: if the table holds a = 1 and b = 2, a write of a = 1, b = null, c = null, d = 4 gives
  // b = null and d = 4. The first value is unchanged and there is no c to remove.
  Table diff;
  for (const WireEntry& e : from) {
    if (!skip.empty() && e.key == skip) continue;
    const Value* old = into.Find(e.key);
    if (e.isNull()) {
      if (old) diff.AppendUnchecked(std::string(e.key), Value());
      continue;
    }
    Value v = e.Decode();
    if (!old || !(*old == v)) diff.AppendUnchecked(std::string(e.key), std::move(v));
  }
  return diff;
}

// What the values written (not removed) take at least, whatever they replace: they all end up
// in the table.
struct WrittenSize {
  std::size_t wireBytes = 0;
  std::size_t memory = 0;
};

// Reads sizes from the encoded entries without building a value. The result is a lower bound for
// the finished table, which allows an oversized write to be refused early; a write that passes
// still needs the exact check with CostOf.
WrittenSize WrittenSizeOf(const std::vector<WireEntry>& entries, std::string_view skip = {}) {
  WrittenSize w;
  for (const WireEntry& e : entries) {
    if (e.isNull() || (!skip.empty() && e.key == skip)) continue;
    w.wireBytes += e.WireSize();
    w.memory += e.MinMemoryCost();
  }
  return w;
}

// What applying diff to into does to its key count, memory and encoded size.
struct ChangeCost {
  std::size_t keys = 0;
  std::ptrdiff_t bytes = 0;
  std::ptrdiff_t wireBytes = 0;
};

// Takes the old entry out and puts the new one in, for each key of the diff. With 3 keys present,
// replacing one, removing one and adding one gives 3 again. The byte counts are signed because a
// change may shrink the table.
ChangeCost CostOf(const Table& into, const Table& diff) {
  ChangeCost c;
  c.keys = into.size();
  for (const TableEntry& e : diff) {
    if (const Value* old = into.Find(e.key)) {
      --c.keys;
      c.bytes -= static_cast<std::ptrdiff_t>(PropertyCost(e.key, *old));
      c.wireBytes -= static_cast<std::ptrdiff_t>(PropertyWireSize(e.key, *old));
    }
    if (!e.value.isNull()) {
      ++c.keys;
      c.bytes += static_cast<std::ptrdiff_t>(PropertyCost(e.key, e.value));
      c.wireBytes += static_cast<std::ptrdiff_t>(PropertyWireSize(e.key, e.value));
    }
  }
  return c;
}

std::size_t Plus(std::size_t base, std::ptrdiff_t delta) {
  // Adds in signed arithmetic, so a negative delta works: 100 and -30 give 70. The delta is
  // measured against the same base, so the result does not go below zero.
  return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(base) + delta);
}

}  // namespace

// Changes the room when TargetActor is 0 or absent, and one player otherwise. Both branches follow
// the same steps: permissions, early size bound, diff, exact limits, encoding of the event, and
// only then the change itself. Every player in the room, the sender included, then receives what
// really changed.
void ServerCore::OpSetProperties(Peer& peer, ServerRoom& room, const Message& m) {
  constexpr OpCode op = OpCode::SetProperties;
  std::int32_t target = m.params.Get<std::int32_t>(ParamKey::TargetActor, 0);
  // Read entry by entry: a value is built only once it is known to change something and to
  // fit the limits.
  const EncodedValue* encodedProps = m.params.FindEncoded(ParamKey::Properties);
  std::vector<WireEntry> entries;
  // The request keeps Properties encoded, as listed in KeptEncoded. Without the parameter the
  // vector stays empty and the reserved entries below are simply not found.
  if (encodedProps) entries = WireEntries(*encodedProps);
  const std::vector<WireEntry>* props = encodedProps ? &entries : nullptr;
  ReservedEntries reserved(entries);
  bool isMaster = room.masterClient == peer.actorNr;
  Message event = Message::Event(EventCode::PropertiesChanged);
  event.With(ParamKey::TargetActor, target).With(ParamKey::Sender, peer.actorNr);
  bool onRoom = target == 0;
  if (props)
    if (const char* key = reserved.Mistyped(onRoom))
      return Respond(peer, op, ReturnCode::InvalidParameters,
                     std::string("Property \"") + key + "\" has the wrong type");
  auto tooManyKeys = [&](const char* holder) {
    Respond(peer, op, ReturnCode::LimitReached,
            std::string("A ") + holder + " holds at most " + std::to_string(config_.maxPropertyKeys) +
                " properties");
  };
  // Every refusal comes before the first change: a refused update changes nothing.
  Table diff;
  if (onRoom) {
    bool settings = m.params.Has(ParamKey::MaxPlayers) || m.params.Has(ParamKey::IsOpen) ||
                    m.params.Has(ParamKey::IsVisible);
    const WireEntry* rp = reserved.Find(PropertyKeys::Password);
    const WireEntry* scene = reserved.Find(PropertyKeys::LoadedScene);
    // Any player may write ordinary room properties, but these parts belong to the master client.
    // The test looks at what the request names, not at whether a value would change.
    if ((settings || rp || scene) && !isMaster)
      return Respond(peer, op, ReturnCode::NotPermitted,
                     "Only the master client changes the room's settings, password and scene");
    std::int32_t maxPlayers = m.params.Get<std::int32_t>(ParamKey::MaxPlayers, room.maxPlayers);
    if (maxPlayers < 0 || maxPlayers > 10000)
      return Respond(peer, op, ReturnCode::InvalidParameters, "Player limit is out of range");
    std::string password = room.password;
    if (props) {
      // The password entry is left out of the estimate because its string is never stored as a
      // property.
      WrittenSize written = WrittenSizeOf(*props, PropertyKeys::Password);
      if (written.wireBytes > RoomPropertiesLimit(config_.maxMessageSize))
        return Respond(peer, op, ReturnCode::LimitReached,
                       "Room properties of at least " + Bytes(written.wireBytes) +
                           " would not fit in a join result");
      if (written.memory > config_.maxRoomBytes)
        return Respond(peer, op, ReturnCode::LimitReached,
                       "Room \"" + room.name + "\" would take at least " + Bytes(written.memory) +
                           ", more than the limit of " + Bytes(config_.maxRoomBytes));
      diff = Changes(room.properties(), *props, PropertyKeys::Password);
      if (rp) {
        // The type check above guarantees a string here, since it turns away a null or any other
        // type under this key.
        password = *rp->Decode().Get<std::string>();
        Value published(!password.empty());
        const Value* old = room.properties().Find(PropertyKeys::Password);
        // Replacing one password with another leaves the published bool true, so nothing is added
        // to the diff and the others receive no event, although the password does change.
        if (!old || !(*old == published)) diff.AppendUnchecked(PropertyKeys::Password, published);
      }
    }
    ChangeCost cost = CostOf(room.properties(), diff);
    // The count is the one after the change: a full room of 256 keys may swap one key for another,
    // while a plain addition makes 257 and is refused.
    if (cost.keys > config_.maxPropertyKeys) return tooManyKeys("room");
    if (Plus(room.propertyWireBytes(), cost.wireBytes) > RoomPropertiesLimit(config_.maxMessageSize))
      return Respond(peer, op, ReturnCode::LimitReached,
                     "Room properties of " + Bytes(Plus(room.propertyWireBytes(), cost.wireBytes)) +
                         " would not fit in a join result");
    if (Plus(room.StateBytes(), cost.bytes) > config_.maxRoomBytes)
      return Respond(peer, op, ReturnCode::LimitReached,
                     "Room \"" + room.name + "\" would take " + Bytes(Plus(room.StateBytes(), cost.bytes)) +
                         ", more than the limit of " + Bytes(config_.maxRoomBytes));
    bool open = m.params.Get<bool>(ParamKey::IsOpen, room.isOpen);
    bool visible = m.params.Get<bool>(ParamKey::IsVisible, room.isVisible);
    if (maxPlayers != room.maxPlayers) event.With(ParamKey::MaxPlayers, maxPlayers);
    if (open != room.isOpen) event.With(ParamKey::IsOpen, open);
    if (visible != room.isVisible) event.With(ParamKey::IsVisible, visible);
    if (!diff.empty()) event.With(ParamKey::Properties, diff);
    // The last possible refusal, still ahead of the first change. It leaves the encoded event in
    // scratch_, where the end of this method picks it up.
    if (!EncodeRelay(peer, op, event)) return;
    // Must be worked out before the assignments below, which would make every comparison equal.
    bool settingsChanged = maxPlayers != room.maxPlayers || open != room.isOpen || visible != room.isVisible;
    room.maxPlayers = maxPlayers;
    room.isOpen = open;
    room.isVisible = visible;
    room.password = password;
    for (const TableEntry& e : diff) room.SetProperty(e.key, e.value);
    if (settingsChanged) room.MarkLobbyChanged();
  } else {
    RoomActor* actor = room.FindActor(target);
    if (!actor)
      return Respond(peer, op, ReturnCode::InvalidParameters,
                     "No actor " + std::to_string(target) + " in the room");
    if (target != peer.actorNr && !isMaster)
      return Respond(peer, op, ReturnCode::NotPermitted,
                     "Only the master client changes another player's properties");
    if (props) {
      WrittenSize written = WrittenSizeOf(*props);
      if (written.memory > config_.maxPeerBytes)
        return Respond(peer, op, ReturnCode::LimitReached,
                       "Player " + std::to_string(target) + " would take at least " + Bytes(written.memory) +
                           ", more than the limit of " + Bytes(config_.maxPeerBytes));
      diff = Changes(actor->properties, *props);
    }
    ChangeCost cost = CostOf(actor->properties, diff);
    if (cost.keys > config_.maxPropertyKeys) return tooManyKeys("player");
    // A nickname is written by its own player only.
    const std::string* nick = m.params.GetPtr<std::string>(ParamKey::Nickname);
    // Another player's request, the master client's included, is not refused for carrying a
    // nickname; the name is just ignored.
    bool renames = nick && target == peer.actorNr && *nick != actor->nickname;
    std::ptrdiff_t nameDelta =
        renames ? static_cast<std::ptrdiff_t>(nick->size()) - static_cast<std::ptrdiff_t>(actor->nickname.size()) : 0;
    // The name counts towards the memory of the player and of the room, so its change in length is
    // added to both checks. Going from 5 to 12 bytes adds 7.
    if (Plus(actor->StateBytes(), cost.bytes + nameDelta) > config_.maxPeerBytes)
      return Respond(peer, op, ReturnCode::LimitReached,
                     "Player " + std::to_string(target) + " would take " +
                         Bytes(Plus(actor->StateBytes(), cost.bytes + nameDelta)) +
                         ", more than the limit of " + Bytes(config_.maxPeerBytes));
    if (Plus(room.StateBytes(), cost.bytes + nameDelta) > config_.maxRoomBytes)
      return Respond(peer, op, ReturnCode::LimitReached,
                     "Room \"" + room.name + "\" would take " +
                         Bytes(Plus(room.StateBytes(), cost.bytes + nameDelta)) +
                         ", more than the limit of " + Bytes(config_.maxRoomBytes));
    if (renames) event.With(ParamKey::Nickname, *nick);
    if (!diff.empty()) event.With(ParamKey::Properties, diff);
    if (!EncodeRelay(peer, op, event)) return;
    if (renames) {
      actor->nickname = *nick;
      // The connection keeps the name as well, so the next room is entered under it when the join
      // request brings no nickname.
      peer.nickname = *nick;
    }
    for (const TableEntry& e : diff) {
      if (const Value* old = actor->properties.Find(e.key)) {
        // The cost is taken off before Erase because old points into the table. A null in the diff
        // stops after this step, which is how a property gets removed.
        actor->propertyBytes -= PropertyCost(e.key, *old);
        actor->properties.Erase(e.key);
      }
      if (!e.value.isNull()) {
        actor->propertyBytes += PropertyCost(e.key, e.value);
        actor->properties.Set(e.key, e.value);
      }
    }
    if (renames || !diff.empty()) actor->entry.clear();
  }
  // TargetActor and Sender are always in the event, so only a third parameter means that there is
  // something to tell the others. A write that changes nothing is answered with Ok and sends no
  // event.
  bool changed = event.params.size() > 2;
  // scratch_ holds the encoded event; the response is built in its own buffer.
  std::vector<std::uint8_t> encoded = scratch_;
  Respond(peer, op, ReturnCode::Ok, "");
  if (changed)
    for (const RoomActor& a : room.actors) SendBytes(a.peer, encoded, Channel::Reliable);
}

// Hands the role to another actor of the same room. Naming the current master client succeeds, but
// the others are not notified since nothing changed.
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

// Encodes an event into scratch_ and makes sure that it can be sent. On true the buffer holds the
// event until the next Send; on false the sender has been answered and the buffer holds that
// response instead. An event can pass the limit although the request did not, because the server
// adds parameters such as Sender.
bool ServerCore::EncodeRelay(Peer& sender, OpCode op, const Message& event) {
  scratch_.clear();
  event.EncodeTo(scratch_);
  if (scratch_.size() <= config_.maxMessageSize) return true;
  std::size_t size = scratch_.size();
  Respond(sender, op, ReturnCode::LimitReached,
          std::string(EventCodeName(event.event())) + " event of " + Bytes(size) +
              " would pass the message limit of " + Bytes(config_.maxMessageSize));
  return false;
}

// Sends what EncodeRelay left in scratch_ to the chosen receivers, so nothing may be sent through
// Send between the two calls. The target matters only for the group Actors and names one actor; if
// that actor is not in the room, nobody receives the event.
void ServerCore::Relay(ServerRoom& room, const Peer& sender, ReceiverGroup group,
                       std::int32_t target, Channel channel) {
  for (const RoomActor& a : room.actors) {
    bool to = false;
    switch (group) {
      case ReceiverGroup::Others: to = a.actorNr != sender.actorNr; break;
      case ReceiverGroup::All: to = true; break;
      case ReceiverGroup::MasterClient: to = a.actorNr == room.masterClient; break;
      case ReceiverGroup::Actors: to = a.actorNr == target; break;
    }
    if (to) SendBytes(a.peer, scratch_, channel);
  }
}

// Encodes the event once and sends the same bytes to everyone except the given peer. It does not
// report an event that is too large to a requester; SendBytes then logs the failure for each
// receiver.
void ServerCore::SendToRoom(ServerRoom& room, const Message& event, PeerId except, Channel channel) {
  scratch_.clear();
  event.EncodeTo(scratch_);
  for (const RoomActor& a : room.actors)
    if (a.peer != except) SendBytes(a.peer, scratch_, channel);
}

namespace {

bool ReadGroup(const Message& m, ReceiverGroup& group) {
  std::uint8_t g = m.params.Get<std::uint8_t>(ParamKey::Receivers, 0);
  // The check comes before the cast, so the switch in Relay only meets values it handles. Without
  // the parameter the group is 0, which is Others.
  if (g > 3) return false;
  group = static_cast<ReceiverGroup>(g);
  return true;
}

}  // namespace

// Relays a client's own event without looking into its data. The sender hears back only when the
// event is refused.
void ServerCore::OpRaiseEvent(Peer& peer, ServerRoom& room, const Message& m, Channel channel) {
  ReceiverGroup group;
  if (!ReadGroup(m, group))
    return Respond(peer, OpCode::RaiseEvent, ReturnCode::InvalidParameters,
                   "RaiseEvent needs receivers 0 to 3");
  Message event = Message::Event(EventCode::CustomEvent);
  // The sender's number comes from the server's record and not from the request, so a client
  // cannot speak for another. EventCode is a required parameter and therefore present.
  event.With(ParamKey::EventCode, *m.params.Find(ParamKey::EventCode)).With(ParamKey::Sender, peer.actorNr);
  if (const EncodedValue* data = m.params.FindEncoded(ParamKey::Data)) event.params.SetEncoded(ParamKey::Data, *data);
  if (!EncodeRelay(peer, OpCode::RaiseEvent, event)) return;
  Relay(room, peer, group, m.params.Get<std::int32_t>(ParamKey::TargetActor, 0), channel);
}

void ServerCore::OpRpc(Peer& peer, ServerRoom& room, const Message& m, Channel channel) {
  ReceiverGroup group;
  if (!ReadGroup(m, group))
    return Respond(peer, OpCode::Rpc, ReturnCode::InvalidParameters, "Rpc needs receivers 0 to 3");
  Message event = Message::Event(EventCode::Rpc);
  event.With(ParamKey::ViewId, *m.params.Find(ParamKey::ViewId))
      .With(ParamKey::Method, *m.params.Find(ParamKey::Method))
      .With(ParamKey::Sender, peer.actorNr);
  // The arguments are passed on in their encoded form, which spares building and encoding them
  // again for a server that does not read them.
  if (const EncodedValue* args = m.params.FindEncoded(ParamKey::Arguments))
    event.params.SetEncoded(ParamKey::Arguments, *args);
  if (!EncodeRelay(peer, OpCode::Rpc, event)) return;
  Relay(room, peer, group, m.params.Get<std::int32_t>(ParamKey::TargetActor, 0), channel);
}

// Announces a new networked object to the room and keeps the creation event for later joiners. All
// limits are checked before the first send, so the others never see an object that the room then
// refuses to keep. The creator is answered only on refusal.
void ServerCore::OpInstantiate(Peer& peer, ServerRoom& room, const Message& m) {
  constexpr OpCode op = OpCode::Instantiate;
  const std::string* templ = m.params.GetPtr<std::string>(ParamKey::Template);
  const Int32Array* ids = m.params.GetPtr<Int32Array>(ParamKey::ViewIds);
  if (templ->empty() || ids->empty())
    return Respond(peer, op, ReturnCode::InvalidParameters,
                   "Instantiate needs a template name and at least one view id");
  // Refusals name the object (its first view id), so that the creator can remove it.
  auto refuse = [&](ReturnCode rc, const std::string& text) {
    log_->debug("{} of {} refused: {} ({})", OpCodeName(op), Describe(peer.id), text, ReturnCodeName(rc));
    // Reading the first id is sound because an empty list has been refused above, with a plain
    // response.
    Send(peer.id, Message::Response(op, rc, text).With(ParamKey::ViewIds, Int32Array{ids->front()}));
  };
  std::int32_t owner = m.params.Get<std::int32_t>(ParamKey::Owner, peer.actorNr);
  if (owner != peer.actorNr && !(owner == 0 && room.masterClient == peer.actorNr))
    return refuse(ReturnCode::NotPermitted,
                   "Objects are owned by their creator, or by the room when the master client creates them");
  if (room.objectCount() >= config_.maxObjectsPerRoom)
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
    // Searches only the ids before this one. That is quadratic, but the view limit checked above
    // keeps it to at most 64 ids.
    bool repeated = std::find(ids->begin(), ids->begin() + static_cast<std::ptrdiff_t>(i), id) != ids->begin() + static_cast<std::ptrdiff_t>(i);
    if (id < first || id > last || repeated || room.FindObject(id))
      return refuse(ReturnCode::InvalidParameters,
                     "View id " + std::to_string(id) + " is invalid or in use");
  }
  Message event = Message::Event(EventCode::Instantiate);
  event.With(ParamKey::Template, *templ)
      .With(ParamKey::ViewIds, *ids)
      .With(ParamKey::Owner, owner)
      .With(ParamKey::Sender, peer.actorNr);
  for (ParamKey k : {ParamKey::Position, ParamKey::Rotation, ParamKey::Group})
    if (const Value* v = m.params.Find(k)) event.With(k, *v);
  if (const EncodedValue* data = m.params.FindEncoded(ParamKey::Data)) event.params.SetEncoded(ParamKey::Data, *data);
  if (!EncodeRelay(peer, op, event)) return;
  CachedObject o;
  o.owner = owner;
  o.viewIds = *ids;
  // A copy, because the refusals below send a response and so overwrite scratch_.
  o.event = scratch_;
  o.cost = CachedObject::CostOf(o.viewIds, o.event.size());
  if (room.cacheBytes() + o.cost > config_.maxCacheBytesPerRoom)
    return refuse(ReturnCode::LimitReached,
                   "Room \"" + room.name + "\" holds the maximum of " +
                       Bytes(config_.maxCacheBytesPerRoom) + " of networked objects");
  if (room.StateBytes() + o.cost > config_.maxRoomBytes)
    return refuse(ReturnCode::LimitReached,
                   "Room \"" + room.name + "\" would pass its limit of " + Bytes(config_.maxRoomBytes));
  // An object counts three times: towards the cache, the room and the player who owns it. For an
  // object of the room there is no owning actor to charge, so only the first two apply.
  if (const RoomActor* a = room.FindActor(owner); a && a->StateBytes() + o.cost > config_.maxPeerBytes)
    return refuse(ReturnCode::LimitReached,
                   "Player " + std::to_string(owner) + " would pass its limit of " +
                       Bytes(config_.maxPeerBytes));
  for (const RoomActor& a : room.actors)
    if (a.peer != peer.id) SendBytes(a.peer, o.event, Channel::Reliable);
  // Comes after the sends because the event is moved into the room here. The creator itself is not
  // in the loop above, as it already has the object.
  room.AddObject(std::move(o));
}

// Removes an object by any one of its view ids. The owner may do so, and the master client may for
// every object in the room.
void ServerCore::OpDestroy(Peer& peer, ServerRoom& room, const Message& m) {
  constexpr OpCode op = OpCode::Destroy;
  std::int32_t viewId = m.params.Get<std::int32_t>(ParamKey::ViewId, 0);
  const CachedObject* o = room.FindObject(viewId);
  if (!o)
    return Respond(peer, op, ReturnCode::InvalidParameters,
                   "No networked object has view id " + std::to_string(viewId));
  if (o->owner != peer.actorNr && room.masterClient != peer.actorNr)
    return Respond(peer, op, ReturnCode::NotPermitted,
                   "Only the owner or the master client destroys view " + std::to_string(viewId));
  Message event = Message::Event(EventCode::Destroy);
  // The event names the object's first view id, whichever one the request used. It is built before
  // RemoveObject, after which o no longer points to a live object.
  event.With(ParamKey::ViewId, o->viewIds.front()).With(ParamKey::Sender, peer.actorNr);
  room.RemoveObject(viewId);
  SendToRoom(room, event, peer.id);
}

// Forwards a batch of transforms without reading it. It always goes out on the unreliable channel,
// whatever channel it came in on.
void ServerCore::OpTransform(Peer& peer, ServerRoom& room, const Message& m) {
  Message event = Message::Event(EventCode::Transform);
  event.params.SetEncoded(ParamKey::Transforms, *m.params.FindEncoded(ParamKey::Transforms));
  event.With(ParamKey::Sender, peer.actorNr);
  if (!EncodeRelay(peer, OpCode::Transform, event)) return;
  for (const RoomActor& a : room.actors)
    if (a.peer != peer.id) SendBytes(a.peer, scratch_, Channel::Unreliable);
}

void ServerCore::SendStats(App& app, const std::set<PeerId>& to) {
  Message m = Message::Event(EventCode::AppStats)
                  .With(ParamKey::PlayersOnline, app.online)
                  .With(ParamKey::PlayersInRooms, app.inRooms)
                  .With(ParamKey::RoomCount, static_cast<std::int32_t>(app.rooms.size()));
  for (PeerId id : to) Send(id, m);
}

// Sends the entries in as many messages as the chunk size and the message limit demand. With 250
// small entries and a chunk of 100 there are three messages of 100, 100 and 50. The first carries
// the given code and the others are updates, so that a full list does not replace the part sent
// before it.
void ServerCore::SendRoomList(const std::set<PeerId>& to, EventCode first,
                              const std::vector<std::span<const std::uint8_t>>& entries) {
  std::size_t chunk = std::max<std::size_t>(config_.roomListChunk, 1);
  std::size_t room = config_.maxMessageSize - std::min(config_.maxMessageSize, kRoomListOverhead);
  EventCode code = first;
  std::size_t at = 0;
  // The body runs at least once, so a lobby without rooms still gets an empty list and the client
  // knows that there are none.
  do {
    // The entries of this message: as many as fit, at most chunk.
    std::size_t end = at, bytes = 0;
    while (end < entries.size() && end - at < chunk && bytes + entries[end].size() <= room)
      bytes += entries[end++].size();
    if (end == at && at < entries.size()) {
      // An entry that is too big even for a message of its own is logged and passed over;
      // otherwise the loop would stay at this position forever. The continue goes on to the loop
      // condition, which ends the loop after the last entry.
      SendFailed(to.empty() ? 0 : *to.begin(),
                 "a room list entry of " + Bytes(entries[at].size()) + " does not fit in a message");
      ++at;
      continue;
    }
    scratch_.clear();
    MessageWriter w(scratch_, MessageKind::Event, static_cast<std::uint8_t>(code));
    w.BeginArrayParam(ParamKey::RoomList, end - at);
    for (std::size_t i = at; i < end; ++i) w.Element(entries[i]);
    for (PeerId id : to) SendBytes(id, scratch_, Channel::Reliable);
    code = EventCode::RoomListUpdate;
    at = end;
  } while (at < entries.size());
}

// Tells each application's lobby what has changed since the last Update. The dirty flags are
// cleared even when the lobby is empty, because a later member gets the whole list from
// OpJoinLobby.
void ServerCore::FlushLobbies() {
  for (auto& [appId, app] : apps_) {
    // The buffers are moved into a local that lives until the sends are done, since entries only
    // holds spans into them.
    std::vector<std::vector<std::uint8_t>> removed = std::move(app.removed);
    app.removed.clear();
    std::vector<std::span<const std::uint8_t>> entries;
    // Closed rooms go in ahead of the living ones. If a room closed and another opened under the
    // same name within one Update, the removal comes first and the new room stays on the lists.
    for (const auto& r : removed) entries.emplace_back(r);
    for (auto& [name, room] : app.rooms) {
      if (!room->lobbyDirty) continue;
      room->lobbyDirty = false;
      // Invisible rooms reach the lobby once, so that lists drop them, and then no more.
      if (!room->isVisible && !room->listed) continue;
      entries.push_back(room->EncodedLobbyEntry());
      // A room that has just turned invisible goes out one last time and is then unlisted, so the
      // check above skips it until it is visible again.
      room->listed = room->isVisible;
    }
    if (!entries.empty() && !app.lobby.empty())
      SendRoomList(app.lobby, EventCode::RoomListUpdate, entries);
    // lastStats moves only when counts are really sent, so the first member after a long empty
    // spell gets them at the next Update and not a full interval later.
    if (!app.lobby.empty() && now_ - app.lastStats >= config_.statsInterval) {
      app.lastStats = now_;
      SendStats(app, app.lobby);
    }
  }
}

}  // namespace gb
