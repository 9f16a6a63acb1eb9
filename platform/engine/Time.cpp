/*
 * Forwards each call to the clock of the current runtime and keeps no state here, so the results
 * follow a change of runtime.
 */
#include "platform/engine/Time.h"

#include "platform/engine/Runtime.h"

namespace gb {

static Runtime::Clock& C() { return Runtime::Current().clock(); }

float Time::deltaTime() { return C().inFixedStep ? C().fixedDeltaTime : C().deltaTime; }
float Time::unscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(C().inFixedStep ? C().fixedTime : C().time); }
float Time::unscaledTime() { return static_cast<float>(C().unscaledTime); }
float Time::fixedDeltaTime() { return C().fixedDeltaTime; }
void Time::setFixedDeltaTime(float seconds) {
  // A zero, negative or NaN step is ignored and the previous one stays.
  if (seconds > 0) C().fixedDeltaTime = seconds;
}
float Time::timeScale() { return C().timeScale; }
// Negative scales become 0, so scaled time cannot be asked to run backwards.
void Time::setTimeScale(float scale) { C().timeScale = scale < 0 ? 0 : scale; }
std::int64_t Time::frameCount() { return C().frameCount; }
float Time::realtimeSinceStartup() { return static_cast<float>(C().unscaledTime); }

}  // namespace gb
