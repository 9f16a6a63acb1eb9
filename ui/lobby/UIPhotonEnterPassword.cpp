/*
 * Sends a join request with the typed password and follows its outcome through the manager's
 * events, which are shared by all joins. The pending flag ties an answer to this dialog, and
 * subscriptions last only while it is enabled.
 */
#include "ui/lobby/UIPhotonEnterPassword.h"

#include "net/SimplePhotonNetworkManager.h"
#include "platform/net/NetworkView.h"
#include "ui/lobby/UIPhotonNetworkingEntry.h"

namespace gb {

using M = SimplePhotonNetworkManager;

void UIPhotonEnterPassword::SetData(const NetworkDiscoveryData& data) {
  _data = data;
  _joinPending = false;
  if (uiRoomData) uiRoomData->SetData(data);
}

void UIPhotonEnterPassword::OnEnable() {
  _subscriptions.Clear();
  _subscriptions.Add(M::onJoinedRoom(), [this] {
    if (!_joinPending) return;
    _joinPending = false;
    Hide();
  });
  _subscriptions.Add(M::onRoomConnectError(), [this](std::int16_t code, const std::string&) {
    if (!_joinPending) return;
    _joinPending = false;
    // Other join failures just clear the flag, which lets the player try again.
    if (code == static_cast<std::int16_t>(ReturnCode::InvalidPassword)) onEnterWrongPassword.Invoke();
  });
}

void UIPhotonEnterPassword::OnDisable() {
  _subscriptions.Clear();
  _joinPending = false;
}

void UIPhotonEnterPassword::OnClickJoin() {
  M* manager = M::Singleton();
  if (!manager || _joinPending) return;
  // Set before the request, so an answer raised during JoinRoom is still recognised; it also
  // blocks a second click.
  _joinPending = true;
  manager->JoinRoom(_data.name, inputPassword ? inputPassword->text() : std::string());
}

}  // namespace gb
