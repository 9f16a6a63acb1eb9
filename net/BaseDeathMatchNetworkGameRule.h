#pragma once

#include <cstdint>
#include <vector>

#include "monetization/MatchReward.h"
#include "net/IONetworkGameRule.h"

namespace gb {

// What the free-for-all and the team deathmatch share: a time limit and a kill limit, counters
// that keep their values while a character is dead, the rank rewards and the countdown from
// the end of the match until the client leaves the room.
class BaseDeathMatchNetworkGameRule : public IONetworkGameRule {
 public:
  bool HasOptionMatchTime() const override { return true; }
  bool HasOptionMatchKill() const override { return true; }
  bool ShowZeroScoreWhenDead() const override { return false; }
  bool ShowZeroKillCountWhenDead() const override { return false; }
  bool ShowZeroAssistCountWhenDead() const override { return false; }
  bool ShowZeroDieCountWhenDead() const override { return false; }

  // Seconds from the end of the match until the client leaves the room.
  std::int32_t endMatchCountDown = 10;
  // Reward table by final rank: element 0 for rank 1.
  std::vector<MatchReward> rewards;

 protected:
  BaseDeathMatchNetworkGameRule() = default;
};

}  // namespace gb
