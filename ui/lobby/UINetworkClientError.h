#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/net/RealtimeApi.h"
#include "ui/game/UIMessageDialog.h"

namespace gb {

// Shows connection and room errors in a message dialog. One lives for the whole run: a later
// copy removes itself.
class UINetworkClientError : public Component {
 public:
  using ErrorEvent = Event<const std::string&>;

  Ref<UIMessageDialog> messageDialog;
  ErrorEvent onConnectionError;
  ErrorEvent onRoomConnectError;

  static UINetworkClientError* Singleton();
  // A cause name in words: a space before every capital but the first ("Client Timeout").
  static std::string SpacedCauseName(const std::string& name);

  void Awake() override;
  void OnConnectionError(DisconnectCause cause);
  void OnRoomConnectError(std::int16_t code, const std::string& message);
};

}  // namespace gb
