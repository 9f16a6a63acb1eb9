#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "realtime/codec/Value.h"

namespace gb {

// Where a client stands with the service.
enum class ClientState {
  Disconnected,
  ConnectingToNameServer,  // fetching the region list
  PingingRegions,
  ConnectingToMaster,      // transport connection and authentication
  ConnectedToMaster,
  JoiningLobby,
  InLobby,
  Joining,                 // create, join or random join sent
  InRoom,
  Leaving,
  Disconnecting,
};

const char* ClientStateName(ClientState state);

// Checks of placements from the wire: a vector with finite coordinates; a rotation scaled to
// unit length, false when it has none (not finite, or zero).
bool IsFiniteVector(const WireVec3& v);
bool NormaliseRotation(WireQuat& q);

// Text a peer chose (a template, a method, a name) as a log line shows it: control bytes
// escaped, cut to 64 characters.
std::string PeerTextForLog(const std::string& text);

// A region from the name server with the ping this client measured.
struct Region {
  std::string code;
  std::string address;
  std::int32_t ping = -1;  // milliseconds; -1 until pinged
  bool pinged = false;
};

// One room of the lobby's room list; properties are the lobby-visible ones only.
struct RoomInfo {
  std::string name;
  Table properties;
  std::int32_t playerCount = 0;
  std::int32_t maxPlayers = 0;  // 0 = no limit
  bool isOpen = true;
  bool isVisible = true;
  bool removed = false;
};

// Player and room counts of the application, sent to lobby members.
struct AppStats {
  std::int32_t playersOnline = 0;
  std::int32_t playersInRooms = 0;
  std::int32_t playersOnMaster = 0;  // online and not in a room
  std::int32_t roomCount = 0;
};

struct RoomOptions {
  std::int32_t maxPlayers = 0;  // 0 = no limit
  bool isOpen = true;
  bool isVisible = true;
  std::vector<std::string> lobbyKeys;  // room property keys the lobby sees
  bool publishUserId = false;
  Table customProperties;
  std::string password;  // kept by the server; empty = none
};

struct Player {
  std::int32_t actorNr = 0;
  std::string userId;  // empty unless the room publishes user ids (or it is the local player)
  std::string nickname;
  Table properties;
  bool isLocal = false;
};

// The room this client is in.
struct Room {
  std::string name;
  Table properties;
  std::int32_t maxPlayers = 0;
  bool isOpen = true;
  bool isVisible = true;
  bool publishUserId = false;
  std::vector<std::string> lobbyKeys;
  std::int32_t masterClient = 0;
  std::map<std::int32_t, Player> players;  // by actor number, so in joining order
};

// A networked object created by template name.
struct NetObject {
  std::string templateName;
  Int32Array viewIds;      // viewIds[0] identifies the object
  std::int32_t owner = 0;  // actor number; 0 = the room
  std::int32_t creator = 0;
  WireVec3 position;
  WireQuat rotation;
  std::uint8_t group = 0;
  Value data;  // instantiation data, often an object array
};

// A remote procedure call on a networked view, as delivered.
struct RpcCall {
  std::int32_t viewId = 0;
  std::string method;
  ValueArray args;
  std::int32_t sender = 0;  // actor number of the sending client
};

enum class RpcTarget { All, Others, MasterClient, Player };

struct TransformUpdate {
  std::int32_t viewId = 0;
  WireVec3 position;
  WireQuat rotation;
};

}  // namespace gb
