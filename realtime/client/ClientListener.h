#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "realtime/client/ClientTypes.h"
#include "realtime/protocol/Protocol.h"

namespace gb {

// Callbacks of a RealtimeClient, all raised on the thread that calls Service (or, for the
// local share of a call such as an RPC to all, inside that call). Override what is needed.
class ClientListener {
 public:
  virtual ~ClientListener() = default;

  virtual void OnConnectedToMaster() {}
  virtual void OnDisconnected(DisconnectCause cause) {}
  // The region list with the measured pings, before the client connects to a region.
  virtual void OnRegionListReceived(const std::vector<Region>& regions) {}
  virtual void OnJoinedLobby() {}
  virtual void OnLeftLobby() {}
  // The full list after joining the lobby, then only the rooms that changed.
  virtual void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) {}
  virtual void OnLobbyStatistics(const AppStats& stats) {}
  virtual void OnCreatedRoom() {}
  virtual void OnJoinedRoom() {}
  virtual void OnCreateRoomFailed(ReturnCode code, const std::string& message) {}
  virtual void OnJoinRoomFailed(ReturnCode code, const std::string& message) {}
  virtual void OnJoinRandomFailed(ReturnCode code, const std::string& message) {}
  virtual void OnLeftRoom() {}
  virtual void OnPlayerEnteredRoom(const Player& player) {}
  virtual void OnPlayerLeftRoom(const Player& player) {}
  virtual void OnMasterClientSwitched(const Player& newMaster) {}
  // Only the changed keys; a removed key maps to null.
  virtual void OnRoomPropertiesChanged(const Table& changed) {}
  virtual void OnPlayerPropertiesChanged(const Player& player, const Table& changed) {}
  virtual void OnEvent(std::uint8_t code, const Value& data, std::int32_t sender) {}
  virtual void OnRpc(const RpcCall& call) {}
  virtual void OnInstantiate(const NetObject& object) {}
  // The server refused an object this client created (a room limit, a view id in use); it is
  // no longer among the client's objects. OnOperationFailed follows.
  virtual void OnInstantiateRefused(const NetObject& object, ReturnCode code, const std::string& message) {}
  virtual void OnDestroy(std::int32_t viewId, std::int32_t sender) {}
  virtual void OnTransforms(std::int32_t sender, const std::vector<TransformUpdate>& updates) {}
  // An operation other than a connect, create or join was refused by the server.
  virtual void OnOperationFailed(OpCode op, ReturnCode code, const std::string& message) {}
};

}  // namespace gb
