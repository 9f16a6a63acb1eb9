#pragma once

#include <string>

#include "input/BaseMobileInputToggle.h"

namespace gb {

// A switch that holds the virtual button `keyName` while on.
class MobileInputToggle : public BaseMobileInputToggle {
 public:
  std::string keyName;

 protected:
  void OnToggle(bool isOn) override;
};

}  // namespace gb
