#pragma once

#include <memory>
#include <string>
#include <vector>

#include "net/BaseNetworkGameInstance.h"
#include "net/DeathMatchNetworkGameRule.h"
#include "net/TeamDeathMatchNetworkGameRule.h"
#include "tests/net/RoomScenario.h"
#include "ui/lobby/LobbyScreens.h"

namespace gb::test {

// A free-for-all rule without the bot-count option.
class FreeForAllRule : public DeathMatchNetworkGameRule {
 public:
  bool HasOptionBotCount() const override { return false; }
};

// The maps and rules of the lobby tests: "Meadow" (scene Match) with free-for-all then teams,
// "Foundry" (scene OtherMatch) with teams then free-for-all.
struct LobbyCatalogue {
  std::shared_ptr<FreeForAllRule> deathMatch = std::make_shared<FreeForAllRule>();
  std::shared_ptr<TeamDeathMatchNetworkGameRule> teamDeathMatch = std::make_shared<TeamDeathMatchNetworkGameRule>();
  LobbyCatalogue();
  std::vector<MapSelection> Maps() const;
  // Adds a network game instance with the maps to the current scene.
  BaseNetworkGameInstance* Install() const;
};

// A room peer with the catalogue and the lobby screens built in its menu scene, the browser
// shown.
class LobbyPeer {
 public:
  LobbyPeer(RoomScenario& world, const std::string& nickname, RoomPeer::Configure configure = {});
  Runtime::Scope Scope() { return peer.Scope(); }

  RoomPeer& peer;
  LobbyCatalogue catalogue;
  LobbyScreens screens;
};

}  // namespace gb::test
