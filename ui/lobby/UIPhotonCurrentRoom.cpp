/*
 * Polls the network client's room on every update, and outside a room leaves both texts at their
 * last values.
 */
#include "ui/lobby/UIPhotonCurrentRoom.h"

#include <string>

#include "platform/net/NetworkClient.h"

namespace gb {

void UIPhotonCurrentRoom::Update() {
  const Room* room = NetworkClient::Instance().room();
  if (!room) return;
  if (textName) textName->setText(room->name);
  if (textPlayerCount)
    textPlayerCount->setText(std::to_string(room->players.size()) + "/" + std::to_string(room->maxPlayers));
}

}  // namespace gb
