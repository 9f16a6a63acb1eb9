/*
 * Carries messages over one ENet host, giving each connection a numeric id kept in the ENet peer's
 * data field. Send passes a message straight to ENet while the connection has room there and
 * otherwise parks it in that connection's outbox, which Release empties during Poll and Flush.
 * Room appears when ENet frees packets, since the free callback lowers the outbox's byte count.
 * ENet's events go through Take, which keeps the peer, outbox, connected and closing tables in
 * step. There are no locks, so only one thread at a time may use a transport.
 */
#include "realtime/transport/EnetTransport.h"

#include <enet/enet.h>
#include <spdlog/spdlog.h>

#include <chrono>

namespace gb {

namespace {

// Splits at the last colon and needs a non-empty host. At most five digits reach std::stoul, which
// therefore cannot throw: "host:70000" passes the digit test and is refused by the range test.
bool ParseAddress(const std::string& text, ENetAddress& out) {
  std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = text.substr(0, colon);
  std::string portText = text.substr(colon + 1);
  if (portText.empty() || portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos)
    return false;
  unsigned long port = std::stoul(portText);
  if (port == 0 || port > 65535) return false;
  if (enet_address_set_host(&out, host.c_str()) != 0) return false;
  out.port = static_cast<enet_uint16>(port);
  return true;
}

// The data field holds the id itself, not a pointer to anything. A null field reads as 0, which
// Take treats as a peer without an id.
PeerId IdOf(const ENetPeer* peer) {
  return static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(peer->data));
}

// ENet frees a packet once it has left (unreliable) or been acknowledged (reliable), or when
// its connection is reset.
void ENET_CALLBACK PacketFreed(ENetPacket* packet) {
  *static_cast<std::size_t*>(packet->userData) -= packet->dataLength;
}

}  // namespace

std::unique_ptr<EnetTransport> EnetTransport::Create(const Options& options, std::string& error) {
  if (enet_initialize() != 0) {
    error = "ENet could not be initialised";
    return nullptr;
  }
  std::unique_ptr<EnetTransport> t(new EnetTransport());
  t->options_ = options;
  t->log_ = options.logger ? options.logger : spdlog::default_logger();
  ENetAddress address{};
  ENetAddress* bind = nullptr;
  if (!options.bindAddress.empty()) {
    if (enet_address_set_host_ip(&address, options.bindAddress.c_str()) != 0 &&
        enet_address_set_host(&address, options.bindAddress.c_str()) != 0) {
      error = "cannot use bind address \"" + options.bindAddress + "\"";
      return nullptr;
    }
    address.port = options.port;
    bind = &address;
  }
  t->host_ = enet_host_create(bind, options.maxPeers, 2, 0, 0);
  if (!t->host_) {
    error = bind ? "cannot listen on UDP " + options.bindAddress + ":" + std::to_string(options.port) +
                       " (port in use or not allowed)"
                 : "cannot create an ENet client host";
    return nullptr;
  }
  t->host_->maximumPacketSize = options.maxPacketSize;
  ENetAddress bound{};
  // With port 0 the system picks the port, so the real one is read back from the socket.
  if (enet_socket_get_address(t->host_->socket, &bound) == 0) t->port_ = bound.port;
  return t;
}

EnetTransport::~EnetTransport() {
  if (!host_) return;
  // Tells each remote without waiting for an answer. Packets dropped here still run PacketFreed,
  // so outboxes_ must be alive, as it is until this body ends.
  for (auto& [id, peer] : peers_) enet_peer_disconnect_now(peer, 0);
  enet_host_flush(host_);
  enet_host_destroy(host_);  // frees the last packets, which count down their outboxes
}

PeerId EnetTransport::Connect(const std::string& address) {
  ENetAddress a{};
  if (!ParseAddress(address, a)) return 0;
  ENetPeer* peer = enet_host_connect(host_, &a, 2, 0);
  if (!peer) return 0;
  PeerId id = nextPeer_++;
  peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
  // Equal minimum and maximum let elapsed time alone decide when a peer is dropped; 0 keeps ENet's
  // default retry limit.
  enet_peer_timeout(peer, 0, options_.timeoutMs, options_.timeoutMs);
  peers_[id] = peer;
  outboxes_[id] = std::make_unique<Outbox>();
  return id;
}

