#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "monetization/AdsReward.h"
#include "monetization/WeightedRandomizer.h"

namespace gb {

// The possible rewards of one final match rank.
struct MatchReward {
  std::vector<AdsReward> rewards;

  // One entry drawn by `randomWeight` (identical entries are one); nothing when no entry has a
  // positive weight.
  std::optional<AdsReward> RandomReward() const {
    std::map<AdsReward, std::int32_t> weights;
    for (const AdsReward& reward : rewards) weights[reward] = reward.randomWeight;
    return WeightedRandomizer<AdsReward>::From(weights).TakeOne();
  }
};

}  // namespace gb
