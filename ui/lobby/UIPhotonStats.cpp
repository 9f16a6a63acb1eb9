/*
 * Polls the network client every frame and writes its figures to the labels, so the display needs
 * no events. Update reads each value, Grouped turns the numbers into text, and Show places that
 * text in the label's format. A label that is not set is skipped, so a screen can show a subset.
 */
#include "ui/lobby/UIPhotonStats.h"

#include "platform/facilities/NumberFormat.h"
#include "platform/net/NetworkClient.h"
#include "ui/lobby/TextFormat.h"

namespace gb {

namespace {

void Show(const Ref<Text>& label, const std::string& format, const std::string& value) {
  if (label) label->setText(TextFormat::Fill(format, value));
}

std::string Grouped(int value) { return NumberFormat::N0(static_cast<std::int64_t>(value)); }

}  // namespace

void UIPhotonStats::Update() {
  NetworkClient& net = NetworkClient::Instance();
  Show(textConnectedRegion, formatConnectedRegion, net.cloudRegion());
  Show(textPing, formatPing, Grouped(net.ping()));
  Show(textCountOfPlayers, formatCountOfPlayers, Grouped(net.countOfPlayers()));
  Show(textCountOfPlayersInRoom, formatCountOfPlayersInRoom, Grouped(net.countOfPlayersInRooms()));
  Show(textCountOfPlayersOnMaster, formatCountOfPlayersOnMaster, Grouped(net.countOfPlayersOnMaster()));
  Show(textCountOfRooms, formatCountOfRooms, Grouped(net.countOfRooms()));
}

}  // namespace gb
