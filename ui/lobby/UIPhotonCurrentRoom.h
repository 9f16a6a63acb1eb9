#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"

namespace gb {

// The current room's name and fill, every frame; meant to be shown only while in a room.
class UIPhotonCurrentRoom : public Component {
 public:
  Ref<Text> textName;
  Ref<Text> textPlayerCount;

  void Update() override;
};

}  // namespace gb
