#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/net/RealtimeApi.h"

namespace gb {

// The shared identifiers of a room: custom room and player property keys with their value
// types, the match manager's view id and the stand-in user id of offline play. The room
// manager, the match manager and the rules read their constants from here.
struct ReplicationKeys {
  // Room keys published to the lobby (the room options list them).
  static constexpr const char* CUSTOM_ROOM_ROOM_NAME = "R";        // string
  static constexpr const char* CUSTOM_ROOM_ROOM_PASSWORD = "RP";   // string; the lobby sees whether one is set
  static constexpr const char* CUSTOM_ROOM_PLAYER_ID = "Id";       // string: the master's user id
  static constexpr const char* CUSTOM_ROOM_PLAYER_NAME = "P";      // string: the master's nickname
  static constexpr const char* CUSTOM_ROOM_SCENE_NAME = "S";       // string
  static constexpr const char* CUSTOM_ROOM_MATCH_MAKE = "MM";      // bool
  static constexpr const char* CUSTOM_ROOM_STATE = "St";           // byte: 0 Waiting, 1 Playing
  static constexpr const char* CUSTOM_ROOM_GAME_RULE = "G";        // string: rule asset name or empty
  static constexpr const char* CUSTOM_ROOM_GAME_RULE_BOT_COUNT = "Gbc";    // int32
  static constexpr const char* CUSTOM_ROOM_GAME_RULE_MATCH_TIME = "Gmt";   // int32 seconds
  static constexpr const char* CUSTOM_ROOM_GAME_RULE_MATCH_KILL = "Gmk";   // int32
  static constexpr const char* CUSTOM_ROOM_GAME_RULE_MATCH_SCORE = "Gms";  // int32
  // Room keys seen only inside the room, written by the master client.
  static constexpr const char* MatchTimeCountdownKey = "rCD";  // float seconds
  static constexpr const char* IsMatchEndedKey = "rMN";        // bool
  static constexpr const char* BotCountKey = "rBC";            // int32
  static constexpr const char* MatchTimeKey = "rMT";           // int32 seconds
  static constexpr const char* MatchKillKey = "rMK";           // int32
  static constexpr const char* MatchScoreKey = "rMS";          // int32
  static constexpr const char* TeamScoreAKey = "tSA";          // int32
  static constexpr const char* TeamScoreBKey = "tSB";          // int32
  static constexpr const char* TeamKillAKey = "tKA";           // int32
  static constexpr const char* TeamKillBKey = "tKB";           // int32
  // Player keys.
  static constexpr const char* CUSTOM_PLAYER_STATE = "St";     // byte: 0 NotReady, 1 Ready
  // The team code byte lives under the team extension's own key.
  static constexpr const char* CUSTOM_PLAYER_TEAM = PropertyKeys::Team;

  static constexpr std::int32_t UNIQUE_VIEW_ID = 999;
  static constexpr const char* OFFLINE_USER_ID = "OFFLINE_USER";

  struct KeyInfo {
    const char* key;
    ValueType type;
    bool lobby;
  };
  // Every room key above with its type and lobby visibility.
  static std::span<const KeyInfo> RoomKeys();
  static std::optional<KeyInfo> FindRoomKey(std::string_view key);
  // True when value has the type the room key is declared with (unknown keys: any type).
  static bool HasRoomKeyType(std::string_view key, const Value& value);
};

}  // namespace gb
