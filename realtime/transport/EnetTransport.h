#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "realtime/transport/Transport.h"

struct _ENetEvent;
struct _ENetHost;
struct _ENetPeer;

namespace spdlog {
class logger;
}

namespace gb {

// UDP transport over ENet: channel 0 reliable and ordered, channel 1 unreliable sequenced.
class EnetTransport : public Transport {
 public:
  struct Options {
    // Address to listen on; empty = a client that only connects out.
    std::string bindAddress;
    std::uint16_t port = 0;  // 0 with a bind address = any free port
    std::size_t maxPeers = 16;
    // Largest packet sent or received. Above the largest message the service builds or accepts,
    // so that an oversized request reaches the server's refusal instead of being dropped by
    // ENet (which stalls the sender's reliable channel), and every message the server builds
    // leaves.
    std::size_t maxPacketSize = 4 * 64 * 1024;
    // A peer that answers nothing for this long is dropped.
    std::uint32_t timeoutMs = 10000;
    // Bytes a connection may have inside ENet (queued or awaiting acknowledgement); what is sent
    // beyond waits here, in order, until acknowledgements make room. ENet walks a connection's
    // whole queue each time it services the host, so a slow reader's backlog is kept out of it.
    std::size_t maxBytesInFlight = 256 * 1024;
    // Where send failures are reported; null = spdlog's default logger.
    std::shared_ptr<spdlog::logger> logger;
  };

  // Null with error set when the host cannot be made (port taken, bad address, ...).
  static std::unique_ptr<EnetTransport> Create(const Options& options, std::string& error);
  ~EnetTransport() override;
  EnetTransport(const EnetTransport&) = delete;
  EnetTransport& operator=(const EnetTransport&) = delete;

  PeerId Connect(const std::string& address) override;
  bool Send(PeerId peer, std::span<const std::uint8_t> bytes, Channel channel) override;
  void Disconnect(PeerId peer, std::uint32_t data) override;
  void Poll(std::vector<TransportEvent>& events) override;
  void Flush() override;
  int RoundTripMs(PeerId peer) const override;
  // What waits to enter ENet, what waits in ENet's outgoing queue and what was sent reliably
  // and awaits its acknowledgement.
  std::size_t QueuedBytes(PeerId peer) const override;

  // Waits up to timeoutMs for network activity; what arrives is kept for the next Poll.
  void Wait(std::uint32_t timeoutMs);
  std::uint16_t port() const { return port_; }
  std::size_t connectionCount() const { return connected_.size(); }
  // Sends refused since the transport was made (unknown or closing peer, too large, out of
  // memory); each is logged, at most one line a second with the count.
  std::uint64_t sendFailures() const { return sendFailures_; }

 private:
  // What one connection has sent that has not left yet.
  struct Outbox {
    std::size_t inEnet = 0;  // bytes of packets ENet still holds, counted down as it frees them
    std::deque<std::pair<std::vector<std::uint8_t>, Channel>> waiting;  // for room in ENet
    std::size_t waitingBytes = 0;
    // A disconnect asked for while messages waited: sent after the last of them.
    bool closeAfter = false;
    std::uint32_t closeData = 0;
  };

  EnetTransport() = default;
  // One round of ENet's service: sends, receives, and at most one event.
  int Service(_ENetEvent* event, std::uint32_t timeoutMs);
  void Take(const void* event, std::vector<TransportEvent>& out);
  bool SendFailed(PeerId peer, std::size_t bytes, const char* reason);
  // Hands one message to ENet; false when ENet refuses it.
  bool Hand(_ENetPeer* peer, Outbox& outbox, std::span<const std::uint8_t> bytes, Channel channel);
  // Moves waiting messages into ENet as far as there is room.
  void Release();

  _ENetHost* host_ = nullptr;
  Options options_;
  std::uint16_t port_ = 0;
  PeerId nextPeer_ = 1;
  std::map<PeerId, _ENetPeer*> peers_;
  std::set<PeerId> connected_;
  std::set<PeerId> closing_;
  // Per connection; an outbox outlives the ENet packets that point at it.
  std::map<PeerId, std::unique_ptr<Outbox>> outboxes_;
  std::set<PeerId> waiting_;  // connections with messages waiting for room in ENet
  std::vector<TransportEvent> pending_;
  std::shared_ptr<spdlog::logger> log_;
  std::uint64_t sendFailures_ = 0;
  std::uint64_t failuresLogged_ = 0;
  double lastFailureLog_ = -1e9;
};

}  // namespace gb
