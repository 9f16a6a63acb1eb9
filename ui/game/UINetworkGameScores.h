#pragma once

#include <cstdint>
#include <vector>

#include "net/NetworkGameScore.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace gb {

class UINetworkGameScoreEntry;

// A score board: one line per place from the top, and optionally the local player's own line,
// which shows the local rank even below the last board line.
class UINetworkGameScores : public Component {
 public:
  std::vector<Ref<UINetworkGameScoreEntry>> userRankings;
  Ref<UINetworkGameScoreEntry> localRanking;

  // Rows that name no character (view id 0 or less) take no rank and their lines are cleared;
  // lines past the last row are cleared too.
  void UpdateRankings(const std::vector<NetworkGameScore>& rankings);
  void UpdateLocalRank(std::int32_t rank, const NetworkGameScore& ranking);
};

}  // namespace gb
