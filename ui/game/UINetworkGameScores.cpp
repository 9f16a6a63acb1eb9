#include "ui/game/UINetworkGameScores.h"

#include "net/BaseNetworkGameCharacter.h"
#include "ui/game/UINetworkGameScoreEntry.h"

namespace gb {

void UINetworkGameScores::UpdateRankings(const std::vector<NetworkGameScore>& rankings) {
  const BaseNetworkGameCharacter* local = BaseNetworkGameCharacter::Local();
  std::int32_t rank = 0;
  for (std::size_t i = 0; i < rankings.size(); ++i) {
    const NetworkGameScore& row = rankings[i];
    UINetworkGameScoreEntry* line = i < userRankings.size() ? userRankings[i].get() : nullptr;
    if (row.viewId <= 0) {
      // The line would otherwise keep the row of an earlier ranking.
      if (line) line->Clear();
      continue;
    }
    ++rank;
    if (line) line->SetData(rank, row);
    // Runs even when the row has no board line. Without a local character or a matching row, the
    // local line keeps its earlier content.
    if (local && row.viewId == local->viewId()) UpdateLocalRank(rank, row);
  }
  for (std::size_t i = rankings.size(); i < userRankings.size(); ++i)
    if (UINetworkGameScoreEntry* line = userRankings[i].get()) line->Clear();
}

void UINetworkGameScores::UpdateLocalRank(std::int32_t rank, const NetworkGameScore& ranking) {
  if (UINetworkGameScoreEntry* line = localRanking.get()) line->SetData(rank, ranking);
}

}  // namespace gb
