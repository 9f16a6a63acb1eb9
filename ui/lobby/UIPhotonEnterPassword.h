#pragma once

#include "net/NetworkDiscoveryData.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/InputField.h"
#include "ui/game/UIBase.h"
#include "ui/lobby/EventSubscriptions.h"

namespace gb {

class UIPhotonNetworking;
class UIPhotonNetworkingEntry;

// Asks for the password of a protected room. The server keeps room passwords, so the typed
// text goes with the join request: the dialog closes once the room is joined, and a refused
// password raises onEnterWrongPassword with the dialog left open and the text as typed.
class UIPhotonEnterPassword : public UIBase {
 public:
  Ref<UIPhotonNetworkingEntry> uiRoomData;
  Ref<InputField> inputPassword;
  Event<> onEnterWrongPassword;
  Ref<UIPhotonNetworking> uiPhotonNetworking;

  const NetworkDiscoveryData& Data() const { return _data; }
  void SetData(const NetworkDiscoveryData& data);
  void OnClickJoin();
  // A join sent from this dialog is waiting for the server's answer.
  bool joinPending() const { return _joinPending; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  NetworkDiscoveryData _data;
  bool _joinPending = false;
  EventSubscriptions _subscriptions;
};

}  // namespace gb
