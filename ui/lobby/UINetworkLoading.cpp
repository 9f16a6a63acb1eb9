/*
 * Turns the room manager's connection events into three on/off indicators and raises an event of
 * its own for each step. Awake subscribes the one instance that wins the singleton claim, and
 * every handler updates the indicators before it invokes its event, so listeners see the new
 * state. A step that begins lights one indicator and its completion clears that same one, while a
 * disconnect or an error clears all three.
 */
#include "ui/lobby/UINetworkLoading.h"

#include "net/SimplePhotonNetworkManager.h"
#include "platform/net/NetworkView.h"
#include "platform/engine/PersistentSingleton.h"

namespace gb {

namespace {

using M = SimplePhotonNetworkManager;

// Indicators are optional: an unassigned one is skipped and the handler still raises its event.
void SetOn(const Ref<GameObject>& indicator, bool on) {
  if (indicator) indicator->SetActive(on);
}

}  // namespace

UINetworkLoading* UINetworkLoading::Singleton() { return PersistentSingleton<UINetworkLoading>::Get(); }

void UINetworkLoading::Awake() {
  // A copy that loses the claim leaves before subscribing, so the manager's events reach one
  // instance only.
  if (!PersistentSingleton<UINetworkLoading>::Claim(this)) return;
  // The instance lives for the whole run, so its handlers stay connected; they hold it weakly.
  Ref<UINetworkLoading> self(this);
  M::onConnectingToMaster().AddListener([self] { if (self) self->OnConnectingToMaster(); });
  M::onConnectedToMaster().AddListener([self] { if (self) self->OnConnectedToMaster(); });
  M::onDisconnected().AddListener([self] { if (self) self->OnDisconnected(); });
  M::onJoiningLobby().AddListener([self] { if (self) self->OnJoiningLobby(); });
  M::onJoiningRoom().AddListener([self] { if (self) self->OnJoiningRoom(); });
  M::onJoinedLobby().AddListener([self] { if (self) self->OnJoinedLobby(); });
  M::onJoinedRoom().AddListener([self] { if (self) self->OnJoinedRoom(); });
  M::onConnectionError().AddListener([self](DisconnectCause cause) { if (self) self->OnConnectionError(cause); });
  M::onRoomConnectError().AddListener(
      [self](std::int16_t code, const std::string& message) {
        if (self) self->OnRoomConnectError(code, message);
      });
}

// Used where a step ends without its completion event: a failed room join, for instance, would
// otherwise leave joiningRoomObject lit.
void UINetworkLoading::AllOff() {
  SetOn(connectingObject, false);
  SetOn(joiningLobbyObject, false);
  SetOn(joiningRoomObject, false);
}

void UINetworkLoading::OnConnectingToMaster() {
  SetOn(connectingObject, true);
  onConnectingToMaster.Invoke();
}

void UINetworkLoading::OnConnectedToMaster() {
  SetOn(connectingObject, false);
  onConnectedToMaster.Invoke();
}

void UINetworkLoading::OnDisconnected() {
  AllOff();
  onDisconnected.Invoke();
}

void UINetworkLoading::OnJoiningLobby() {
  // The other indicators are left alone, so more than one can be lit at a time.
  SetOn(joiningLobbyObject, true);
  onJoiningLobby.Invoke();
}

void UINetworkLoading::OnJoinedLobby() {
  SetOn(joiningLobbyObject, false);
  onJoinedLobby.Invoke();
}

void UINetworkLoading::OnJoiningRoom() {
  SetOn(joiningRoomObject, true);
  onJoiningRoom.Invoke();
}

void UINetworkLoading::OnJoinedRoom() {
  SetOn(joiningRoomObject, false);
  onJoinedRoom.Invoke();
}

void UINetworkLoading::OnConnectionError(DisconnectCause cause) {
  AllOff();
  onConnectionError.Invoke(DisconnectCauseName(cause));
}

void UINetworkLoading::OnRoomConnectError(std::int16_t, const std::string& message) {
  // The return code is dropped here; listeners receive just the message.
  AllOff();
  onRoomConnectError.Invoke(message);
}

}  // namespace gb
