#pragma once

#include "net/BaseDeathMatchNetworkGameRule.h"

namespace gb {

// Two teams, with a time limit and a kill limit counted on the team totals; the map's own
// kill and suicide scores hold.
class TeamDeathMatchNetworkGameRule : public BaseDeathMatchNetworkGameRule {
 public:
  bool IsTeamGameplay() const override { return true; }
};

}  // namespace gb
