#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "realtime/protocol/Protocol.h"

namespace gb {

// Identifies one connection of a transport; 0 is never a connection.
using PeerId = std::uint32_t;

struct TransportEvent {
  enum class Type { Connected, Disconnected, Received };
  Type type = Type::Received;
  PeerId peer = 0;
  Channel channel = Channel::Reliable;
  std::vector<std::uint8_t> bytes;  // Received
  // Disconnected: the number the closing side passed (a DisconnectCause), 0 when none.
  std::uint32_t data = 0;
  bool timedOut = false;      // Disconnected: the link failed or the remote never answered
  bool localRequest = false;  // Disconnected: this side asked for it
  bool wasConnected = true;   // Disconnected: false when the connection never stood
};

// A message transport with a reliable ordered channel and an unreliable one. One object can
// hold many connections (a server's clients, a client's name server and region pings).
// Nothing happens in the background: events are collected by Poll.
class Transport {
 public:
  virtual ~Transport() = default;

  // Starts a connection to "host:port" (or a registered in-memory name). A Connected or a
  // Disconnected event follows. Returns 0 when the address cannot be used at all.
  virtual PeerId Connect(const std::string& address) = 0;
  // Queues bytes for the peer; false when the peer is not connected.
  virtual bool Send(PeerId peer, std::span<const std::uint8_t> bytes, Channel channel) = 0;
  // Closes the connection after what was queued before; the remote receives data. Both sides
  // get a Disconnected event.
  virtual void Disconnect(PeerId peer, std::uint32_t data) = 0;
  // Appends what happened since the last call.
  virtual void Poll(std::vector<TransportEvent>& events) = 0;
  // Pushes queued bytes out now.
  virtual void Flush() = 0;
  // Round-trip time the transport measures, in milliseconds; -1 when it has none.
  virtual int RoundTripMs(PeerId peer) const { return -1; }
  // Bytes handed to Send for the peer that have not yet left (or, on the reliable channel,
  // not yet been acknowledged); 0 for an unknown peer.
  virtual std::size_t QueuedBytes(PeerId peer) const { return 0; }
};

}  // namespace gb
