#include "net/BaseNetworkGameRule.h"

namespace gb {

void BaseNetworkGameRule::InitData() {
  botCount = defaultBotCount;
  matchTime = defaultMatchTime;
  matchKill = defaultMatchKill;
  matchScore = defaultMatchScore;
}

}  // namespace gb
