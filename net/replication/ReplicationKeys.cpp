#include "net/replication/ReplicationKeys.h"

#include <array>

namespace gb {

namespace {

using K = ReplicationKeys;
constexpr std::array<K::KeyInfo, 22> kRoomKeys{{
    {K::CUSTOM_ROOM_ROOM_NAME, ValueType::String, true},
    {K::CUSTOM_ROOM_ROOM_PASSWORD, ValueType::String, true},
    {K::CUSTOM_ROOM_PLAYER_ID, ValueType::String, true},
    {K::CUSTOM_ROOM_PLAYER_NAME, ValueType::String, true},
    {K::CUSTOM_ROOM_SCENE_NAME, ValueType::String, true},
    {K::CUSTOM_ROOM_MATCH_MAKE, ValueType::Bool, true},
    {K::CUSTOM_ROOM_STATE, ValueType::Byte, true},
    {K::CUSTOM_ROOM_GAME_RULE, ValueType::String, true},
    {K::CUSTOM_ROOM_GAME_RULE_BOT_COUNT, ValueType::Int32, true},
    {K::CUSTOM_ROOM_GAME_RULE_MATCH_TIME, ValueType::Int32, true},
    {K::CUSTOM_ROOM_GAME_RULE_MATCH_KILL, ValueType::Int32, true},
    {K::CUSTOM_ROOM_GAME_RULE_MATCH_SCORE, ValueType::Int32, true},
    {K::MatchTimeCountdownKey, ValueType::Float, false},
    {K::IsMatchEndedKey, ValueType::Bool, false},
    {K::BotCountKey, ValueType::Int32, false},
    {K::MatchTimeKey, ValueType::Int32, false},
    {K::MatchKillKey, ValueType::Int32, false},
    {K::MatchScoreKey, ValueType::Int32, false},
    {K::TeamScoreAKey, ValueType::Int32, false},
    {K::TeamScoreBKey, ValueType::Int32, false},
    {K::TeamKillAKey, ValueType::Int32, false},
    {K::TeamKillBKey, ValueType::Int32, false},
}};

}  // namespace

std::span<const ReplicationKeys::KeyInfo> ReplicationKeys::RoomKeys() { return kRoomKeys; }

std::optional<ReplicationKeys::KeyInfo> ReplicationKeys::FindRoomKey(std::string_view key) {
  for (const KeyInfo& k : kRoomKeys)
    if (key == k.key) return k;
  return std::nullopt;
}

bool ReplicationKeys::HasRoomKeyType(std::string_view key, const Value& value) {
  std::optional<KeyInfo> info = FindRoomKey(key);
  return !info || value.type() == info->type;
}

}  // namespace gb
