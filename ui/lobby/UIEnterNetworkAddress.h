#pragma once

#include "platform/engine/Ref.h"
#include "platform/ui/InputField.h"
#include "ui/game/UIBase.h"

namespace gb {

// Asks for the address and port of a master server and connects to it.
class UIEnterNetworkAddress : public UIBase {
 public:
  Ref<InputField> inputAddress;
  Ref<InputField> inputPort;

  void Awake() override;
  // Hands the address to the room manager and connects when the port is a whole number; the
  // dialog stays open.
  virtual void OnClickConnect();
};

}  // namespace gb
