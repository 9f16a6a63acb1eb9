#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gb {

// A region the name server offers: a code and the address of its master server.
struct RegionEntry {
  std::string code;
  std::string address;
};

// Settings of a server core. Every limit has a default fit for a small self-hosted server.
struct ServerConfig {
  // Application ids accepted by Authenticate and GetRegions.
  std::vector<std::string> appIds{"gridblast"};
  // Regions served to clients by GetRegions.
  std::vector<RegionEntry> regions;
  // Connections beyond this are closed with MaxCcuReached.
  std::size_t maxPeers = 4000;
  // Larger messages are refused, and the server builds none larger: a join result, relay or
  // room list that would not fit is refused or split. A peer that sends a second request over
  // the limit is closed with MessageTooLarge.
  std::size_t maxMessageSize = 64 * 1024;
  // Operations per second per peer, with a burst of one second; beyond, the peer is closed
  // with DisconnectByOperationLimit.
  double maxOpsPerSecond = 400;
  // Bytes of requests per second per peer, with a burst of one second; beyond, the peer is
  // closed with DisconnectByOperationLimit. At least maxMessageSize.
  std::size_t maxBytesPerSecond = 1 << 20;
  // Bytes queued for a peer that it has not read yet; beyond, it is closed with SendQueueFull.
  // Above what a joiner receives at once: a full creation cache and its join result.
  std::size_t maxSendQueueBytes = 8 << 20;
  // Work one Update does at most, in bytes of requests handled plus bytes sent for them; the
  // rest waits for the next Update, so that it ends (and its answers leave) soon. Peers are
  // served in turn within it, each gaining credit for a few KB of work a turn, so one peer's
  // big messages do not hold up the small ones of the others. At least one message is handled
  // per Update.
  std::size_t workPerUpdate = 64 * 1024;
  // Seconds a connection may stay unauthenticated before it is closed with
  // AuthenticationTimeout.
  double authenticationTimeout = 10;
  // Networked objects a room keeps for late joiners; creations beyond are refused.
  std::size_t maxObjectsPerRoom = 4096;
  // Memory of the creations a room keeps; creations beyond are refused.
  std::size_t maxCacheBytesPerRoom = 4 << 20;
  // Keys of one room's or one player's property table; new keys beyond are refused, and so is
  // a write that names more keys than this, before any of them is read.
  std::size_t maxPropertyKeys = 256;
  // Memory one room's state may take: its properties, its players' properties and names and
  // its cached creations. Changes beyond are refused with LimitReached.
  std::size_t maxRoomBytes = 8 << 20;
  // Memory one peer's share of a room may take: its properties, names and cached creations.
  std::size_t maxPeerBytes = 1 << 20;
  // Longest user id, nickname and room name in bytes; longer ones are refused.
  std::size_t maxUserIdLength = 128;
  std::size_t maxNicknameLength = 128;
  std::size_t maxRoomNameLength = 128;
  // Most room list entries per message; a chunk also ends before it would pass the message
  // size.
  std::size_t roomListChunk = 100;
  // Seconds between player and room counts sent to lobby members.
  double statsInterval = 5;
  // Give a client that authenticates without a user id a generated one (off for the local
  // room of offline play, whose player has no user id).
  bool assignUserIds = true;
  // Seed of generated room names and user ids.
  std::uint64_t seed = 1;
};

}  // namespace gb
