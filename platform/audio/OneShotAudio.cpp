/*
 * Counts down a one-shot sound's unscaled seconds and destroys its object at zero.
 */
#include "platform/audio/OneShotAudio.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace gb {

void OneShotAudio::Update() {
  remaining -= Time::unscaledDeltaTime();
  if (remaining <= 0) Destroy(gameObject());
}

}  // namespace gb
