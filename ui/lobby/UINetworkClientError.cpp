/*
 * Listens to the room manager's connection and room errors, shows each in the message dialog and
 * then raises it again as an event carrying text. Awake makes the subscriptions, and only for the
 * instance that wins the singleton claim.
 */
#include "ui/lobby/UINetworkClientError.h"

#include "net/SimplePhotonNetworkManager.h"
#include "platform/net/NetworkView.h"
#include "platform/engine/PersistentSingleton.h"

namespace gb {

using M = SimplePhotonNetworkManager;

UINetworkClientError* UINetworkClientError::Singleton() { return PersistentSingleton<UINetworkClientError>::Get(); }

std::string UINetworkClientError::SpacedCauseName(const std::string& name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // Each capital counts by itself, so "ABc" becomes "A Bc"; the index check keeps a leading
    // space out.
    if (i > 0 && name[i] >= 'A' && name[i] <= 'Z') out += ' ';
    out += name[i];
  }
  return out;
}

void UINetworkClientError::Awake() {
  if (!PersistentSingleton<UINetworkClientError>::Claim(this)) return;
  // The instance lives for the whole run, so its handlers stay connected; they hold it weakly.
  Ref<UINetworkClientError> self(this);
  M::onConnectionError().AddListener([self](DisconnectCause cause) {
    if (self) self->OnConnectionError(cause);
  });
  M::onRoomConnectError().AddListener([self](std::int16_t code, const std::string& message) {
    if (self) self->OnRoomConnectError(code, message);
  });
}

void UINetworkClientError::OnConnectionError(DisconnectCause cause) {
  // Without a dialog the handler stops here, so onConnectionError is not raised either.
  if (!messageDialog) return;
  std::string name = DisconnectCauseName(cause);
  messageDialog->Show(SpacedCauseName(name));
  // Listeners get the unspaced name, which still equals DisconnectCauseName's result; only the
  // dialog shows the spaced form.
  onConnectionError.Invoke(name);
}

void UINetworkClientError::OnRoomConnectError(std::int16_t, const std::string& message) {
  if (!messageDialog) return;
  messageDialog->Show(message);
  onRoomConnectError.Invoke(message);
}

}  // namespace gb
