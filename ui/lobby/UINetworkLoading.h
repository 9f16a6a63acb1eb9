#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/net/RealtimeApi.h"

namespace gb {

// Connecting, joining-lobby and joining-room indicators, and every connection step passed on
// as an event of its own. One lives for the whole run: a later copy removes itself.
class UINetworkLoading : public Component {
 public:
  using ErrorEvent = Event<const std::string&>;

  Ref<GameObject> connectingObject;
  Ref<GameObject> joiningLobbyObject;
  Ref<GameObject> joiningRoomObject;
  Event<> onConnectingToMaster;
  Event<> onConnectedToMaster;
  Event<> onDisconnected;
  Event<> onJoiningLobby;
  Event<> onJoinedLobby;
  Event<> onJoiningRoom;
  Event<> onJoinedRoom;
  ErrorEvent onConnectionError;
  ErrorEvent onRoomConnectError;

  static UINetworkLoading* Singleton();

  void Awake() override;

  void OnConnectingToMaster();
  void OnConnectedToMaster();
  void OnDisconnected();
  void OnJoiningLobby();
  void OnJoinedLobby();
  void OnJoiningRoom();
  void OnJoinedRoom();
  void OnConnectionError(DisconnectCause cause);
  void OnRoomConnectError(std::int16_t code, const std::string& message);

 private:
  void AllOff();
};

}  // namespace gb