bool EnetTransport::Send(PeerId id, std::span<const std::uint8_t> bytes, Channel channel) {
  auto it = peers_.find(id);
  if (it == peers_.end() || !connected_.count(id)) return SendFailed(id, bytes.size(), "not connected");
  if (closing_.count(id)) return SendFailed(id, bytes.size(), "closing");
  if (bytes.size() > options_.maxPacketSize)
    return SendFailed(id, bytes.size(), "larger than the packet limit");
  Outbox& outbox = *outboxes_[id];
  // A newcomer waits behind whatever waits already, or it would overtake. A connection with
  // nothing in ENet takes a message of any permitted size, since one above maxBytesInFlight would
  // otherwise wait forever. With a limit of 262144 and 200000 bytes held, a 70000-byte message
  // waits (270000); with nothing held it goes at once.
  if (!outbox.waiting.empty() || (outbox.inEnet > 0 && outbox.inEnet + bytes.size() > options_.maxBytesInFlight)) {
    // Sent in order after what waits already.
    outbox.waiting.emplace_back(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), channel);
    outbox.waitingBytes += bytes.size();
    waiting_.insert(id);
    return true;
  }
  return Hand(it->second, outbox, bytes, channel);
}

bool EnetTransport::Hand(ENetPeer* peer, Outbox& outbox, std::span<const std::uint8_t> bytes, Channel channel) {
  PeerId id = IdOf(peer);
  enet_uint32 flags = channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
  if (!packet) return SendFailed(id, bytes.size(), "out of memory");
  outbox.inEnet += bytes.size();
  packet->userData = &outbox.inEnet;
  packet->freeCallback = PacketFreed;
  if (enet_peer_send(peer, static_cast<enet_uint8>(channel), packet) != 0) {
    // ENet leaves a refused packet to the caller. Destroying it runs PacketFreed, which takes the
    // bytes off the count again.
    enet_packet_destroy(packet);
    return SendFailed(id, bytes.size(), "refused by ENet");
  }
  return true;
}

void EnetTransport::Release() {
  for (auto at = waiting_.begin(); at != waiting_.end();) {
    auto peer = peers_.find(*at);
    auto box = outboxes_.find(*at);
    if (peer == peers_.end() || box == outboxes_.end()) {
      at = waiting_.erase(at);
      continue;
    }
    Outbox& outbox = *box->second;
    while (!outbox.waiting.empty() &&
           (outbox.inEnet == 0 || outbox.inEnet + outbox.waiting.front().first.size() <= options_.maxBytesInFlight)) {
      auto [bytes, channel] = std::move(outbox.waiting.front());
      outbox.waiting.pop_front();
      outbox.waitingBytes -= bytes.size();
      Hand(peer->second, outbox, bytes, channel);
    }
    if (!outbox.waiting.empty()) {
      ++at;
      continue;
    }
    // ENet refuses sends to a peer once a disconnect is asked for, so the close is issued only
    // after the last waiting message was handed over.
    if (outbox.closeAfter) enet_peer_disconnect_later(peer->second, outbox.closeData);
    at = waiting_.erase(at);
  }
}

bool EnetTransport::SendFailed(PeerId id, std::size_t bytes, const char* reason) {
  ++sendFailures_;
  double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  if (now - lastFailureLog_ >= 1.0) {
    // The failure being logged is not counted as missed. If failure 1 was logged and 2 to 5 fell
    // within the same second, failure 6 gives 6 - 1 - 1 = 4 not logged.
    std::uint64_t unlogged = sendFailures_ - failuresLogged_ - 1;
    log_->warn("Could not send {} bytes to connection {}: {} (send failures so far: {}{})", bytes, id, reason,
               sendFailures_, unlogged ? ", " + std::to_string(unlogged) + " not logged" : std::string());
    lastFailureLog_ = now;
    failuresLogged_ = sendFailures_;
  }
  return false;
}

