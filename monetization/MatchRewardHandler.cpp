#include "monetization/MatchRewardHandler.h"

#include <string>

#include "monetization/BaseMonetizationSave.h"
#include "monetization/InGameProductData.h"
#include "monetization/MonetizationManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace gb {

MatchRewardHandler::Statics& MatchRewardHandler::statics() { return Runtime::Current().Slot<Statics>(); }

std::int32_t& MatchRewardHandler::lastMatchRank() { return statics().lastMatchRank; }
AdsReward& MatchRewardHandler::lastMatchReward() { return statics().lastMatchReward; }

void MatchRewardHandler::SetRewards(std::int32_t rank, const std::vector<MatchReward>* rewards) {
  if (!rewards || rank < 1 || rank > static_cast<std::int64_t>(rewards->size()) || lastMatchRank() > 0) return;
  std::optional<AdsReward> reward = (*rewards)[rank - 1].RandomReward();
  if (!reward) {
    Log::Warning("[MatchRewardHandler] The reward table of rank " + std::to_string(rank) +
                 " has no entry with a positive weight; no reward is recorded.");
    return;
  }
  lastMatchReward() = *reward;
  lastMatchRank() = rank;
}

void MatchRewardHandler::Start() {
  if (lastMatchRank() <= 0) return;
  showLastMatchResult.Invoke();
  BaseMonetizationSave* save = MonetizationManager::Save();
  if (!save) {
    Log::Error("[MatchRewardHandler] Cannot pay the last match's reward: there is no monetization manager; it "
               "stays waiting.");
    return;
  }
  const AdsReward reward = lastMatchReward();
  for (const InGameCurrency& currency : reward.currencies) {
    if (!save->AddCurrency(currency.id, currency.amount)) {
      Log::Error("[MatchRewardHandler] Reward of " + std::to_string(currency.amount) + " \"" + currency.id +
                 "\" was refused by the save backend.");
    }
  }
  for (const InGameProductData* item : reward.items) {
    if (item) save->AddPurchasedItem(item->name());
  }
  lastMatchRank() = 0;
}

}  // namespace gb
