#pragma once

#include <cstdint>
#include <vector>

#include "monetization/MatchReward.h"
#include "net/IONetworkGameRule.h"

namespace gb {

// Free for all, with a time limit and a kill limit.
class DeathMatchNetworkGameRule : public IONetworkGameRule {
 public:
  bool HasOptionBotCount() const override { return true; }
  bool HasOptionMatchTime() const override { return true; }
  bool HasOptionMatchKill() const override { return true; }
  bool HasOptionMatchScore() const override { return false; }
  bool IsTeamGameplay() const override { return false; }
  bool ShowZeroScoreWhenDead() const override { return false; }
  bool ShowZeroKillCountWhenDead() const override { return false; }
  bool ShowZeroAssistCountWhenDead() const override { return false; }
  bool ShowZeroDieCountWhenDead() const override { return false; }

  // Seconds from the end of the match until the client leaves the room.
  std::int32_t endMatchCountDown = 10;
  // Reward table by final rank: element 0 for rank 1.
  std::vector<MatchReward> rewards;
};

}  // namespace gb
