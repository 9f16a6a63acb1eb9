#pragma once

#include <cstdint>

namespace gb {

// Class-wide view of the current runtime's clock.
struct Time {
  static float deltaTime();          // scaled; the fixed step inside FixedUpdate
  static float unscaledDeltaTime();
  static float time();               // scaled seconds since start
  static float unscaledTime();
  static float fixedDeltaTime();
  static void setFixedDeltaTime(float seconds);
  static float timeScale();
  static void setTimeScale(float scale);
  static std::int64_t frameCount();
  static float realtimeSinceStartup();
};

}  // namespace gb
