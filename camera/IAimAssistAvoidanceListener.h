#pragma once

#include "platform/physics/Physics.h"

namespace gb {

// Lets the game veto targets of the follow camera's aim assist.
class IAimAssistAvoidanceListener {
 public:
  virtual ~IAimAssistAvoidanceListener() = default;
  // True when the aim assist is to ignore `hit`.
  virtual bool AvoidAimAssist(const RaycastHit& hit) = 0;
};

}  // namespace gb
