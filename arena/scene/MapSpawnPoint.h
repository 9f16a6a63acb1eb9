#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace gb {

// Marks a cell of a map where a character may appear. The match reads these markers; `team`
// is the team code the spawn point serves (0 no team, 1 team A, 2 team B).
class MapSpawnPoint : public Component {
 public:
  static constexpr std::uint8_t kNoTeam = 0;
  static constexpr std::uint8_t kTeamA = 1;
  static constexpr std::uint8_t kTeamB = 2;

  Vec3 position() const;
  Quat rotation() const;

  // Configuration.
  std::uint8_t team = kNoTeam;
};

}  // namespace gb
