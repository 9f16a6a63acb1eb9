#pragma once

#include <string>
#include <vector>

#include "platform/input/KeyCode.h"

namespace gb {

// One named axis or button of the physical input settings.
//
// A key-driven axis moves towards its target (+1 while a positive key is held, -1 while a
// negative key is held, 0 when neither or both are) by `sensitivity` per second and falls back
// to 0 by `gravity` per second; with `snap`, pressing the opposite direction jumps to 0 first.
// Every key-driven axis is also a button: held while any of its keys is held.
// A pointer- or wheel-driven axis reads the frame's motion times `sensitivity`.
struct InputAxisSetting {
  enum class Source { Keys, PointerX, PointerY, ScrollWheel };

  std::string name;
  std::vector<KeyCode> positiveKeys;
  std::vector<KeyCode> negativeKeys;
  float gravity = 1000;
  float sensitivity = 1000;
  bool snap = false;
  Source source = Source::Keys;
};

}  // namespace gb
