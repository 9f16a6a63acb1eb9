#pragma once

namespace gb {

// The game's own small helpers. Helpers over object trees are in platform/engine's
// GameObjectUtils, those of the UI toolkit in platform/ui's UiUtils.
class GenericUtils {
 public:
  GenericUtils() = delete;

  // 1 when a uniform random number in 0..1 is above 0.5, otherwise -1.
  static int GetNegativePositive();
};

}  // namespace gb
