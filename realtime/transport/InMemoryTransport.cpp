#include "realtime/transport/InMemoryTransport.h"

namespace gb {

InMemoryTransport::InMemoryTransport(InMemoryNetwork& network) : network_(network) {}

InMemoryTransport::~InMemoryTransport() {
  network_.Unlisten(this);
  for (auto& [id, link] : peers_) link.remote->Drop(link.remotePeer, 0, true);
}

bool InMemoryTransport::Listen(const std::string& address) { return network_.Listen(address, this); }

PeerId InMemoryTransport::Connect(const std::string& address) {
  PeerId id = nextPeer_++;
  InMemoryTransport* remote = network_.Find(address);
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
  if (it == peers_.end()) return false;
  TransportEvent e;
  e.type = TransportEvent::Type::Received;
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
  if (!peers_.erase(peer)) return;
  TransportEvent e;
  e.type = TransportEvent::Type::Disconnected;
  e.peer = peer;
  e.data = data;
  e.timedOut = timedOut;
  Push(std::move(e));
}

void InMemoryTransport::Poll(std::vector<TransportEvent>& events) {
  for (auto& e : inbox_) events.push_back(std::move(e));
  inbox_.clear();
}

}  // namespace gb
