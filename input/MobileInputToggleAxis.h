#pragma once

#include <string>

#include "input/BaseMobileInputToggle.h"

namespace gb {

// A switch that sets the virtual axis `axisName` to `axisValueWhileOn` (rewritten every frame)
// while on and to `axisValueWhenOff` when switched off.
class MobileInputToggleAxis : public BaseMobileInputToggle {
 public:
  std::string axisName;
  float axisValueWhenOff = 0;
  float axisValueWhileOn = 0;

  void Update() override;

 protected:
  void OnToggle(bool isOn) override;
};

}  // namespace gb
