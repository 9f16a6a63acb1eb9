#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/RealtimeApi.h"

namespace gb {

// What the game's networking code hears from the realtime service. Register an implementation
// with NetworkClient::AddCallbacks; every callback runs on the main thread during the frame's
// network dispatch (or at once, inside the call, for the local share of an operation).
class NetworkCallbacks {
 public:
  virtual ~NetworkCallbacks() = default;

  virtual void OnConnectedToMaster() {}
  virtual void OnDisconnected(DisconnectCause cause) {}
  virtual void OnRegionListReceived(const std::vector<Region>& regions) {}
  virtual void OnJoinedLobby() {}
  virtual void OnLeftLobby() {}
  // The rooms that changed (all of them right after joining the lobby); removed, closed and
  // invisible rooms are marked as such.
  virtual void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) {}
  virtual void OnLobbyStatistics(const AppStats& stats) {}
  virtual void OnCreatedRoom() {}
  virtual void OnJoinedRoom() {}
  virtual void OnCreateRoomFailed(std::int16_t code, const std::string& message) {}
  virtual void OnJoinRoomFailed(std::int16_t code, const std::string& message) {}
  virtual void OnJoinRandomFailed(std::int16_t code, const std::string& message) {}
  virtual void OnLeftRoom() {}
  virtual void OnPlayerEnteredRoom(const Player& player) {}
  virtual void OnPlayerLeftRoom(const Player& player) {}
  virtual void OnMasterClientSwitched(const Player& newMaster) {}
  // Only the changed keys; a removed key maps to null.
  virtual void OnRoomPropertiesUpdate(const Table& changed) {}
  virtual void OnPlayerPropertiesUpdate(const Player& player, const Table& changed) {}
};

}  // namespace gb
