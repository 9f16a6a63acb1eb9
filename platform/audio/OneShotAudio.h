#pragma once

#include "platform/engine/Component.h"

namespace gb {

// Removes the temporary object of a one-shot sound once `remaining` seconds of unscaled time
// have passed (also while audio is paused, so paused runs do not pile them up).
class OneShotAudio : public Component {
 public:
  float remaining = 0;
  void Update() override;
};

}  // namespace gb
