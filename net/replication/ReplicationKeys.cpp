/*
 * Expands the header's room key list into one constexpr table, so that lookup and type checks
 * follow the same list as the key constants.
 */
#include "net/replication/ReplicationKeys.h"

namespace gb {

namespace {

using enum ValueType;
constexpr ReplicationKeys::KeyInfo kRoomKeys[] = {
#define GB_ROOM_KEY_INFO(name, key, type, lobby) {key, type, lobby},
    GB_REPLICATION_ROOM_KEYS(GB_ROOM_KEY_INFO)
#undef GB_ROOM_KEY_INFO
};

}  // namespace

std::span<const ReplicationKeys::KeyInfo> ReplicationKeys::RoomKeys() { return kRoomKeys; }

std::optional<ReplicationKeys::KeyInfo> ReplicationKeys::FindRoomKey(std::string_view key) {
  for (const KeyInfo& k : kRoomKeys)
    if (key == k.key) return k;
  return std::nullopt;
}

bool ReplicationKeys::HasRoomKeyType(std::string_view key, const Value& value) {
  // For example, "rCD" is declared Float, so an Int32 value for it gives false.
  std::optional<KeyInfo> info = FindRoomKey(key);
  return !info || value.type() == info->type;
}

}  // namespace gb
