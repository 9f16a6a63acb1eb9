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
  // Room keys: X(constant, key, value type, published to the lobby). Lobby keys are the ones
  // the room options list; the others are seen only inside the room, written by the master
  // client.
#define GB_REPLICATION_ROOM_KEYS(X)                              \
  X(CUSTOM_ROOM_ROOM_NAME, "R", String, true)                    \
  /* bool published by the server: the room has a password */   \
  X(CUSTOM_ROOM_ROOM_PASSWORD, PropertyKeys::Password, Bool, true) \
  /* the master's user id */                                     \
  X(CUSTOM_ROOM_PLAYER_ID, "Id", String, true)                   \
  /* the master's nickname */                                    \
  X(CUSTOM_ROOM_PLAYER_NAME, "P", String, true)                  \
  X(CUSTOM_ROOM_SCENE_NAME, "S", String, true)                   \
  X(CUSTOM_ROOM_MATCH_MAKE, "MM", Bool, true)                    \
  /* 0 Waiting, 1 Playing */                                     \
  X(CUSTOM_ROOM_STATE, "St", Byte, true)                         \
  /* rule asset name or empty */                                 \
  X(CUSTOM_ROOM_GAME_RULE, "G", String, true)                    \
  X(CUSTOM_ROOM_GAME_RULE_BOT_COUNT, "Gbc", Int32, true)         \
  /* seconds */                                                  \
  X(CUSTOM_ROOM_GAME_RULE_MATCH_TIME, "Gmt", Int32, true)        \
  X(CUSTOM_ROOM_GAME_RULE_MATCH_KILL, "Gmk", Int32, true)        \
  X(CUSTOM_ROOM_GAME_RULE_MATCH_SCORE, "Gms", Int32, true)       \
  /* seconds */                                                  \
  X(MatchTimeCountdownKey, "rCD", Float, false)                  \
  X(IsMatchEndedKey, "rMN", Bool, false)                         \
  X(BotCountKey, "rBC", Int32, false)                            \
  /* seconds */                                                  \
  X(MatchTimeKey, "rMT", Int32, false)                           \
  X(MatchKillKey, "rMK", Int32, false)                           \
  X(MatchScoreKey, "rMS", Int32, false)                          \
  X(TeamScoreAKey, "tSA", Int32, false)                          \
  X(TeamScoreBKey, "tSB", Int32, false)                          \
  X(TeamKillAKey, "tKA", Int32, false)                           \
  X(TeamKillBKey, "tKB", Int32, false)

#define GB_ROOM_KEY_CONSTANT(name, key, type, lobby) static constexpr const char* name = key;
  GB_REPLICATION_ROOM_KEYS(GB_ROOM_KEY_CONSTANT)
#undef GB_ROOM_KEY_CONSTANT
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
  // Every room key of the list with its type and lobby visibility.
  static std::span<const KeyInfo> RoomKeys();
  static std::optional<KeyInfo> FindRoomKey(std::string_view key);
  // True when value has the type the room key is declared with (unknown keys: any type).
  static bool HasRoomKeyType(std::string_view key, const Value& value);
};

}  // namespace gb
