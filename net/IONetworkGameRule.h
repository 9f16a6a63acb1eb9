#pragma once

#include <string>

#include "net/BaseNetworkGameRule.h"

namespace gb {

// The game's rule base: bots fill the room and dead characters show zero counters.
class IONetworkGameRule : public BaseNetworkGameRule {
 public:
  bool HasOptionBotCount() const override { return true; }
  bool ShowZeroScoreWhenDead() const override { return true; }
  bool ShowZeroKillCountWhenDead() const override { return true; }
  bool ShowZeroAssistCountWhenDead() const override { return true; }
  bool ShowZeroDieCountWhenDead() const override { return true; }

  // Template name of the match screen.
  std::string uiGameplayPrefab;

 protected:
  IONetworkGameRule() = default;
};

}  // namespace gb
