/*
 * Keeps a fractional play cursor, in clip frames, and the playing and paused flags. Play puts the
 * source in AudioSystem's list, from which the system picks what is heard; Advance then moves the
 * cursor. Stop and the clip's end change only this state, and AudioSystem::Step drops the list
 * entry later.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Transform.h"

namespace gb {

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
  _clip = std::move(clip);
  _cursor = 0;
  if (!_clip) _playing = false;
}

void AudioSource::setVolume(float value) { _volume = std::clamp(value, 0.0f, 1.0f); }
void AudioSource::setPitch(float value) { _pitch = std::clamp(value, 0.01f, 3.0f); }
void AudioSource::setSpatialBlend(float value) { _spatialBlend = std::clamp(value, 0.0f, 1.0f); }
void AudioSource::setMinDistance(float value) { _minDistance = std::max(0.0f, value); }
// Held to the minimum in force now; raising the minimum later does not move the maximum.
void AudioSource::setMaxDistance(float value) { _maxDistance = std::max(_minDistance, value); }

void AudioSource::Play() {
  if (!_clip) return;
  AudioSystem& system = AudioSystem::Current();
  // A replay while still listed must not add a second entry, which would be played and advanced
  // twice.
  bool listed = std::any_of(system.sources.begin(), system.sources.end(), [this](const Ref<AudioSource>& s) { return s.get() == this; });
  if (!listed) system.sources.emplace_back(this);
  _cursor = 0;
  _playing = true;
  _paused = false;
}

void AudioSource::Stop() {
  _playing = false;
  _paused = false;
  _cursor = 0;
}

void AudioSource::Pause() {
  if (_playing) _paused = true;
}

void AudioSource::UnPause() { _paused = false; }

float AudioSource::time() const { return _clip ? static_cast<float>(_cursor / _clip->frequency()) : 0.0f; }

void AudioSource::setTime(float seconds) {
  if (!_clip) return;
  _cursor = std::clamp(static_cast<double>(seconds) * _clip->frequency(), 0.0, static_cast<double>(_clip->samplesPerChannel()));
}

float AudioSource::EffectiveVolume() const {
  if (_mute) return 0;
  float gain = _volume * AudioListener::volume();
  if (_spatialBlend > 0) {
    float attenuation = 1;
    if (AudioListener* listener = AudioListener::Current()) {
      float distance = glm::length(transform()->position() - listener->transform()->position());
      if (distance > _maxDistance) attenuation = 0;
      else if (distance > _minDistance && distance > 0) attenuation = _minDistance / distance;
    }
    // Mixes flat and distance gain: with blend 0.5, minDistance 1 and distance 4, attenuation is
    // 0.25 and the factor 0.5 + 0.125 = 0.625.
    gain *= 1 - _spatialBlend + _spatialBlend * attenuation;
  }
  return gain;
}

void AudioSource::Advance(double frames) {
  if (!isPlaying() || !_clip) return;
  auto length = static_cast<double>(_clip->samplesPerChannel());
  _cursor += frames;
  if (_cursor < length) return;
  if (_loop && length > 0) {
    // Keeps the overshoot so the loop stays in time: with length 100, a cursor of 100.5 becomes
    // 0.5.
    _cursor = std::fmod(_cursor, length);
  } else {
    _playing = false;
    _cursor = 0;
  }
}

void AudioSource::OnEnable() {
  if (_playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace gb
