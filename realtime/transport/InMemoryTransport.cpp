/*
 * Connects transports of one process by pushing events straight into each other's inbox. A
 * connection is a pair of Links, one on each side, holding the other transport and the id used
 * there, since both sides number it on their own. Send, Disconnect and Sever act on the remote at
 * once, but callers learn of it only through their own Poll. Nothing here locks, so connected
 * transports must not be used from several threads at the same time.
 */
#include "realtime/transport/InMemoryTransport.h"

#include <algorithm>

namespace gb {

InMemoryTransport::InMemoryTransport(InMemoryNetwork& network) : network_(network) {}

InMemoryTransport::~InMemoryTransport() {
  network_.Unlisten(this);
  // The remotes hold raw pointers to this transport, so each has to forget its link before the
  // object is gone.
  for (auto& [id, link] : peers_) link.remote->Drop(link.remotePeer, 0, true);
}

bool InMemoryTransport::Listen(const std::string& address) { return network_.Listen(address, this); }

PeerId InMemoryTransport::Connect(const std::string& address) {
  PeerId id = nextPeer_++;
  InMemoryTransport* remote = network_.Find(address);
  // A failed connection still gets an id; the failure follows as an event, like a remote that
  // never answered.
  if (!remote || remote == this) {
    TransportEvent e;
    e.type = TransportEvent::Type::Disconnected;
    e.peer = id;
    e.timedOut = true;
    e.wasConnected = false;
    Push(std::move(e));
    return id;
  }
  PeerId remotePeer = remote->Accept(this, id);
  peers_[id] = Link{remote, remotePeer};
  TransportEvent e;
  e.type = TransportEvent::Type::Connected;
  e.peer = id;
  Push(std::move(e));
  return id;
}

PeerId InMemoryTransport::Accept(InMemoryTransport* from, PeerId fromPeer) {
  PeerId id = nextPeer_++;
  peers_[id] = Link{from, fromPeer};
  TransportEvent e;
  e.type = TransportEvent::Type::Connected;
  e.peer = id;
  Push(std::move(e));
  return id;
}

bool InMemoryTransport::Send(PeerId peer, std::span<const std::uint8_t> bytes, Channel channel) {
  auto it = peers_.find(peer);
  if (it == peers_.end() || bytes.size() > maxSendSize_) return false;
  TransportEvent e;
  e.type = TransportEvent::Type::Received;
  // The receiver knows the connection by its own id, not by the sender's.
  e.peer = it->second.remotePeer;
  e.channel = channel;
  e.bytes.assign(bytes.begin(), bytes.end());
  it->second.remote->Push(std::move(e));
  return true;
}

void InMemoryTransport::Disconnect(PeerId peer, std::uint32_t data) {
  auto it = peers_.find(peer);
  if (it == peers_.end()) return;
  Link link = it->second;
  peers_.erase(it);
  // Messages sent earlier are already ahead of this event in the remote's inbox, so they are still
  // delivered.
  link.remote->Drop(link.remotePeer, data, false);
  TransportEvent e;
  e.type = TransportEvent::Type::Disconnected;
  e.peer = peer;
  e.data = data;
  e.localRequest = true;
  Push(std::move(e));
}

void InMemoryTransport::Sever(PeerId peer) {
  auto it = peers_.find(peer);
  if (it == peers_.end()) return;
  Link link = it->second;
  peers_.erase(it);
  link.remote->Drop(link.remotePeer, 0, true);
  TransportEvent e;
  e.type = TransportEvent::Type::Disconnected;
  e.peer = peer;
  e.timedOut = true;
  Push(std::move(e));
}

void InMemoryTransport::Drop(PeerId peer, std::uint32_t data, bool timedOut) {
  // An id that is already gone raises no event, so a side hears of a link's end once.
  if (!peers_.erase(peer)) return;
  TransportEvent e;
  e.type = TransportEvent::Type::Disconnected;
  e.peer = peer;
  e.data = data;
  e.timedOut = timedOut;
  Push(std::move(e));
}

void InMemoryTransport::Push(TransportEvent event) {
  if (event.type == TransportEvent::Type::Received) {
    if (event.peer >= unread_.size()) unread_.resize(event.peer + 1);
    unread_[event.peer] += event.bytes.size();
  }
  inbox_.push_back(std::move(event));
}

std::size_t InMemoryTransport::QueuedBytes(PeerId peer) const {
  auto it = peers_.find(peer);
  if (it == peers_.end()) return 0;
  // The count lives with the receiver: Push raises it and Poll lowers it on delivery, so held
  // messages still weigh on the sender.
  const auto& unread = it->second.remote->unread_;
  PeerId remote = it->second.remotePeer;
  return remote < unread.size() ? unread[remote] : 0;
}

void InMemoryTransport::SetReadLimit(PeerId peer, std::size_t bytesPerPoll) {
  if (bytesPerPoll == kUnlimited)
    readLimits_.erase(peer);
  else
    readLimits_[peer] = ReadLimit{bytesPerPoll, 0};
}

void InMemoryTransport::Poll(std::vector<TransportEvent>& events) {
  for (auto& [peer, limit] : readLimits_)
    limit.allowance = std::min(limit.allowance + limit.bytesPerPoll, kUnlimited / 2);
  std::vector<TransportEvent> waiting;
  std::map<PeerId, bool> held;  // a peer's later events wait behind its first waiting one
  for (auto& e : inbox_) {
    auto limit = readLimits_.find(e.peer);
    if (limit != readLimits_.end()) {
      bool& wait = held[e.peer];
      std::size_t size = e.type == TransportEvent::Type::Received ? e.bytes.size() : 0;
      // With 100 bytes per poll, a message of 250 waits at 100 and 200 and is delivered at 300.
      // Connects and disconnects cost nothing but still queue behind a waiting message, which
      // keeps the peer's events in order.
      wait = wait || size > limit->second.allowance;
      if (wait) {
        waiting.push_back(std::move(e));
        continue;
      }
      limit->second.allowance -= size;
    }
    if (e.type == TransportEvent::Type::Received) unread_[e.peer] -= e.bytes.size();
    events.push_back(std::move(e));
  }
  // The inbox keeps its storage when nothing waits, as it does on most polls.
  if (waiting.empty())
    inbox_.clear();
  else
    inbox_ = std::move(waiting);
  // The allowance builds up only while messages wait for it.
  for (auto& [peer, limit] : readLimits_)
    if (!held[peer]) limit.allowance = 0;
}

}  // namespace gb
