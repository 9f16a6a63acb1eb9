/*
 * Picks a clip and plays it at the channel's current volume, through a cached audio source or as a
 * one-off at the object's position. Awake settles the source before anything plays, and Update
 * keeps its volume in step with the channel.
 */
#include "audio/AudioSourceSetter.h"

#include "audio/AudioManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"

namespace gb {

float AudioSourceSetter::VolumeLevel() const {
  AudioManager* manager = AudioManager::Singleton();
  return manager ? manager->GetVolumeLevel(SettingId()) : 1.0f;
}

void AudioSourceSetter::Awake() {
  if (_playMode == PlayMode::PlayClipAtAudioSource) {
    AudioSource* source = GetComponent<AudioSource>();
    if (!source) {
      // The setter decides when the source plays; it does not start by itself when enabled.
      source = gameObject()->AddComponentWith<AudioSource>([](AudioSource& s) { s.setPlayOnAwake(false); });
    }
    _cacheAudioSource.Reset(source);
    source->Stop();
  }
  if (_playOnAwake) Play();
  // Set last, so an OnEnable that comes before Awake does not play without a cached source.
  _isAwaken = true;
}

void AudioSourceSetter::OnEnable() {
  if (_playOnEnable && _isAwaken) Play();
}

void AudioSourceSetter::Update() {
  if (_playMode != PlayMode::PlayClipAtAudioSource) return;
  if (AudioSource* source = _cacheAudioSource.get()) source->setVolume(VolumeLevel());
}

void AudioSourceSetter::Play() {
  AudioSource* source = _cacheAudioSource.get();
  std::shared_ptr<AudioClip> clip;
  if (!_randomClips.empty()) clip = _randomClips[static_cast<std::size_t>(Random::Range(0, static_cast<int>(_randomClips.size())))];
  // A null entry in the random list falls back here too. If Awake ran in PlayClipAtPoint mode, no
  // source is cached and only random clips can play.
  if (!clip && source) clip = source->clip();
  if (!clip) return;
  float volume = VolumeLevel();
  if (_playMode == PlayMode::PlayClipAtPoint) {
    AudioSystem::PlayClipAtPoint(clip, transform()->position(), volume);
    return;
  }
  if (!source) return;
  source->setClip(clip);
  source->setVolume(volume);
  source->Play();
}

}  // namespace gb
