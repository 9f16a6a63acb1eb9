#pragma once

#include <cstdint>
#include <vector>

#include "monetization/AdsReward.h"
#include "monetization/MatchReward.h"
#include "platform/engine/Component.h"

namespace gb {

// Keeps the reward of the last match's final rank until the menu pays it.
class MatchRewardHandler : public Component {
 public:
  // The rank whose reward waits to be paid; 0 when none waits.
  static std::int32_t& lastMatchRank();
  // The reward waiting.
  static AdsReward& lastMatchReward();

  // Draws the reward of row rank - 1 when 1 <= rank <= rewards.size() and no reward waits;
  // otherwise nothing changes, so an unpaid reward is never replaced.
  static void SetRewards(std::int32_t rank, const std::vector<MatchReward>& rewards);
};

}  // namespace gb