void EnetTransport::Disconnect(PeerId id, std::uint32_t data) {
  auto it = peers_.find(id);
  if (it == peers_.end() || closing_.count(id)) return;
  // Until the Disconnected event is made, this mark makes Send refuse, Take discard what arrives
  // and a second Disconnect do nothing.
  closing_.insert(id);
  if (!connected_.count(id)) {
    // Still connecting: nothing to tell the remote.
    it->second->data = nullptr;
    enet_peer_reset(it->second);
    peers_.erase(it);
    outboxes_.erase(id);
    closing_.erase(id);
    // ENet reports nothing for a peer that was reset, so the event is made here and handed out by
    // the next Poll.
    TransportEvent e;
    e.type = TransportEvent::Type::Disconnected;
    e.peer = id;
    e.data = data;
    e.localRequest = true;
    e.wasConnected = false;
    pending_.push_back(std::move(e));
    return;
  }
  Outbox& outbox = *outboxes_[id];
  if (!outbox.waiting.empty()) {
    // After what waits to enter ENet, as after what ENet holds.
    outbox.closeAfter = true;
    outbox.closeData = data;
    return;
  }
  enet_peer_disconnect_later(it->second, data);
}

void EnetTransport::Take(const void* raw, std::vector<TransportEvent>& out) {
  const ENetEvent& event = *static_cast<const ENetEvent*>(raw);
  TransportEvent e;
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
      PeerId id = IdOf(event.peer);
      if (id == 0) {  // an incoming connection
        id = nextPeer_++;
        event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
        enet_peer_timeout(event.peer, 0, options_.timeoutMs, options_.timeoutMs);
        peers_[id] = event.peer;
        outboxes_[id] = std::make_unique<Outbox>();
      }
      connected_.insert(id);
      e.type = TransportEvent::Type::Connected;
      e.peer = id;
      break;
    }
    case ENET_EVENT_TYPE_DISCONNECT: {
      PeerId id = IdOf(event.peer);
      e.type = TransportEvent::Type::Disconnected;
      e.peer = id;
      e.data = event.data;
      e.localRequest = closing_.count(id) != 0;
      e.wasConnected = connected_.count(id) != 0;
      // ENet reports a timeout with data 0, so a remote has to close with a nonzero number to be
      // told apart from a lost link.
      e.timedOut = !e.localRequest && event.data == 0;
      // ENet reuses peer slots and keeps this field, so a stale id would make the next incoming
      // connection look like this one.
      event.peer->data = nullptr;
      peers_.erase(id);
      connected_.erase(id);
      outboxes_.erase(id);  // ENet freed the connection's packets before reporting it
      waiting_.erase(id);
      closing_.erase(id);
      if (id == 0) return;
      break;
    }
    case ENET_EVENT_TYPE_RECEIVE: {
      e.type = TransportEvent::Type::Received;
      e.peer = IdOf(event.peer);
      e.channel = event.channelID == 0 ? Channel::Reliable : Channel::Unreliable;
      e.bytes.assign(event.packet->data, event.packet->data + event.packet->dataLength);
      // Destroyed before the check below so that a discarded message does not leak; its bytes are
      // already copied.
      enet_packet_destroy(event.packet);
      if (e.peer == 0 || closing_.count(e.peer)) return;
      break;
    }
    default: return;
  }
  out.push_back(std::move(e));
}

int EnetTransport::Service(ENetEvent* event, std::uint32_t timeoutMs) {
  // The host never limits bandwidth, yet in the second after any peer connects ENet tells
  // every connected peer the limits again, reliably: with clients coming and going, a message
  // to each client every second that carries nothing new.
  host_->recalculateBandwidthLimits = 0;
  return enet_host_service(host_, event, timeoutMs);
}

void EnetTransport::Wait(std::uint32_t timeoutMs) {
  ENetEvent event;
  if (Service(&event, timeoutMs) > 0) Take(&event, pending_);
}

void EnetTransport::Poll(std::vector<TransportEvent>& events) {
  // Events kept by Wait and Disconnect are older than what ENet still holds, so they go first.
  for (TransportEvent& e : pending_) events.push_back(std::move(e));
  pending_.clear();
  ENetEvent event;
  while (Service(&event, 0) > 0) Take(&event, events);
  // Comes after the events because the acknowledgements read by Service are what make room.
  Release();
}

void EnetTransport::Flush() {
  Release();
  enet_host_flush(host_);
}

int EnetTransport::RoundTripMs(PeerId id) const {
  auto it = peers_.find(id);
  if (it == peers_.end() || !connected_.count(id)) return -1;
  return static_cast<int>(it->second->roundTripTime);
}

std::size_t EnetTransport::QueuedBytes(PeerId id) const {
  auto it = outboxes_.find(id);
  return it == outboxes_.end() ? 0 : it->second->inEnet + it->second->waitingBytes;
}

}  // namespace gb
