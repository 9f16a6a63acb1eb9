#pragma once

#include <cstdint>
#include <vector>

#include "monetization/MatchReward.h"
#include "net/IONetworkGameRule.h"
#include "platform/engine/Component.h"

namespace gb {

// What the free-for-all and the team deathmatch share: a time limit and a kill limit, counters
// that keep their values while a character is dead, free respawns, the rank rewards and the
// countdown from the end of the match until the client leaves the room.
class BaseDeathMatchNetworkGameRule : public IONetworkGameRule {
 public:
  bool HasOptionMatchTime() const override { return true; }
  bool HasOptionMatchKill() const override { return true; }
  bool ShowZeroScoreWhenDead() const override { return false; }
  bool ShowZeroKillCountWhenDead() const override { return false; }
  bool ShowZeroAssistCountWhenDead() const override { return false; }
  bool ShowZeroDieCountWhenDead() const override { return false; }

  // Once per match on this client: records the reward of the local rank and starts the
  // countdown that leaves the room. A client that was never the master client counts down on
  // the scene's match manager; without a local character no reward is recorded.
  void EndMatch() override;
  void OnStartServer(BaseNetworkGameManager* manager) override;
  void OnStopConnection(BaseNetworkGameManager* manager) override;
  // The character lives again; counters stay and the ad allowance starts afresh.
  bool RespawnCharacter(BaseNetworkGameCharacter* character, const ValueArray& extraParams) override;
  // Every client: a new match's rule is set up here, so this client may end it again.
  void InitialClientObjects() override;

  // Records the reward of that rank from `rewards` (once per match result).
  void SetRewards(std::int32_t rank);
  std::int32_t EndMatchCountingDown() const { return _endMatchCountingDown; }

  // Seconds from the end of the match until the client leaves the room.
  std::int32_t endMatchCountDown = 10;
  // Reward table by final rank: element 0 for rank 1.
  std::vector<MatchReward> rewards;

  bool endMatchCalled = false;
  // The countdown leaves the room when it runs out.
  bool isLeavingRoom = false;
  // The running countdown on the manager; 0 when none was started.
  RoutineId endMatchCoroutine = 0;

 protected:
  BaseDeathMatchNetworkGameRule() = default;

 private:
  Routine EndMatchCountDown(Ref<BaseNetworkGameManager> manager);
  std::int32_t _endMatchCountingDown = 0;
};

}  // namespace gb
