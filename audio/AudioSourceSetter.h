#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/AudioComponent.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Ref.h"

namespace gb {

// Plays a sound at its channel's volume level: on the object's audio source (added when
// missing, whose volume then follows the channel every frame) or once at the object's
// position. Play() picks a random clip of `randomClips`, else the clip already on the source.
// A source the setter adds does not start by itself when enabled; the setter plays it.
class AudioSourceSetter : public AudioComponent {
 public:
  enum class PlayMode : std::int32_t { PlayClipAtAudioSource = 0, PlayClipAtPoint = 1 };

  PlayMode playMode() const { return _playMode; }
  void setPlayMode(PlayMode value) { _playMode = value; }
  bool playOnAwake() const { return _playOnAwake; }
  void setPlayOnAwake(bool value) { _playOnAwake = value; }
  bool playOnEnable() const { return _playOnEnable; }
  void setPlayOnEnable(bool value) { _playOnEnable = value; }
  const std::vector<std::shared_ptr<AudioClip>>& randomClips() const { return _randomClips; }
  void setRandomClips(std::vector<std::shared_ptr<AudioClip>> value) { _randomClips = std::move(value); }
  AudioSource* cacheAudioSource() const { return _cacheAudioSource.get(); }

  // Plays a clip at the channel's level; does nothing when there is no clip to play.
  void Play();

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  // The channel's level; full volume while there is no AudioManager.
  float VolumeLevel() const;

  PlayMode _playMode = PlayMode::PlayClipAtAudioSource;
  bool _playOnAwake = true;
  bool _playOnEnable = false;
  std::vector<std::shared_ptr<AudioClip>> _randomClips;
  Ref<AudioSource> _cacheAudioSource;
  bool _isAwaken = false;
};

}  // namespace gb
