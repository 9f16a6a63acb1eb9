/*
 * Drives one client's link to the realtime service: it finds a server, authenticates, enters a
 * lobby or room and exchanges messages there. Calls on the client mostly encode a request into a
 * shared outgoing buffer, which goes out when SendOutgoingCommands runs, while Service polls the
 * transport and hands what arrived to Dispatch. Dispatch routes by peer to the name server, ping
 * or master handling, which updates state_, room_, objects_ and roomList_ before telling the
 * listeners. state_ gates nearly every request, so a caller has to keep calling both Service and
 * SendOutgoingCommands for it to advance. Offline mode runs the same path against a server core
 * held in this process, which Service steps itself.
 */
#include "realtime/client/RealtimeClient.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <span>

#include "realtime/codec/Codec.h"
#include "realtime/protocol/MessageWriter.h"
#include "realtime/server/ServerCore.h"
#include "realtime/transport/InMemoryNetwork.h"
#include "realtime/transport/InMemoryTransport.h"

namespace gb {

const char* ClientStateName(ClientState state) {
  switch (state) {
    case ClientState::Disconnected: return "Disconnected";
    case ClientState::ConnectingToNameServer: return "ConnectingToNameServer";
    case ClientState::PingingRegions: return "PingingRegions";
    case ClientState::ConnectingToMaster: return "ConnectingToMaster";
    case ClientState::ConnectedToMaster: return "ConnectedToMaster";
    case ClientState::JoiningLobby: return "JoiningLobby";
    case ClientState::InLobby: return "InLobby";
    case ClientState::Joining: return "Joining";
    case ClientState::InRoom: return "InRoom";
    case ClientState::Leaving: return "Leaving";
    case ClientState::Disconnecting: return "Disconnecting";
  }
  // Reached for a value that matches no enumerator, such as one cast from an integer.
  return "Unknown";
}

// One NaN or infinite coordinate is enough to refuse the vector.
bool IsFiniteVector(const WireVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The squares are summed in double because a large finite float would overflow: 1e30 squared is
// 1e60, beyond float but within double. A length below 1e-6 is treated as no rotation at all,
// since dividing by it would only magnify noise. On false q is left as it was; on true (0, 0, 0,
// 2) has become (0, 0, 0, 1).
bool NormaliseRotation(WireQuat& q) {
  double n = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
  if (!std::isfinite(n) || n < 1e-6) return false;
  q = WireQuat{float(q.x / n), float(q.y / n), float(q.z / n), float(q.w / n)};
  return true;
}

// The limit counts input bytes, not output characters. An escaped byte takes four characters, so a
// newline becomes \x0a and the longest result is 64 * 4 + 3 = 259 characters.
std::string PeerTextForLog(const std::string& text) {
  constexpr std::size_t kMax = 64;
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < kMax; ++i) {
    // Where char is signed, a byte of 0x80 or more would be negative, pass the test below 0x20 and
    // index kHex out of range. The cast keeps such bytes on the branch that copies them unchanged.
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      static const char* kHex = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > kMax) out += "...";
  return out;
}

// The local room of offline mode: a server core on a private in-memory network.
struct RealtimeClient::OfflineHost {
  static constexpr const char* kAddress = "offline";
  // Listening starts in the constructor so that setOfflineMode can connect to kAddress as soon as
  // the host exists.
  explicit OfflineHost(const std::string& appId)
      : serverTransport(network), server(serverTransport, Config(appId)), clientTransport(network) {
    serverTransport.Listen(kAddress);
  }
  static ServerConfig Config(const std::string& appId) {
    ServerConfig c;
    // The one accepted id is the same settings_.appId that the client sends in its Authenticate
    // request.
    c.appIds = {appId};
    c.maxOpsPerSecond = 1e9;
    c.assignUserIds = false;
    return c;
  }
  // The order of these members matters. Both transports are built on the network and the server on
  // its transport, so the network has to be constructed first and destroyed last.
  InMemoryNetwork network;
  InMemoryTransport serverTransport;
  ServerCore server;
  InMemoryTransport clientTransport;
};

// transport_ is the link in use and may point at the offline host for a while; onlineTransport_
// remembers the caller's transport for the way back. warnings_ reads settings_, not the moved-from
// parameter, so settings_ has to be declared before it in the class.
RealtimeClient::RealtimeClient(Transport& transport, ClientSettings settings)
    : transport_(&transport),
      onlineTransport_(transport),
      settings_(std::move(settings)),
      warnings_(settings_.warningsPerPeer, settings_.warningWindow) {}

// Defaulted here rather than in the header because destroying offline_ needs the complete
// OfflineHost type, which is defined above.
RealtimeClient::~RealtimeClient() = default;

// Adding a listener twice has no effect, so it gets each callback once. The client does not take
// ownership: a listener must be removed before it is destroyed.
void RealtimeClient::AddListener(ClientListener* listener) {
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

// Removing a listener that was not added changes nothing.
void RealtimeClient::RemoveListener(ClientListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

// Seconds from an arbitrary starting point, so only differences between two readings mean
// anything. The steady clock does not follow changes of the system time, which would distort ping
// results and timeouts.
double RealtimeClient::Now() const {
  if (settings_.clock) return settings_.clock();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The states that wait for an answer (JoiningLobby, Joining, Leaving) count as not ready, as do
// those of connecting and closing.
bool RealtimeClient::isConnectedAndReady() const {
  return state_ == ClientState::ConnectedToMaster || state_ == ClientState::InLobby ||
         state_ == ClientState::InRoom;
}

// Milliseconds of round trip to the master, or -1 while there is no link to it.
int RealtimeClient::ping() const { return masterPeer_ ? transport_->RoundTripMs(masterPeer_) : -1; }

// ---------------------------------------------------------------- frame pump

void RealtimeClient::StepOffline() {
  SendOutgoingCommands();
  offline_->server.Update(Now());
}

// One pump of the client: step the local server if there is one, poll, dispatch, check the ping
// timeout, then finish leaving offline mode. The timeout and the teardown are handled even while
// the message queue is paused.
void RealtimeClient::Service() {
  if (offline_) StepOffline();
  Transport* polled = transport_;
  polled->Poll(incoming_);
  if (messageQueueRunning_) {
    // The batch is moved out of incoming_ because a callback can lead to a nested Service call, as
    // setOfflineMode makes, and that call fills incoming_ again while this loop is still running.
    std::vector<TransportEvent> batch = std::move(incoming_);
    incoming_.clear();
    std::size_t next = 0;
    while (next < batch.size()) {
      // A callback may switch to or from offline mode; the rest belongs to the old link.
      if (transport_ != polled) break;
      // A callback may pause the queue; what it has not seen yet waits, in order, for the resume.
      if (!messageQueueRunning_) {
        // next already points past the event whose callback paused the queue. With five events and
        // a pause during the second, next is 2 and the last three go back. They go to the front,
        // ahead of anything a nested call has polled meanwhile.
        incoming_.insert(incoming_.begin(), std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(next)),
                         std::make_move_iterator(batch.end()));
        break;
      }
      Dispatch(batch[next++]);
    }
  }
  // Regions that have not answered are given up here: their probes are marked done but the regions
  // keep pinged == false, so they cannot be chosen. Time is checked only when Service runs.
  if (state_ == ClientState::PingingRegions && Now() - pingStarted_ >= settings_.pingTimeout) {
    for (auto& [peer, probe] : probes_) probe.done = true;
    FinishPingsIfDone();
  }
  // OnMasterDisconnected only sets the flag, because it runs inside the dispatch loop while the
  // offline transport is still in use. transport_ is pointed back at the online transport before
  // the host is destroyed so that it does not dangle, and leftover events of the local server are
  // dropped.
  if (offlineTeardown_) {
    offlineTeardown_ = false;
    transport_ = &onlineTransport_;
    offline_.reset();
    incoming_.clear();
  }
}

// Does nothing until the transport reports the master link as connected; until then requests stay
// queued. Requests the transport does not take are counted in one warning and dropped with the
// rest, not sent again.
void RealtimeClient::SendOutgoingCommands() {
  if (!masterConnected_ || outgoing_.empty()) return;
  std::size_t failed = 0;
  // Requests are kept as offsets instead of pointers because the buffer may move as it grows. This
  // view is valid for the loop since nothing is appended during it.
  const std::span<const std::uint8_t> bytes(outgoingBytes_);
  for (const OutgoingRequest& request : outgoing_)
    if (!transport_->Send(masterPeer_, bytes.subspan(request.offset, request.size), request.channel)) ++failed;
  if (failed)
    Warn("[RealtimeClient] " + std::to_string(failed) + " of " + std::to_string(outgoing_.size()) +
         " requests could not be handed to the transport (the connection is closing)");
  ClearOutgoing();
  transport_->Flush();
}

// Encodes the message at the end of the shared buffer. With 100 bytes already waiting, a message
// of 40 bytes gets offset 100 and size 40. True means queued for SendOutgoingCommands, not sent or
// accepted by the server.
bool RealtimeClient::Queue(const Message& m, Channel channel) {
  const std::size_t start = outgoingBytes_.size();
  m.EncodeTo(outgoingBytes_);
  return QueueEncoded(m.op(), start, channel);
}

// Takes everything from start to the end of the buffer as one request, so the caller must have
// written that request and nothing else since reading start. An oversized one is cut off again,
// which leaves the requests before it intact.
bool RealtimeClient::QueueEncoded(OpCode op, std::size_t start, Channel channel) {
  const std::size_t size = outgoingBytes_.size() - start;
  if (!Fits(op, size)) {
    outgoingBytes_.resize(start);
    return false;
  }
  outgoing_.push_back(OutgoingRequest{channel, start, size});
  return true;
}

// Both are cleared together because the requests hold offsets into the bytes.
void RealtimeClient::ClearOutgoing() {
  outgoing_.clear();
  outgoingBytes_.clear();
}

void RealtimeClient::Warn(const std::string& text) const {
  // The fallback passes the text as an argument of "{}" so that braces in a peer's text are not
  // read as a format string.
  if (settings_.warning)
    settings_.warning(text);
  else
    spdlog::warn("{}", text);
}

// Limits warnings by actor number so that one noisy peer cannot flood the log. Dispatch uses
// number 0 for the server itself. When Admit gives no line, nothing is written.
void RealtimeClient::WarnAbout(std::int32_t actorNr, const std::string& text) {
  if (std::optional<std::string> line = warnings_.Admit(actorNr, Now(), text)) Warn(*line);
}

// Goes around the queue, for the handshake and for peers other than the master. It makes no size
// check, which is why the connect methods test the size of the Authenticate request beforehand.
void RealtimeClient::SendNow(PeerId peer, const Message& m) {
  std::vector<std::uint8_t> bytes = m.Encode();
  if (!transport_->Send(peer, bytes, Channel::Reliable))
    Warn(std::string("[RealtimeClient] ") + OpCodeName(m.op()) + " could not be handed to the transport");
  transport_->Flush();
}

namespace {

// The order of the tests decides the cause. A close this client asked for comes first, then a code
// sent by the server, then a link that was never up, and a timeout last. A connection attempt that
// times out without a code is therefore ExceptionOnConnect, not ClientTimeout.
DisconnectCause CauseOf(const TransportEvent& e, DisconnectCause requested) {
  if (e.localRequest) return requested;
  if (e.data != 0) return DisconnectCauseFromInt(e.data);
  if (!e.wasConnected) return DisconnectCause::ExceptionOnConnect;
  if (e.timedOut) return DisconnectCause::ClientTimeout;
  return DisconnectCause::DisconnectByServerReasonUnknown;
}

}  // namespace

// Sends each event to the handling of the peer it came from. Events of a peer that is no longer
// known, such as a ping probe already closed, match no branch and are dropped.
void RealtimeClient::Dispatch(const TransportEvent& e) {
  using T = TransportEvent::Type;
  Message m;
  std::string error;
  bool decoded = e.type == T::Received && Message::Decode(e.bytes, m, error);
  // An old master link that a new connection replaced. Its messages are ignored and only its end
  // is reported; state_ is left alone because it now describes the new link.
  if (retired_.count(e.peer)) {
    if (e.type == T::Disconnected) {
      retired_.erase(e.peer);
      DisconnectCause cause = CauseOf(e, DisconnectCause::DisconnectByClientLogic);
      Notify([&](ClientListener& l) { l.OnDisconnected(cause); });
    }
    return;
  }
  // Id 0 stands for no peer, so the second test keeps an event from matching while there is no
  // master link.
  if (e.peer == masterPeer_ && masterPeer_ != 0) {
    if (e.type == T::Connected) {
      masterConnected_ = true;
      // Authentication has to be the first message on the link, so it is sent directly before
      // anything that was queued.
      SendNow(masterPeer_, AuthenticateRequest(requestedUserId_));
      SendOutgoingCommands();
    } else if (e.type == T::Disconnected) {
      OnMasterDisconnected(e);
    } else if (decoded) {
      OnMasterMessage(m);
    } else if (e.type == T::Received) {
      WarnAbout(0, "[RealtimeClient] Refused a malformed message of " + std::to_string(e.bytes.size()) +
                       " bytes from the server: " + error);
    }
    return;
  }
  if (e.peer == namePeer_ && namePeer_ != 0) {
    if (e.type == T::Connected) {
      SendNow(namePeer_, Message::Request(OpCode::GetRegions).With(ParamKey::AppId, settings_.appId));
    } else if (e.type == T::Disconnected) {
      // Cleared before FailConnection so that it does not try to close a link that has already
      // ended.
      namePeer_ = 0;
      if (state_ == ClientState::ConnectingToNameServer) FailConnection(CauseOf(e, DisconnectCause::DisconnectByClientLogic));
    } else if (decoded) {
      OnNameServerMessage(m);
    }
    return;
  }
  auto probe = probes_.find(e.peer);
  if (probe != probes_.end()) {
    if (e.type == T::Connected) {
      // Timing starts once the link is up, which keeps the cost of connecting out of the measured
      // ping.
      probe->second.sentAt = Now();
      SendNow(e.peer, Message::Request(OpCode::Ping).With(ParamKey::Timestamp, probe->second.sentAt));
    } else if (e.type == T::Disconnected) {
      // A probe that loses its link counts as finished. Its region keeps any ping measured so far
      // and can still be chosen.
      probe->second.done = true;
      FinishPingsIfDone();
    } else if (decoded) {
      OnPingMessage(e.peer, m);
    }
  }
}

// Puts the client back to its disconnected state before the listeners hear of it, so that
// OnDisconnected may start a new connection at once. After offline mode that has to wait: the
// connect methods refuse while offline_ is set, and it stays set until the end of Service.
void RealtimeClient::OnMasterDisconnected(const TransportEvent& e) {
  DisconnectCause cause = CauseOf(e, DisconnectCause::DisconnectByClientLogic);
  // pendingCause_ holds the reason for a refused authentication, which came as a response before
  // the link closed. It replaces the general cause unless the close carries a code of its own.
  if (pendingCause_ != DisconnectCause::None && e.data == 0) cause = pendingCause_;
  pendingCause_ = DisconnectCause::None;
  masterPeer_ = 0;
  masterConnected_ = false;
  ClearOutgoing();
  state_ = ClientState::Disconnected;
  cloudRegion_.clear();
  ResetRoom();
  roomList_.clear();
  if (offline_) offlineTeardown_ = true;
  Notify([&](ClientListener& l) { l.OnDisconnected(cause); });
}

// Ends an attempt that has no master link. The name server peer and the probes are forgotten here,
// so their later Disconnected events match nothing in Dispatch and OnDisconnected is not raised a
// second time.
void RealtimeClient::FailConnection(DisconnectCause cause) {
  if (namePeer_) transport_->Disconnect(namePeer_, 0);
  for (auto& [peer, probe] : probes_) transport_->Disconnect(peer, 0);
  namePeer_ = 0;
  probes_.clear();
  state_ = ClientState::Disconnected;
  Notify([&](ClientListener& l) { l.OnDisconnected(cause); });
}

// ---------------------------------------------------------------- connection

Message RealtimeClient::AuthenticateRequest(const std::string& userId) const {
  return Message::Request(OpCode::Authenticate)
      .With(ParamKey::AppId, settings_.appId)
      .With(ParamKey::UserId, userId)
      .With(ParamKey::Nickname, nickname_);
}

// The limit itself is allowed: with the default of 64 * 1024, a message of 65536 bytes passes and
// one of 65537 is refused with a warning.
bool RealtimeClient::Fits(OpCode op, std::size_t size) const {
  if (size <= settings_.maxMessageSize) return true;
  Warn(std::string("[RealtimeClient] ") + OpCodeName(op) + " not sent: its " + std::to_string(size) +
       " bytes are more than the message size of " + std::to_string(settings_.maxMessageSize));
  return false;
}

// True means the attempt has started; a failure after that is reported through OnDisconnected,
// possibly before this call returns. A link still closing does not block a new attempt, since
// ConnectMasterPeer retires it.
bool RealtimeClient::ConnectToMaster(const std::string& address, const std::string& userId) {
  if (offline_ || (state_ != ClientState::Disconnected && state_ != ClientState::Disconnecting))
    return false;
  // Checked before any state changes, so a refusal leaves the client as it was.
  if (!Fits(OpCode::Authenticate, AuthenticateRequest(userId).Encode().size())) return false;
  requestedUserId_ = userId;
  // A direct address belongs to no known region, so cloudRegion_ ends up empty after
  // authentication.
  connectingRegion_.clear();
  ConnectMasterPeer(address);
  return true;
}

void RealtimeClient::ConnectMasterPeer(const std::string& address) {
  // Must come before state_ is overwritten, because RetireMasterPeer reads it to tell whether the
  // old link is already closing.
  RetireMasterPeer();
  state_ = ClientState::ConnectingToMaster;
  masterConnected_ = false;
  masterPeer_ = transport_->Connect(address);
  if (!masterPeer_) FailConnection(DisconnectCause::ExceptionOnConnect);
}

// Hands the old link over to retired_, where Dispatch waits for its end. The queue and the room
// belong to that link and are dropped with it.
void RealtimeClient::RetireMasterPeer() {
  if (!masterPeer_) return;
  // A link still closing from Disconnect: its end is reported, the new link goes on.
  if (state_ != ClientState::Disconnecting) transport_->Disconnect(masterPeer_, 0);
  retired_.insert(masterPeer_);
  masterPeer_ = 0;
  masterConnected_ = false;
  ClearOutgoing();
  ResetRoom();
}

bool RealtimeClient::ConnectToBestRegion(const std::string& userId) { return StartNameServer("", userId); }

// An empty code is refused because StartNameServer takes an empty region to mean that the best one
// should be picked.
bool RealtimeClient::ConnectToRegion(const std::string& code, const std::string& userId) {
  if (code.empty()) return false;
  return StartNameServer(code, userId);
}

// First stage of connecting by region: name server, then the region list, then pings if they are
// needed, then the master of the chosen region. Like ConnectToMaster, it returns true once the
// attempt has begun, even when it fails at once and OnDisconnected has already been raised.
bool RealtimeClient::StartNameServer(const std::string& region, const std::string& userId) {
  if (offline_ || (state_ != ClientState::Disconnected && state_ != ClientState::Disconnecting))
    return false;
  if (!Fits(OpCode::Authenticate, AuthenticateRequest(userId).Encode().size())) return false;
  // The old link is retired while state_ still shows whether it is closing.
  RetireMasterPeer();
  requestedUserId_ = userId;
  pendingRegion_ = region;
  state_ = ClientState::ConnectingToNameServer;
  namePeer_ = transport_->Connect(settings_.nameServerAddress);
  if (!namePeer_) FailConnection(DisconnectCause::ExceptionOnConnect);
  return true;
}

// Reads the region list and decides what follows: the region asked for, the best region of an
// earlier connect, or a round of pings.
void RealtimeClient::OnNameServerMessage(const Message& m) {
  if (m.kind != MessageKind::Response || m.op() != OpCode::GetRegions) return;
  // A refused application id is followed by the server closing the link with its cause.
  if (m.returnCode != ReturnCode::Ok) return;
  regions_.clear();
  const ValueArray* codes = m.params.GetPtr<ValueArray>(ParamKey::RegionCodes);
  const ValueArray* addresses = m.params.GetPtr<ValueArray>(ParamKey::RegionAddresses);
  // Codes and addresses are paired by index, and entries of the longer list without a partner are
  // ignored.
  if (codes && addresses)
    for (std::size_t i = 0; i < codes->size() && i < addresses->size(); ++i)
      regions_.push_back(Region{(*codes)[i].StringOr(), (*addresses)[i].StringOr(), -1, false});
  PeerId ns = namePeer_;
  // Forgotten before it is closed, so that the Disconnected event to come is not taken for a
  // failed connection.
  namePeer_ = 0;
  transport_->Disconnect(ns, 0);
  auto known = [&](const std::string& code) {
    return std::any_of(regions_.begin(), regions_.end(), [&](const Region& r) { return r.code == code; });
  };
  if (!pendingRegion_.empty()) {
    if (!known(pendingRegion_)) return FailConnection(DisconnectCause::InvalidRegion);
    Notify([&](ClientListener& l) { l.OnRegionListReceived(regions_); });
    if (state_ == ClientState::ConnectingToNameServer) ConnectToChosenRegion(pendingRegion_);
    return;
  }
  if (regions_.empty()) return FailConnection(DisconnectCause::InvalidRegion);
  // The winner of an earlier round is reused without pinging as long as the server still lists it.
  // The listeners then get the regions with ping -1.
  if (!bestRegion_.empty() && known(bestRegion_)) {
    Notify([&](ClientListener& l) { l.OnRegionListReceived(regions_); });
    if (state_ == ClientState::ConnectingToNameServer) ConnectToChosenRegion(bestRegion_);
    return;
  }
  StartPings();
}

// Opens a link to each region's address; the regions are then measured side by side, not one after
// the other.
void RealtimeClient::StartPings() {
  state_ = ClientState::PingingRegions;
  pingStarted_ = Now();
  probes_.clear();
  for (std::size_t i = 0; i < regions_.size(); ++i) {
    PeerId peer = transport_->Connect(regions_[i].address);
    // The probe stores an index into regions_, so that list must not be reordered or rebuilt while
    // probes are running.
    if (peer) probes_[peer] = PingProbe{i, 0, 0, false};
  }
  // Covers the case where no connection could be started. With no probes to wait for, the round
  // ends here and the attempt fails.
  FinishPingsIfDone();
}

void RealtimeClient::OnPingMessage(PeerId peer, const Message& m) {
  if (m.kind != MessageKind::Response || m.op() != OpCode::Ping) return;
  PingProbe& probe = probes_[peer];
  Region& region = regions_[probe.region];
  // Adding 0.5 before the cast rounds to the nearest millisecond: 0.0236 s gives 24.1 and so 24.
  std::int32_t ms = static_cast<std::int32_t>((Now() - probe.sentAt) * 1000.0 + 0.5);
  // The smallest answer counts, since delays on the way can only lengthen a ping. Answers of 40
  // and then 31 ms give 31.
  region.ping = region.pinged ? std::min(region.ping, ms) : ms;
  region.pinged = true;
  // With the default of 2 attempts, the first answer makes the count 1 and sends another ping; the
  // second makes it 2 and finishes the probe.
  if (++probe.answers < settings_.pingAttempts) {
    probe.sentAt = Now();
    SendNow(peer, Message::Request(OpCode::Ping).With(ParamKey::Timestamp, probe.sentAt));
    return;
  }
  probe.done = true;
  FinishPingsIfDone();
}

// Called whenever a probe may have been the last one. It returns while one is still open, and the
// state test makes a call outside the ping stage harmless.
void RealtimeClient::FinishPingsIfDone() {
  if (state_ != ClientState::PingingRegions) return;
  for (const auto& [peer, probe] : probes_)
    if (!probe.done) return;
  for (const auto& [peer, probe] : probes_) transport_->Disconnect(peer, 0);
  // Cleared before the listeners run, so the Disconnected events of these links are later ignored.
  probes_.clear();
  Notify([&](ClientListener& l) { l.OnRegionListReceived(regions_); });
  if (state_ != ClientState::PingingRegions) return;
  const Region* best = nullptr;
  // Strictly smaller wins, so of two regions with the same ping the one listed first is taken.
  // Without any answer best stays null and the attempt fails.
  for (const Region& r : regions_)
    if (r.pinged && (!best || r.ping < best->ping)) best = &r;
  if (!best) return FailConnection(DisconnectCause::ExceptionOnConnect);
  bestRegion_ = best->code;
  ConnectToChosenRegion(best->code);
}

// connectingRegion_ becomes cloudRegion_ only when authentication succeeds, so a failed attempt
// does not show up as the current region.
void RealtimeClient::ConnectToChosenRegion(const std::string& code) {
  for (const Region& r : regions_)
    if (r.code == code) {
      connectingRegion_ = code;
      return ConnectMasterPeer(r.address);
    }
  FailConnection(DisconnectCause::InvalidRegion);
}

// An attempt that is still at the name server or pinging ends at once, with OnDisconnected raised
// inside this call. A master link is only asked to close: the state is Disconnecting until Service
// sees the end of the link. A repeated call in that state does nothing.
void RealtimeClient::Disconnect() {
  if (namePeer_ || !probes_.empty()) FailConnection(DisconnectCause::DisconnectByClientLogic);
  if (!masterPeer_ || state_ == ClientState::Disconnecting) return;
  // What was queued before the call, such as a LeaveRoom, is handed to the transport before the
  // close.
  SendOutgoingCommands();
  state_ = ClientState::Disconnecting;
  transport_->Disconnect(masterPeer_, 0);
}

// Switching on needs a client that is fully disconnected. Switching off only starts the
// disconnect; the offline host is removed at the end of the Service call that sees the link close.
bool RealtimeClient::setOfflineMode(bool on) {
  if (!on) {
    if (offline_) Disconnect();
    return true;
  }
  if (offline_) return true;
  if (state_ != ClientState::Disconnected) return false;
  offline_ = std::make_unique<OfflineHost>(settings_.appId);
  transport_ = &offline_->clientTransport;
  requestedUserId_.clear();
  connectingRegion_.clear();
  ConnectMasterPeer(OfflineHost::kAddress);
  // The local server answers within a few steps; report the connection at once.
  for (int i = 0; i < 4 && state_ == ClientState::ConnectingToMaster; ++i) Service();
  return state_ == ClientState::ConnectedToMaster;
}

// Outside a room the name is only stored, and goes out with the next Authenticate, create or join
// request. In a room it is sent as a property change without a property table, and the entry in
// room_.players changes when the server's event comes back.
void RealtimeClient::SetNickname(const std::string& name) {
  nickname_ = name;
  if (inRoom()) {
    Message extra;
    extra.params.Set(ParamKey::Nickname, name);
    SendProperties(localActor_, nullptr, std::move(extra));
  }
}

// ---------------------------------------------------------------- messages from the master

void RealtimeClient::OnMasterMessage(const Message& m) {
  if (m.kind == MessageKind::Response)
    OnResponse(m);
  else if (m.kind == MessageKind::Event)
    OnEventMessage(m);
}

void RealtimeClient::OnResponse(const Message& m) {
  bool ok = m.returnCode == ReturnCode::Ok;
  switch (m.op()) {
    case OpCode::Authenticate:
      if (!ok) {
        // No callback yet: the cause is kept for OnMasterDisconnected, which reports it when the
        // link closes.
        pendingCause_ = DisconnectCause::InvalidAuthentication;
        return;
      }
      userId_ = m.params.Get<std::string>(ParamKey::UserId);
      cloudRegion_ = connectingRegion_;
      state_ = ClientState::ConnectedToMaster;
      Notify([](ClientListener& l) { l.OnConnectedToMaster(); });
      return;
    case OpCode::JoinLobby:
      if (ok) {
        state_ = ClientState::InLobby;
        Notify([](ClientListener& l) { l.OnJoinedLobby(); });
      } else {
        // The state goes back only if the client is still waiting for the lobby; a Disconnect made
        // meanwhile must not be undone.
        if (state_ == ClientState::JoiningLobby) state_ = ClientState::ConnectedToMaster;
        Notify([&](ClientListener& l) { l.OnOperationFailed(m.op(), m.returnCode, m.debugMessage); });
      }
      return;
    case OpCode::LeaveLobby:
      if (state_ == ClientState::InLobby) state_ = ClientState::ConnectedToMaster;
      roomList_.clear();
      Notify([](ClientListener& l) { l.OnLeftLobby(); });
      return;
    case OpCode::CreateRoom:
    case OpCode::JoinRoom:
    case OpCode::JoinRandomRoom:
      // An answer that arrives after the client stopped waiting, for example once Disconnect was
      // called, is ignored.
      if (state_ != ClientState::Joining) return;
      if (ok) return OnJoinResponse(m);
      // A refused join puts the client back where it started, either in the lobby or at the
      // master.
      state_ = stateBeforeJoin_;
      // The callback follows the request this client sent. Offline, JoinRoom and JoinRandomRoom
      // are sent as a creation, so their failure arrives as OnCreateRoomFailed.
      Notify([&](ClientListener& l) {
        if (pendingJoin_ == OpCode::CreateRoom)
          l.OnCreateRoomFailed(m.returnCode, m.debugMessage);
        else if (pendingJoin_ == OpCode::JoinRoom)
          l.OnJoinRoomFailed(m.returnCode, m.debugMessage);
        else
          l.OnJoinRandomFailed(m.returnCode, m.debugMessage);
      });
      return;
    case OpCode::LeaveRoom:
      if (state_ != ClientState::Leaving) return;
      ResetRoom();
      state_ = ClientState::ConnectedToMaster;
      Notify([](ClientListener& l) { l.OnLeftRoom(); });
      // Leaving a room leads back to the master, so that callback is raised too. It is skipped
      // when OnLeftRoom has already started something else, such as CreateRoom, which makes the
      // state Joining.
      if (state_ == ClientState::ConnectedToMaster)
        Notify([](ClientListener& l) { l.OnConnectedToMaster(); });
      return;
    case OpCode::Instantiate:
      // Success needs no action because Instantiate stored the object when it queued the request.
      if (!ok) OnInstantiateRefused(m);
      return;
    default:
      if (!ok) Notify([&](ClientListener& l) { l.OnOperationFailed(m.op(), m.returnCode, m.debugMessage); });
      return;
  }
}

// Takes back what Instantiate stored ahead of the server's answer. If the object is already gone,
// or was not created by this client, only the general failure is reported.
void RealtimeClient::OnInstantiateRefused(const Message& m) {
  const Int32Array* ids = m.params.GetPtr<Int32Array>(ParamKey::ViewIds);
  auto it = ids && !ids->empty() ? objects_.find(ids->front()) : objects_.end();
  if (it == objects_.end() || it->second.creator != localActor_) {
    Notify([&](ClientListener& l) { l.OnOperationFailed(m.op(), m.returnCode, m.debugMessage); });
    return;
  }
  // Moved out before the erase, so the listeners can still read the object while FindObject no
  // longer returns it.
  NetObject refused = std::move(it->second);
  objects_.erase(it);
  Notify([&](ClientListener& l) {
    l.OnInstantiateRefused(refused, m.returnCode, m.debugMessage);
    l.OnOperationFailed(m.op(), m.returnCode, m.debugMessage);
  });
}

// An entry is an array of actor number, nickname, user id and properties, in that order. A
// malformed one yields actor number 0, which the callers skip.
Player RealtimeClient::ReadActor(const Value& entry) const {
  Player p;
  const ValueArray* a = entry.Get<ValueArray>();
  if (!a || a->size() < 4) return p;
  p.actorNr = (*a)[0].Or<std::int32_t>(0);
  p.nickname = (*a)[1].StringOr();
  p.userId = (*a)[2].StringOr();
  if (const Table* t = (*a)[3].Get<Table>()) p.properties = *t;
  return p;
}

void RealtimeClient::OnJoinResponse(const Message& m) {
  // Has to come first: it also clears localActor_ and the objects, which would otherwise wipe out
  // or mix with the values read below.
  ResetRoom();
  roomList_.clear();  // a room member is no longer in the lobby
  room_.name = m.params.Get<std::string>(ParamKey::RoomName);
  localActor_ = m.params.Get<std::int32_t>(ParamKey::ActorNr);
  room_.masterClient = m.params.Get<std::int32_t>(ParamKey::MasterClient);
  if (const Table* t = m.params.GetPtr<Table>(ParamKey::RoomProperties)) room_.properties = *t;
  room_.maxPlayers = m.params.Get<std::int32_t>(ParamKey::MaxPlayers);
  room_.isOpen = m.params.Get<bool>(ParamKey::IsOpen, true);
  room_.isVisible = m.params.Get<bool>(ParamKey::IsVisible, true);
  room_.publishUserId = m.params.Get<bool>(ParamKey::PublishUserId);
  if (const ValueArray* keys = m.params.GetPtr<ValueArray>(ParamKey::LobbyKeys))
    for (const Value& k : *keys) room_.lobbyKeys.push_back(k.StringOr());
  if (const ValueArray* actors = m.params.GetPtr<ValueArray>(ParamKey::ActorList))
    for (const Value& entry : *actors) {
      Player p = ReadActor(entry);
      if (p.actorNr <= 0) continue;
      // Needs localActor_, which is why the actor number is read before the player list.
      p.isLocal = p.actorNr == localActor_;
      room_.players[p.actorNr] = std::move(p);
    }
  state_ = ClientState::InRoom;
  if (pendingJoin_ == OpCode::CreateRoom) Notify([](ClientListener& l) { l.OnCreatedRoom(); });
  // OnCreatedRoom may already have left the room, which makes the state Leaving; joining is then
  // not announced.
  if (state_ == ClientState::InRoom) Notify([](ClientListener& l) { l.OnJoinedRoom(); });
}

namespace {

// An entry is an array of seven values in the order read below. A malformed one keeps an empty
// name, and the caller skips it.
RoomInfo ReadRoomInfo(const Value& entry) {
  RoomInfo r;
  const ValueArray* a = entry.Get<ValueArray>();
  if (!a || a->size() < 7) return r;
  r.name = (*a)[0].StringOr();
  if (const Table* t = (*a)[1].Get<Table>()) r.properties = *t;
  r.playerCount = (*a)[2].Or<std::int32_t>(0);
  r.maxPlayers = (*a)[3].Or<std::int32_t>(0);
  r.isOpen = (*a)[4].Or(true);
  r.isVisible = (*a)[5].Or(true);
  r.removed = (*a)[6].Or(false);
  return r;
}

// A null value deletes its key. Applying {a: null, c: 3} to {a: 1, b: 2} gives {b: 2, c: 3}.
void ApplyDiff(Table& into, const Table& diff) {
  for (const TableEntry& e : diff) {
    if (e.value.isNull())
      into.Erase(e.key);
    else
      into.Set(e.key, e.value);
  }
}

}  // namespace

// Fills o from a creation event and checks what the peer chose before any listener can act on it.
// On false the caller must drop o, which may be partly filled.
bool RealtimeClient::ReadCreation(const Parameters& p, std::int32_t sender, NetObject& o) {
  o.templateName = p.Get<std::string>(ParamKey::Template);
  if (const Int32Array* ids = p.GetPtr<Int32Array>(ParamKey::ViewIds)) o.viewIds = *ids;
  // The first view id is the object's key in objects_, so a creation without ids cannot be stored.
  if (o.viewIds.empty()) return false;
  o.owner = p.Get<std::int32_t>(ParamKey::Owner);
  o.creator = sender;
  o.position = p.Get<WireVec3>(ParamKey::Position);
  o.rotation = p.Get<WireQuat>(ParamKey::Rotation, WireQuat{});
  o.group = p.Get<std::uint8_t>(ParamKey::Group);
  const char* why = nullptr;
  // The template filter is asked first, and an empty filter allows any template. The rotation is
  // scaled in place during the test, so an accepted object has a unit rotation.
  if (settings_.canCreateOverNetwork && !settings_.canCreateOverNetwork(o.templateName))
    why = "the template may not be created over the network";
  else if (!IsFiniteVector(o.position) || !NormaliseRotation(o.rotation))
    why = "its position or rotation is not finite";
  if (why) {
    WarnAbout(sender, "[RealtimeClient] Refused creation of \"" + PeerTextForLog(o.templateName) +
                          "\" (view " + std::to_string(o.viewIds.front()) + ") from actor " +
                          std::to_string(sender) + ": " + why);
    return false;
  }
  if (const Value* d = p.Find(ParamKey::Data)) o.data = *d;
  return true;
}

// Lobby events are handled in any state by the first switch. The second switch is for room events
// and is reached only while in a room.
void RealtimeClient::OnEventMessage(const Message& m) {
  const Parameters& p = m.params;
  switch (m.event()) {
    case EventCode::RoomList:
    case EventCode::RoomListUpdate: {
      // The full list replaces the stored one; an update only changes the rooms it names.
      if (m.event() == EventCode::RoomList) roomList_.clear();
      std::vector<RoomInfo> rooms;
      if (const ValueArray* list = p.GetPtr<ValueArray>(ParamKey::RoomList))
        for (const Value& entry : *list) {
          RoomInfo r = ReadRoomInfo(entry);
          if (r.name.empty()) continue;
          // A room that was removed or hidden leaves the stored list but is still passed to the
          // listeners, which need the entry to take it off their display.
          if (r.removed || !r.isVisible)
            roomList_.erase(r.name);
          else
            roomList_[r.name] = r;
          rooms.push_back(std::move(r));
        }
      Notify([&](ClientListener& l) { l.OnRoomListUpdate(rooms); });
      return;
    }
    case EventCode::AppStats:
      appStats_.playersOnline = p.Get<std::int32_t>(ParamKey::PlayersOnline);
      appStats_.playersInRooms = p.Get<std::int32_t>(ParamKey::PlayersInRooms);
      // Derived, not sent: with 10 players online and 6 of them in rooms, 4 remain on the master.
      appStats_.playersOnMaster = appStats_.playersOnline - appStats_.playersInRooms;
      appStats_.roomCount = p.Get<std::int32_t>(ParamKey::RoomCount);
      Notify([&](ClientListener& l) { l.OnLobbyStatistics(appStats_); });
      return;
    default: break;
  }
  // Events that arrive after LeaveRoom was called are dropped, since the state is then Leaving.
  if (state_ != ClientState::InRoom) return;
  std::int32_t sender = p.Get<std::int32_t>(ParamKey::Sender);
  switch (m.event()) {
    case EventCode::Join:
      if (const ValueArray* actors = p.GetPtr<ValueArray>(ParamKey::ActorList))
        for (const Value& entry : *actors) {
          Player player = ReadActor(entry);
          // Players already known, including the local one from the join response, are not
          // announced again.
          if (player.actorNr <= 0 || room_.players.count(player.actorNr)) continue;
          room_.players[player.actorNr] = player;
          Notify([&](ClientListener& l) { l.OnPlayerEnteredRoom(player); });
        }
      return;
    case EventCode::Leave: {
      auto it = room_.players.find(p.Get<std::int32_t>(ParamKey::ActorNr));
      if (it == room_.players.end()) return;
      // Moved out before the erase so that listeners get the player's data while FindPlayer
      // already returns null. Objects the player owned stay in objects_ until Destroy events name
      // them.
      Player player = std::move(it->second);
      room_.players.erase(it);
      Notify([&](ClientListener& l) { l.OnPlayerLeftRoom(player); });
      return;
    }
    case EventCode::MasterClientSwitched: {
      room_.masterClient = p.Get<std::int32_t>(ParamKey::MasterClient);
      if (const Player* master = masterClient()) {
        // Listeners get a copy because a callback may change the player map the pointer leads
        // into. If the new master is not a known player, its number is stored but no callback is
        // raised.
        Player copy = *master;
        Notify([&](ClientListener& l) { l.OnMasterClientSwitched(copy); });
      }
      return;
    }
    case EventCode::PropertiesChanged: {
      std::int32_t target = p.Get<std::int32_t>(ParamKey::TargetActor);
      Table diff;
      if (const Table* t = p.GetPtr<Table>(ParamKey::Properties)) diff = *t;
      // Target 0 means the room itself; other values are actor numbers.
      if (target == 0) {
        ApplyDiff(room_.properties, diff);
        // Settings missing from the event keep their current values.
        room_.maxPlayers = p.Get<std::int32_t>(ParamKey::MaxPlayers, room_.maxPlayers);
        room_.isOpen = p.Get<bool>(ParamKey::IsOpen, room_.isOpen);
        room_.isVisible = p.Get<bool>(ParamKey::IsVisible, room_.isVisible);
        Notify([&](ClientListener& l) { l.OnRoomPropertiesChanged(diff); });
        return;
      }
      auto it = room_.players.find(target);
      if (it == room_.players.end()) return;
      ApplyDiff(it->second.properties, diff);
      if (const std::string* nick = p.GetPtr<std::string>(ParamKey::Nickname)) it->second.nickname = *nick;
      Player copy = it->second;
      Notify([&](ClientListener& l) { l.OnPlayerPropertiesChanged(copy, diff); });
      return;
    }
    case EventCode::CustomEvent: {
      std::uint8_t code = p.Get<std::uint8_t>(ParamKey::EventCode);
      Value data;
      if (const Value* d = p.Find(ParamKey::Data)) data = *d;
      Notify([&](ClientListener& l) { l.OnEvent(code, data, sender); });
      return;
    }
    case EventCode::Rpc: {
      // The view id is passed on without a look into objects_, so a listener must expect ids it
      // does not know.
      RpcCall call;
      call.viewId = p.Get<std::int32_t>(ParamKey::ViewId);
      call.method = p.Get<std::string>(ParamKey::Method);
      if (const ValueArray* args = p.GetPtr<ValueArray>(ParamKey::Arguments)) call.args = *args;
      call.sender = sender;
      Notify([&](ClientListener& l) { l.OnRpc(call); });
      return;
    }
    case EventCode::Instantiate: {
      NetObject o;
      if (!ReadCreation(p, sender, o)) return;
      objects_[o.viewIds.front()] = o;
      Notify([&](ClientListener& l) { l.OnInstantiate(o); });
      return;
    }
    case EventCode::Destroy: {
      std::int32_t viewId = p.Get<std::int32_t>(ParamKey::ViewId);
      // Objects are keyed by their first view id, so only that id matches. An unknown one is
      // ignored, for example when Destroy has already removed the object here.
      if (!objects_.erase(viewId)) return;
      Notify([&](ClientListener& l) { l.OnDestroy(viewId, sender); });
      return;
    }
    case EventCode::Transform: {
      std::vector<TransformUpdate> updates;
      std::size_t refused = 0;
      if (const ValueArray* list = p.GetPtr<ValueArray>(ParamKey::Transforms))
        for (std::size_t i = 0; i + 2 < list->size(); i += 3) {
          const std::int32_t* id = (*list)[i].Get<std::int32_t>();
          const WireVec3* pos = (*list)[i + 1].Get<WireVec3>();
          const WireQuat* rot = (*list)[i + 2].Get<WireQuat>();
          // An update with a value of the wrong type is skipped without being counted as refused.
          if (!id || !pos || !rot) continue;
          TransformUpdate u{*id, *pos, *rot};
          if (IsFiniteVector(u.position) && NormaliseRotation(u.rotation))
            updates.push_back(u);
          else
            ++refused;
        }
      if (refused)
        WarnAbout(sender, "[RealtimeClient] Refused " + std::to_string(refused) + " transforms from actor " +
                              std::to_string(sender) + ": position or rotation not finite");
      if (!updates.empty()) Notify([&](ClientListener& l) { l.OnTransforms(sender, updates); });
      return;
    }
    default: return;
  }
}

// ---------------------------------------------------------------- lobby and rooms

bool RealtimeClient::JoinLobby() {
  if (state_ != ClientState::ConnectedToMaster) return false;
  if (!Queue(Message::Request(OpCode::JoinLobby))) return false;
  // Set only once the request is queued, so a refused one leaves the client at the master.
  state_ = ClientState::JoiningLobby;
  return true;
}

bool RealtimeClient::LeaveLobby() {
  if (state_ != ClientState::InLobby) return false;
  // The state remains InLobby until the server's answer arrives.
  return Queue(Message::Request(OpCode::LeaveLobby));
}

// True means the request is queued; the outcome comes as OnCreatedRoom and OnJoinedRoom, or as
// OnCreateRoomFailed.
bool RealtimeClient::CreateRoom(const std::string& name, const RoomOptions& options) {
  if (state_ != ClientState::ConnectedToMaster && state_ != ClientState::InLobby) return false;
  ValueArray keys;
  for (const std::string& k : options.lobbyKeys) keys.emplace_back(k);
  Message m = Message::Request(OpCode::CreateRoom);
  m.With(ParamKey::RoomName, name)
      .With(ParamKey::MaxPlayers, options.maxPlayers)
      .With(ParamKey::IsOpen, options.isOpen)
      .With(ParamKey::IsVisible, options.isVisible)
      .With(ParamKey::PublishUserId, options.publishUserId)
      .With(ParamKey::LobbyKeys, std::move(keys))
      .With(ParamKey::RoomProperties, options.customProperties)
      .With(ParamKey::Nickname, nickname_);
  if (!options.password.empty()) m.With(ParamKey::Password, options.password);
  if (!Queue(m)) return false;
  // Saved before state_ is overwritten, so that a refusal can restore it.
  stateBeforeJoin_ = state_;
  state_ = ClientState::Joining;
  pendingJoin_ = OpCode::CreateRoom;
  return true;
}

bool RealtimeClient::JoinRoom(const std::string& name, const std::string& password) {
  if (state_ != ClientState::ConnectedToMaster && state_ != ClientState::InLobby) return false;
  // Offline there is no other room: joining makes the local one.
  if (offline_) return CreateRoom(name, RoomOptions{});
  if (!Queue(Message::Request(OpCode::JoinRoom)
                 .With(ParamKey::RoomName, name)
                 .With(ParamKey::Password, password)
                 .With(ParamKey::Nickname, nickname_)))
    return false;
  stateBeforeJoin_ = state_;
  state_ = ClientState::Joining;
  pendingJoin_ = OpCode::JoinRoom;
  return true;
}

bool RealtimeClient::JoinRandomRoom(const Table& expected, std::int32_t maxPlayers) {
  if (state_ != ClientState::ConnectedToMaster && state_ != ClientState::InLobby) return false;
  // The expected properties and the player limit have no use offline. The listeners get
  // OnCreatedRoom as well as OnJoinedRoom, as for any creation.
  if (offline_) return CreateRoom("", RoomOptions{});
  if (!Queue(Message::Request(OpCode::JoinRandomRoom)
                 .With(ParamKey::ExpectedProperties, expected)
                 .With(ParamKey::MaxPlayers, maxPlayers)
                 .With(ParamKey::Nickname, nickname_)))
    return false;
  stateBeforeJoin_ = state_;
  state_ = ClientState::Joining;
  pendingJoin_ = OpCode::JoinRandomRoom;
  return true;
}

bool RealtimeClient::LeaveRoom() {
  if (state_ != ClientState::InRoom) return false;
  if (!Queue(Message::Request(OpCode::LeaveRoom))) return false;
  state_ = ClientState::Leaving;
  return true;
}

// Clears what is tied to one room. View ids are built from the actor number and warnings are
// counted by it, and the same number can mean another player in the next room, so both start over.
void RealtimeClient::ResetRoom() {
  room_ = Room{};
  localActor_ = 0;
  objects_.clear();
  lastViewSlot_ = 0;
  warnings_.Clear();
}

// The pointer leads into room_.players and is valid only until that player leaves or the room is
// reset, so it should not be kept across Service.
const Player* RealtimeClient::FindPlayer(std::int32_t actorNr) const {
  if (!inRoom()) return nullptr;
  auto it = room_.players.find(actorNr);
  return it == room_.players.end() ? nullptr : &it->second;
}

const Player* RealtimeClient::localPlayer() const { return FindPlayer(localActor_); }
const Player* RealtimeClient::masterClient() const { return FindPlayer(room_.masterClient); }

// Shared by the room (actor 0) and player setters. Settings other than properties arrive in extra,
// whose parameters are taken over first. Nothing changes locally here: room_ is updated when the
// PropertiesChanged event arrives.
bool RealtimeClient::SendProperties(std::int32_t actorNr, const Table* properties, Message extra) {
  if (!inRoom()) return false;
  Message m = Message::Request(OpCode::SetProperties);
  m.params = std::move(extra.params);
  m.With(ParamKey::TargetActor, actorNr);
  if (properties) m.With(ParamKey::Properties, *properties);
  return Queue(m);
}

bool RealtimeClient::SetRoomProperties(const Table& properties) { return SendProperties(0, &properties, {}); }

bool RealtimeClient::SetPlayerProperties(std::int32_t actorNr, const Table& properties) {
  if (!FindPlayer(actorNr)) return false;
  return SendProperties(actorNr, &properties, {});
}

bool RealtimeClient::SetMaxPlayers(std::int32_t maxPlayers) {
  Message extra;
  extra.params.Set(ParamKey::MaxPlayers, maxPlayers);
  return SendProperties(0, nullptr, std::move(extra));
}

bool RealtimeClient::SetIsOpen(bool open) {
  Message extra;
  extra.params.Set(ParamKey::IsOpen, open);
  return SendProperties(0, nullptr, std::move(extra));
}

bool RealtimeClient::SetIsVisible(bool visible) {
  Message extra;
  extra.params.Set(ParamKey::IsVisible, visible);
  return SendProperties(0, nullptr, std::move(extra));
}

bool RealtimeClient::SetMasterClient(std::int32_t actorNr) {
  if (!isMasterClient() || !FindPlayer(actorNr)) return false;
  return Queue(Message::Request(OpCode::ChangeMasterClient).With(ParamKey::MasterClient, actorNr));
}

// The scene is stored as a room property instead of being sent as an event, so players who join
// later find it through roomScene().
bool RealtimeClient::LoadSceneForAll(const std::string& sceneName) {
  if (!isMasterClient()) return false;
  return SetRoomProperties(Table{{PropertyKeys::LoadedScene, Value(sceneName)}});
}

std::string RealtimeClient::roomScene() const {
  if (!inRoom()) return {};
  const Value* v = room_.properties.Find(PropertyKeys::LoadedScene);
  return v ? v->StringOr() : std::string();
}

// 0 means no team, and is also the answer for an unknown player or a value of another type.
std::uint8_t RealtimeClient::TeamOf(std::int32_t actorNr) const {
  const Player* p = FindPlayer(actorNr);
  if (!p) return 0;
  const Value* v = p->properties.Find(PropertyKeys::Team);
  return v ? v->Or<std::uint8_t>(0) : 0;
}

// For a player without a team; SwitchTeam is for one who has a team. Both look at the property as
// last confirmed by the server, so a request still on its way does not count yet.
bool RealtimeClient::JoinTeam(std::uint8_t team) {
  if (TeamOf(localActor_) != 0) return false;
  return JoinOrSwitchTeam(localActor_, team);
}

bool RealtimeClient::SwitchTeam(std::uint8_t team) {
  if (TeamOf(localActor_) == 0) return false;
  return JoinOrSwitchTeam(localActor_, team);
}

bool RealtimeClient::JoinOrSwitchTeam(std::int32_t actorNr, std::uint8_t team) {
  // Team 0 is how TeamOf says that there is none, so it cannot be joined.
  if (team == 0) return false;
  return SetPlayerProperties(actorNr, Table{{PropertyKeys::Team, Value(team)}});
}

bool RealtimeClient::LeaveTeam() {
  if (TeamOf(localActor_) == 0) return false;
  // A null value removes the key when the change is applied, after which TeamOf gives 0.
  return SetPlayerProperties(localActor_, Table{{PropertyKeys::Team, Value()}});
}

// ---------------------------------------------------------------- relay

bool RealtimeClient::RaiseEvent(std::uint8_t code, const Value& data, ReceiverGroup group,
                                std::int32_t targetActor, bool reliable) {
  // Unlike SendRpc, this raises nothing locally: OnEvent comes only from what the server sends
  // back.
  if (!inRoom()) return false;
  return Queue(Message::Request(OpCode::RaiseEvent)
                   .With(ParamKey::EventCode, code)
                   .With(ParamKey::Data, data)
                   .With(ParamKey::Receivers, static_cast<std::uint8_t>(group))
                   .With(ParamKey::TargetActor, targetActor),
               reliable ? Channel::Reliable : Channel::Unreliable);
}

// Splits a call into a share sent through the server and a share run here. All runs locally and is
// sent to the others. A call to the master or to one player runs locally if that is this client
// and is otherwise only sent. The local OnRpc is raised before this returns, while the remote
// share is still waiting in the queue.
bool RealtimeClient::SendRpc(std::int32_t viewId, const std::string& method, ValueArray args,
                             RpcTarget target, std::int32_t targetActor) {
  if (!inRoom()) return false;
  bool local = false;
  ReceiverGroup group = ReceiverGroup::Others;
  bool remote = true;
  switch (target) {
    case RpcTarget::All: local = true; break;
    case RpcTarget::Others: break;
    case RpcTarget::MasterClient:
      group = ReceiverGroup::MasterClient;
      local = isMasterClient();
      remote = !local;
      break;
    case RpcTarget::Player:
      if (!FindPlayer(targetActor)) return false;
      group = ReceiverGroup::Actors;
      local = targetActor == localActor_;
      remote = !local;
      break;
  }
  if (remote) {
    // Written in place: the arguments are encoded from the caller's array, not copied first.
    const std::size_t start = outgoingBytes_.size();
    MessageWriter w(outgoingBytes_, MessageKind::Request, static_cast<std::uint8_t>(OpCode::Rpc));
    w.Param(ParamKey::ViewId, Value(viewId));
    w.Param(ParamKey::Method, Value(method));
    // Announces args.size() elements, so exactly that many must be written next, before another
    // parameter.
    w.BeginArrayParam(ParamKey::Arguments, args.size());
    Writer elements(outgoingBytes_);
    for (const Value& arg : args) elements.Write(arg);
    w.Param(ParamKey::Receivers, Value(static_cast<std::uint8_t>(group)));
    if (group == ReceiverGroup::Actors) w.Param(ParamKey::TargetActor, Value(targetActor));
    // If the call is too large nothing runs locally either, so the sender and its peers do not
    // drift apart.
    if (!QueueEncoded(OpCode::Rpc, start, Channel::Reliable)) return false;
  }
  if (local) {
    RpcCall call{viewId, method, std::move(args), localActor_};
    Notify([&](ClientListener& l) { l.OnRpc(call); });
  }
  return true;
}

// Searches all ids of each object, because the map's key covers only the first one. The pointer is
// valid until the object is erased.
const NetObject* RealtimeClient::FindObject(std::int32_t viewId) const {
  for (const auto& [id, o] : objects_)
    if (std::find(o.viewIds.begin(), o.viewIds.end(), viewId) != o.viewIds.end()) return &o;
  return nullptr;
}

// Returns 0 when the actor's whole range is in use.
std::int32_t RealtimeClient::AllocateViewId() {
  // Ids go round the range, so that an id freed a moment ago is not reused while a refusal
  // naming it may still be on its way.
  for (std::int32_t n = 0; n < kViewIdsPerActor - 1; ++n) {
    // Slots run from 1 to kViewIdsPerActor - 1, leaving out 0. If the range were 1000, actor 2
    // would start at slot 1 with id 2001, and after slot 999 the sum (999 + 0) % 999 + 1 leads
    // back to 1.
    std::int32_t k = (lastViewSlot_ + n) % (kViewIdsPerActor - 1) + 1;
    std::int32_t id = localActor_ * kViewIdsPerActor + k;
    if (!FindObject(id)) {
      lastViewSlot_ = k;
      return id;
    }
  }
  return 0;
}

// Creates the object here at once, without waiting for the server; a later refusal removes it
// through OnInstantiateRefused. An empty result means that nothing was stored or sent.
std::optional<NetObject> RealtimeClient::Instantiate(const std::string& templateName, WireVec3 position,
                                                     WireQuat rotation, std::uint8_t group, Value data,
                                                     bool roomObject, int viewCount) {
  if (!inRoom() || templateName.empty() || viewCount < 1 ||
      static_cast<std::size_t>(viewCount) > kMaxViewsPerObject)
    return std::nullopt;
  // Room objects get owner 0, and only the master client may create them.
  if (roomObject && !isMasterClient()) return std::nullopt;
  NetObject o;
  o.templateName = templateName;
  o.owner = roomObject ? 0 : localActor_;
  o.creator = localActor_;
  o.position = position;
  o.rotation = rotation;
  o.group = group;
  o.data = std::move(data);
  // Reserve ids one by one so that the object's own ids are not handed out twice.
  for (int i = 0; i < viewCount; ++i) {
    std::int32_t id = AllocateViewId();
    if (id == 0) {
      for (std::int32_t taken : o.viewIds) objects_.erase(taken);
      return std::nullopt;
    }
    o.viewIds.push_back(id);
    objects_[id] = NetObject{templateName, {id}, o.owner, o.creator, {}, {}, 0, {}};
  }
  // With three views the entries of the second and third id go away and the first is replaced by
  // the full object, so one entry remains for all three ids.
  for (std::size_t i = 1; i < o.viewIds.size(); ++i) objects_.erase(o.viewIds[i]);
  objects_[o.viewIds.front()] = o;
  Message m = Message::Request(OpCode::Instantiate);
  m.With(ParamKey::Template, templateName)
      .With(ParamKey::ViewIds, o.viewIds)
      .With(ParamKey::Owner, o.owner)
      .With(ParamKey::Position, position)
      .With(ParamKey::Rotation, rotation)
      .With(ParamKey::Group, group)
      .With(ParamKey::Data, o.data);
  if (!Queue(m)) {
    // The request was too large to queue, so the object is withdrawn before any listener hears of
    // it.
    objects_.erase(o.viewIds.front());
    return std::nullopt;
  }
  Notify([&](ClientListener& l) { l.OnInstantiate(o); });
  return o;
}

// Accepts any view id of the object. A room object has owner 0, which matches no player, so only
// the master client can destroy it.
bool RealtimeClient::Destroy(std::int32_t viewId) {
  const NetObject* o = FindObject(viewId);
  if (!o || (o->owner != localActor_ && !isMasterClient())) return false;
  // Copied out because o points into objects_ and is no longer valid after the erase below.
  std::int32_t id = o->viewIds.front();
  if (!Queue(Message::Request(OpCode::Destroy).With(ParamKey::ViewId, id))) return false;
  objects_.erase(id);
  Notify([&](ClientListener& l) { l.OnDestroy(id, localActor_); });
  return true;
}

// Flattens the updates into the groups of three that the Transform event is read in, so two
// updates become six values. They go unreliably: a lost one is made good by the next update of
// that view.
bool RealtimeClient::SendTransforms(const std::vector<TransformUpdate>& updates) {
  if (!inRoom() || updates.empty()) return false;
  ValueArray flat;
  flat.reserve(updates.size() * 3);
  for (const TransformUpdate& u : updates) {
    flat.emplace_back(u.viewId);
    flat.emplace_back(u.position);
    flat.emplace_back(u.rotation);
  }
  return Queue(Message::Request(OpCode::Transform).With(ParamKey::Transforms, std::move(flat)),
               Channel::Unreliable);
}

}  // namespace gb
