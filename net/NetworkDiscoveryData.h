#pragma once

#include <cstdint>
#include <string>

#include "platform/net/RealtimeApi.h"

namespace gb {

// One room of the lobby's room list, read from its lobby-visible properties.
struct NetworkDiscoveryData {
  std::string name;        // the service's room name
  std::string roomName;    // "R"
  // "RP": the service keeps a room's password and tells the lobby only whether one is set;
  // joining such a room takes the password (SimplePhotonNetworkManager::JoinRoom).
  bool hasPassword = false;
  std::string playerId;    // "Id": the master client's user id
  std::string playerName;  // "P": the master client's nickname
  std::string sceneName;   // "S"
  std::uint8_t state = 0;  // "St": RoomState
  std::int32_t numPlayers = 0;
  std::int32_t maxPlayers = 0;
  // Filled by the match manager.
  std::string gameRule;        // "G"
  std::int32_t botCount = 0;   // "Gbc"
  std::int32_t matchTime = 0;  // "Gmt"
  std::int32_t matchKill = 0;  // "Gmk"
  std::int32_t matchScore = 0; // "Gms"
  Table fullProperties;
};

}  // namespace gb
