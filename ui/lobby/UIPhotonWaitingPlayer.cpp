/*
 * Fills one waiting room row from a player record. The room calls SetData again on an existing row
 * when the player changes, so the host and own-row objects are switched both on and off each time.
 */
#include "ui/lobby/UIPhotonWaitingPlayer.h"

#include "net/replication/ReplicationKeys.h"
#include "platform/net/NetworkClient.h"
#include "ui/lobby/UIPhotonWaitingRoom.h"

namespace gb {

void UIPhotonWaitingPlayer::SetData(UIPhotonWaitingRoom* room, const Player& data) {
  _room.Reset(room);
  _data = data;
  // A player without this property counts as state 0, not ready.
  const Value* stateValue = data.properties.Find(ReplicationKeys::CUSTOM_PLAYER_STATE);
  std::uint8_t state = stateValue ? stateValue->Or<std::uint8_t>(0) : 0;
  if (textPlayerName) textPlayerName->setText(data.nickname);
  if (textPlayerState) {
    if (state == 0) textPlayerState->setText(playerStateNotReady);
    else if (state == 1) textPlayerState->setText(playerStateReady);
  }
  // Without a room no row is marked as host.
  bool isHost = room && room->HostPlayerID() == data.userId;
  for (const auto& object : hostObjects)
    if (object) object->SetActive(isHost);
  NetworkClient& net = NetworkClient::Instance();
  bool isOwn = net.userId() == data.userId;
  for (const auto& object : owningObjects)
    if (object) object->SetActive(isOwn);
}

}  // namespace gb
