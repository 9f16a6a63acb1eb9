#pragma once

#include "platform/engine/Ref.h"
#include "platform/ui/InputField.h"
#include "ui/game/UIBase.h"

namespace gb {

class UIPhotonNetworking;

// Joins a room by its name; a listed room with a password goes through the browser's
// password dialog.
class UIPhotonJoinRoom : public UIBase {
 public:
  Ref<InputField> roomNameField;
  // The browser whose password dialog takes protected rooms; the scene's browser when unset.
  Ref<UIPhotonNetworking> uiPhotonNetworking;

  void OnClickJoin();
};

}  // namespace gb
