#pragma once

#include <cstdint>

namespace gb {

// A player's "St" property in a waiting room.
enum class PlayerState : std::uint8_t { NotReady = 0, Ready = 1 };

}  // namespace gb
