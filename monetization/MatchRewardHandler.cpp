/*
 * Draws one weighted reward for a final match rank and holds it, with the rank, in a per-runtime
 * slot. A rank above 0 marks the slot as taken, so whoever pays the reward must set
 * lastMatchRank() back to 0 before SetRewards can draw again.
 */
#include "monetization/MatchRewardHandler.h"

#include <map>

#include "monetization/WeightedRandomizer.h"
#include "platform/engine/Runtime.h"

namespace gb {

namespace {

struct PendingReward {
  std::int32_t rank = 0;
  AdsReward reward;
};

PendingReward& Pending() { return Runtime::Current().Slot<PendingReward>(); }

}  // namespace

std::int32_t& MatchRewardHandler::lastMatchRank() { return Pending().rank; }
AdsReward& MatchRewardHandler::lastMatchReward() { return Pending().reward; }

void MatchRewardHandler::SetRewards(std::int32_t rank, const std::vector<MatchReward>& rewards) {
  if (rank < 1 || rank > static_cast<std::int32_t>(rewards.size()) || lastMatchRank() > 0) return;
  // An identical entry later in the table replaces the earlier one.
  std::map<AdsReward, std::int32_t> weights;
  for (const AdsReward& r : rewards[static_cast<std::size_t>(rank - 1)].rewards) weights[r] = r.randomWeight;
  std::optional<AdsReward> drawn = WeightedRandomizer<AdsReward>::From(weights).TakeOne();
  // The slot is untouched when nothing is drawn, so a later call can still fill it.
  if (!drawn) return;
  lastMatchReward() = *drawn;
  lastMatchRank() = rank;
}

}  // namespace gb
