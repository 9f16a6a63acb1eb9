#pragma once

#include <cstdint>

namespace gb {

class NetworkClient;

// The custom network types of the game, registered on a runtime's network client by the room
// manager when it is created.
struct ReplicationTypes {
  // CharacterStats travels as custom type 0 in its 25-byte form.
  static constexpr std::uint8_t kCharacterStatsCode = 0;

  // Registers every type; false when a code or a type was taken already.
  static bool Register(NetworkClient& client);
};

}  // namespace gb
