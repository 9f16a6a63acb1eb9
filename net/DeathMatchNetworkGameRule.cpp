/*
 * Lets the base rule set up the client first, then hands the match manager this mode's kill and
 * suicide scores.
 */
#include "net/DeathMatchNetworkGameRule.h"

#include "net/BaseNetworkGameManager.h"

namespace gb {

void DeathMatchNetworkGameRule::InitialClientObjects() {
  BaseDeathMatchNetworkGameRule::InitialClientObjects();
  BaseNetworkGameManager* manager = networkManager ? networkManager.get() : BaseNetworkGameManager::Singleton();
  if (manager) manager->SetMapKillScores(1, 0);
}

}  // namespace gb
