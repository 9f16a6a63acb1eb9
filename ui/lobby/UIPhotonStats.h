#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"

namespace gb {

// The connected region, the ping and the service's player and room counts, every frame.
// Connected to a master server directly (no region), the region label names the server's
// address; while not connected to a server (offline play included) it shows `textOffline` and
// the ping `textNoPing`, as it does before the first ping is measured.
class UIPhotonStats : public Component {
 public:
  std::string formatConnectedRegion = "Connected to {0}";
  std::string formatPing = "{0} ms";
  std::string textOffline = "Offline";
  std::string textNoPing = "-- ms";
  std::string formatCountOfPlayers = "<color=green>ONLINE :</color> {0}";
  std::string formatCountOfPlayersInRoom = "<color=green>ONLINE :</color> {0}";
  std::string formatCountOfPlayersOnMaster = "<color=green>ONLINE :</color> {0}";
  std::string formatCountOfRooms = "<color=green>ROOM :</color> {0}";
  Ref<Text> textConnectedRegion;
  Ref<Text> textPing;
  Ref<Text> textCountOfPlayers;
  Ref<Text> textCountOfPlayersInRoom;
  Ref<Text> textCountOfPlayersOnMaster;
  Ref<Text> textCountOfRooms;

  void Update() override;
};

}  // namespace gb
