#pragma once

#include <vector>

#include "monetization/AdsReward.h"

namespace gb {

// The possible rewards of one final match rank.
struct MatchReward {
  std::vector<AdsReward> rewards;
};

}  // namespace gb
