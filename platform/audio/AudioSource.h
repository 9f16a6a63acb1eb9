#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"

namespace gb {

// Plays a clip on its object. `volume` and `pitch` apply while it plays; `spatialBlend` 0 is
// heard everywhere alike, 1 fades with distance to the listener (full up to `minDistance`,
// then minDistance / distance, silent beyond `maxDistance`). With `playOnAwake` it starts
// whenever it is enabled; disabling it stops it. A clip that is not looping stops at its end.
//
// Playback runs with unscaled time and holds while AudioListener::pause is set, so its state
// stays readable in headless runs with no audio device.
class AudioSource : public Component {
 public:
  const std::shared_ptr<AudioClip>& clip() const { return _clip; }
  void setClip(std::shared_ptr<AudioClip> clip);
  float volume() const { return _volume; }
  void setVolume(float value);  // clamped to 0..1
  float pitch() const { return _pitch; }
  void setPitch(float value);  // clamped to 0.01..3
  bool loop() const { return _loop; }
  void setLoop(bool value) { _loop = value; }
  bool playOnAwake() const { return _playOnAwake; }
  void setPlayOnAwake(bool value) { _playOnAwake = value; }
  bool mute() const { return _mute; }
  void setMute(bool value) { _mute = value; }
  float spatialBlend() const { return _spatialBlend; }
  void setSpatialBlend(float value);  // clamped to 0..1
  float minDistance() const { return _minDistance; }
  void setMinDistance(float value);
  float maxDistance() const { return _maxDistance; }
  void setMaxDistance(float value);

  // Starts the clip from the beginning; nothing without a clip.
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  bool isPlaying() const { return _playing && !_paused; }
  // Started and not stopped: playing or paused.
  bool isStarted() const { return _playing; }
  // Playback position in seconds.
  float time() const;
  void setTime(float seconds);

  // The gain the mixer applies now: volume, mute, listener volume and distance.
  float EffectiveVolume() const;
  // Moves the play position by `frames` clip frames; stops or wraps at the clip's end.
  void Advance(double frames);
  double cursor() const { return _cursor; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<AudioClip> _clip;
  float _volume = 1;
  float _pitch = 1;
  bool _loop = false;
  bool _playOnAwake = true;
  bool _mute = false;
  float _spatialBlend = 0;
  float _minDistance = 1;
  float _maxDistance = 500;
  bool _playing = false;
  bool _paused = false;
  double _cursor = 0;  // clip frames
};

}  // namespace gb
