#pragma once

#include <map>
#include <string>
#include <vector>

#include "realtime/transport/InMemoryNetwork.h"
#include "realtime/transport/Transport.h"

namespace gb {

// A transport whose connections are queues in this process, for tests and offline play.
// Both channels are lossless and ordered; a link can be cut to simulate a timeout.
class InMemoryTransport : public Transport {
 public:
  explicit InMemoryTransport(InMemoryNetwork& network);
  ~InMemoryTransport() override;
  InMemoryTransport(const InMemoryTransport&) = delete;
  InMemoryTransport& operator=(const InMemoryTransport&) = delete;

  // Accepts connections under address; false when the name is taken.
  bool Listen(const std::string& address);

  PeerId Connect(const std::string& address) override;
  bool Send(PeerId peer, std::span<const std::uint8_t> bytes, Channel channel) override;
  void Disconnect(PeerId peer, std::uint32_t data) override;
  void Poll(std::vector<TransportEvent>& events) override;
  void Flush() override {}
  int RoundTripMs(PeerId peer) const override { return peers_.count(peer) ? 0 : -1; }

  // Cuts the link without a word: both sides see a timed-out disconnect.
  void Sever(PeerId peer);
  std::size_t connectionCount() const { return peers_.size(); }

 private:
  struct Link {
    InMemoryTransport* remote = nullptr;
    PeerId remotePeer = 0;
  };
  PeerId Accept(InMemoryTransport* from, PeerId fromPeer);
  void Push(TransportEvent event) { inbox_.push_back(std::move(event)); }
  // The remote side forgets the link and hears of it.
  void Drop(PeerId peer, std::uint32_t data, bool timedOut);

  InMemoryNetwork& network_;
  std::map<PeerId, Link> peers_;
  std::vector<TransportEvent> inbox_;
  PeerId nextPeer_ = 1;
};

}  // namespace gb
