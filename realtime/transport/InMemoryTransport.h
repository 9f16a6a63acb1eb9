#pragma once

#include <cstddef>
#include <limits>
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
  // Bytes sent to the peer that its side has not polled yet.
  std::size_t QueuedBytes(PeerId peer) const override;

  static constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();
  // Makes this side read the peer's messages slowly: each Poll takes at most bytesPerPoll more
  // of them (a message waits until the allowance covers it), the rest stay queued on the
  // sender's account. kUnlimited reads at full speed again.
  void SetReadLimit(PeerId peer, std::size_t bytesPerPoll);
  // Messages larger than this are refused by Send, as a socket transport refuses packets over
  // its limit.
  void SetMaxSendSize(std::size_t bytes) { maxSendSize_ = bytes; }

  // Cuts the link without a word: both sides see a timed-out disconnect.
  void Sever(PeerId peer);
  std::size_t connectionCount() const { return peers_.size(); }

 private:
  struct Link {
    InMemoryTransport* remote = nullptr;
    PeerId remotePeer = 0;
  };
  struct ReadLimit {
    std::size_t bytesPerPoll = kUnlimited;
    std::size_t allowance = 0;
  };
  PeerId Accept(InMemoryTransport* from, PeerId fromPeer);
  void Push(TransportEvent event);
  // The remote side forgets the link and hears of it.
  void Drop(PeerId peer, std::uint32_t data, bool timedOut);

  InMemoryNetwork& network_;
  std::map<PeerId, Link> peers_;
  std::vector<TransportEvent> inbox_;
  // Bytes of received messages in inbox_, by peer id (ids are handed out in order).
  std::vector<std::size_t> unread_;
  std::map<PeerId, ReadLimit> readLimits_;
  std::size_t maxSendSize_ = kUnlimited;
  PeerId nextPeer_ = 1;
};

}  // namespace gb
