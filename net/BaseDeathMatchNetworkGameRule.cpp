/*
 * Runs the end of a deathmatch on this client: the reward first, then a countdown that leaves the
 * room. endMatchCalled lets EndMatch act once until a new match resets it, and isLeavingRoom
 * decides whether the finished countdown still leaves.
 */
#include "net/BaseDeathMatchNetworkGameRule.h"

#include "monetization/MatchRewardHandler.h"
#include "net/BaseNetworkGameCharacter.h"
#include "net/BaseNetworkGameManager.h"
#include "platform/engine/Log.h"

namespace gb {

void BaseDeathMatchNetworkGameRule::OnStartServer(BaseNetworkGameManager* manager) {
  IONetworkGameRule::OnStartServer(manager);
  endMatchCalled = false;
}

void BaseDeathMatchNetworkGameRule::InitialClientObjects() {
  IONetworkGameRule::InitialClientObjects();
  endMatchCalled = false;
}

// A countdown already running is not stopped, but it now ends without calling LeaveRoom.
void BaseDeathMatchNetworkGameRule::OnStopConnection(BaseNetworkGameManager*) { isLeavingRoom = false; }

bool BaseDeathMatchNetworkGameRule::RespawnCharacter(BaseNetworkGameCharacter* character, const ValueArray&) {
  BaseNetworkGameManager* manager = networkManager ? networkManager.get() : BaseNetworkGameManager::Singleton();
  if (character && manager) manager->ResetCharacter(character, true);
  return true;
}

void BaseDeathMatchNetworkGameRule::SetRewards(std::int32_t rank) { MatchRewardHandler::SetRewards(rank, &rewards); }

void BaseDeathMatchNetworkGameRule::EndMatch() {
  if (endMatchCalled) return;
  BaseNetworkGameManager* manager = networkManager ? networkManager.get() : BaseNetworkGameManager::Singleton();
  if (!manager) {
    Log::Warning("[" + name() + "] The match ended without a match manager: no reward, no countdown");
    // Marked as ended here too, so repeated calls do not repeat the warning.
    endMatchCalled = true;
    return;
  }
  isLeavingRoom = true;
  // Only a rank above 0 earns a reward; other values skip the table.
  if (std::int32_t rank = manager->LocalRank(); rank > 0) SetRewards(rank);
  endMatchCoroutine = manager->StartCoroutine(EndMatchCountDown(manager));
  endMatchCalled = true;
}

Routine BaseDeathMatchNetworkGameRule::EndMatchCountDown(Ref<BaseNetworkGameManager> manager) {
  _endMatchCountingDown = endMatchCountDown;
  // A setting of 10 waits ten times one second; zero or less leaves without waiting.
  while (_endMatchCountingDown > 0) {
    co_await WaitForSecondsRealtime{1};
    --_endMatchCountingDown;
  }
  // Both are checked again because the connection or the manager may have gone during the waits.
  if (isLeavingRoom && manager) manager->LeaveRoom();
}

}  // namespace gb
