/*
 * Polls the network client each frame and rewrites the labels from its current values, keeping no
 * state between frames, so a label left unset is skipped and one assigned later fills on the next
 * update.
 */
#include "ui/lobby/UIPhotonStats.h"

#include "net/SimplePhotonNetworkManager.h"
#include "platform/facilities/NumberFormat.h"
#include "platform/net/NetworkClient.h"
#include "ui/lobby/TextFormat.h"

namespace gb {

namespace {

void Show(const Ref<Text>& label, const std::string& format, const std::string& value) {
  if (label) label->setText(TextFormat::Fill(format, value));
}

std::string Grouped(int value) { return NumberFormat::N0(static_cast<std::int64_t>(value)); }

// What the region label names: the cloud region, else the master server connected to directly.
std::string ConnectedTo(const NetworkClient& net) {
  if (!net.cloudRegion().empty()) return net.cloudRegion();
  // Without a region or a manager the result is empty, so the default format leaves nothing after
  // "Connected to".
  auto* manager = SimplePhotonNetworkManager::Singleton();
  return manager ? manager->masterAddress + ":" + std::to_string(manager->masterPort) : std::string();
}

}  // namespace

void UIPhotonStats::Update() {
  NetworkClient& net = NetworkClient::Instance();
  // Offline mode overrides a reported connection, and this one flag drives both the region and
  // ping labels.
  bool online = net.isConnected() && !net.offlineMode();
  if (textConnectedRegion)
    textConnectedRegion->setText(online ? TextFormat::Fill(formatConnectedRegion, ConnectedTo(net)) : textOffline);
  // A ping of 0 counts as measured; only a negative one falls back to the placeholder.
  if (textPing)
    textPing->setText(online && net.ping() >= 0 ? TextFormat::Fill(formatPing, Grouped(net.ping())) : textNoPing);
  // The four counts ignore the online flag and show whatever the client holds, even while offline.
  Show(textCountOfPlayers, formatCountOfPlayers, Grouped(net.countOfPlayers()));
  Show(textCountOfPlayersInRoom, formatCountOfPlayersInRoom, Grouped(net.countOfPlayersInRooms()));
  Show(textCountOfPlayersOnMaster, formatCountOfPlayersOnMaster, Grouped(net.countOfPlayersOnMaster()));
  Show(textCountOfRooms, formatCountOfRooms, Grouped(net.countOfRooms()));
}

}  // namespace gb
