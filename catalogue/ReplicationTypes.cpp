/*
 * Ties CharacterStats to its type code on a network client, handing over its own serialize and
 * deserialize methods as the two converters.
 */
#include "catalogue/ReplicationTypes.h"

#include "catalogue/CharacterStats.h"
#include "platform/net/NetworkClient.h"

namespace gb {

bool ReplicationTypes::Register(NetworkClient& client) {
  return client.RegisterType<CharacterStats>(
      kCharacterStatsCode, [](const CharacterStats& s) { return CharacterStats::SerializeMethod(s); },
      [](std::span<const std::uint8_t> bytes) { return CharacterStats::DeserializeMethod(bytes); });
}

}  // namespace gb
