/*
 * Sets up what the lobby tests share: two rules with known defaults, two maps that offer them in
 * opposite order, and a peer whose lobby screens are ready to use. A peer installs the game
 * instance first, then builds the screens and runs frames inside its own scope.
 */
#include "tests/ui/lobby/LobbyFixture.h"

#include "platform/net/NetworkView.h"
#include "ui/game/UiFactory.h"
#include "ui/lobby/UIPhotonNetworking.h"

namespace gb::test {

LobbyCatalogue::LobbyCatalogue() {
  deathMatch->setName("DeathMatch");
  deathMatch->title = "Free for all";
  deathMatch->defaultMatchTime = 300;
  deathMatch->defaultMatchKill = 20;
  teamDeathMatch->setName("TeamDeathMatch");
  teamDeathMatch->title = "Teams";
  teamDeathMatch->defaultBotCount = 2;
  teamDeathMatch->defaultMatchTime = 600;
  teamDeathMatch->defaultMatchKill = 40;
}

std::vector<MapSelection> LobbyCatalogue::Maps() const {
  MapSelection meadow;
  meadow.mapName = "Meadow";
  meadow.scene.SetSceneName(RoomScenario::kMatch);
  // The catalogue's shared pointers own the rules and the maps get plain pointers, so the
  // catalogue has to outlive their use.
  meadow.availableGameRules = {deathMatch.get(), teamDeathMatch.get()};
  MapSelection foundry;
  foundry.mapName = "Foundry";
  foundry.scene.SetSceneName(RoomScenario::kOtherMatch);
  foundry.previewImage = "foundry_preview";
  foundry.availableGameRules = {teamDeathMatch.get(), deathMatch.get()};
  return {meadow, foundry};
}

BaseNetworkGameInstance* LobbyCatalogue::Install() const {
  return GameObject::Create("GameInstance")->AddComponentWith<BaseNetworkGameInstance>(
      [&](BaseNetworkGameInstance& g) { g.maps = Maps(); });
}

LobbyPeer::LobbyPeer(RoomScenario& world, const std::string& nickname, RoomPeer::Configure configure)
    : peer(world.AddPeer(nickname, std::move(configure))) {
  auto s = peer.Scope();
  catalogue.Install();
  screens = LobbyScreens::Build(UiFactory::Canvas("LobbyCanvas"));
  // One frame runs between building and showing the screens, and another after it, so tests start
  // with a browser that has already updated.
  peer.rt->Frame(RoomScenario::kFrame);
  screens.browser->Show();
  peer.rt->Frame(RoomScenario::kFrame);
}

}  // namespace gb::test
