/*
 * Keeps the volume, the pause flag and the list of enabled listeners in AudioSystem::Current(), so
 * they belong to the runtime and not to one listener. OnEnable appends and OnDisable removes, so
 * Current() returns the earliest listed listener that is still active.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"

namespace gb {

float AudioListener::volume() { return AudioSystem::Current().volume; }

void AudioListener::setVolume(float value) { AudioSystem::Current().volume = std::clamp(value, 0.0f, 1.0f); }

bool AudioListener::pause() { return AudioSystem::Current().paused; }

void AudioListener::setPause(bool value) { AudioSystem::Current().paused = value; }

AudioListener* AudioListener::Current() {
  for (const Ref<AudioListener>& l : AudioSystem::Current().listeners) {
    if (l && l->isActiveAndEnabled()) return l.get();
  }
  return nullptr;
}

void AudioListener::OnEnable() { AudioSystem::Current().listeners.emplace_back(this); }

void AudioListener::OnDisable() {
  auto& listeners = AudioSystem::Current().listeners;
  // Null references are dropped in the same pass.
  listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                 [this](const Ref<AudioListener>& l) { return !l || l.get() == this; }),
                  listeners.end());
}

}  // namespace gb
