#pragma once

#include <cstdint>

namespace gb {

// A room's "St" property: whether its players wait in the room or play the match.
enum class RoomState : std::uint8_t { Waiting = 0, Playing = 1 };

}  // namespace gb
