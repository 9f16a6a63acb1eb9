#pragma once

#include <cstdint>
#include <vector>

#include "monetization/AdsReward.h"
#include "monetization/MatchReward.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace gb {

// Pays the reward of the last match's final rank. The rule records it at the end of a match
// (SetRewards); the handler in the scene the player returns to pays it before its first frame.
// The waiting reward lives in the current runtime, across scene loads, until it is paid.
class MatchRewardHandler : public Component {
 public:
  // Above 0 while a reward waits to be paid.
  static std::int32_t& lastMatchRank();
  static AdsReward& lastMatchReward();

  // Records a reward drawn from rewards[rank - 1], unless one is already waiting, the rank is
  // outside 1..rewards.size() or the drawn table has no positive weight.
  static void SetRewards(std::int32_t rank, const std::vector<MatchReward>* rewards);

  // Pays the waiting reward: raises showLastMatchResult, adds the currencies and records the
  // items as bought, in order, then clears the rank.
  void Start() override;

  // Raised before paying, while lastMatchRank and lastMatchReward still hold the reward; the
  // menu wires its last-match result panel here.
  Event<> showLastMatchResult;

 private:
  struct Statics {
    std::int32_t lastMatchRank = 0;
    AdsReward lastMatchReward;
  };
  static Statics& statics();
};

}  // namespace gb
