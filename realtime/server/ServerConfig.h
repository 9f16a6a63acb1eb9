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
  // Larger messages are refused.
  std::size_t maxMessageSize = 64 * 1024;
  // Operations per second per peer, with a burst of one second; beyond, the peer is closed
  // with DisconnectByOperationLimit.
  double maxOpsPerSecond = 400;
  // Networked objects a room keeps for late joiners; creations beyond are refused.
  std::size_t maxObjectsPerRoom = 4096;
  // Bytes of creation messages a room keeps; creations beyond are refused.
  std::size_t maxCacheBytesPerRoom = 4 << 20;
  // Keys of one room's or one player's property table; new keys beyond are refused.
  std::size_t maxPropertyKeys = 256;
  // Room list entries per message, so that a long list stays well under the message size.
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
