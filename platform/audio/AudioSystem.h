#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace gb {

class AudioDevice;
class AudioListener;
class AudioSource;

// The current runtime's audio: the playing sources, the listeners and, in windowed runs, the
// output device (SDL2, fed from the main thread each frame). Headless runs open no device;
// playback positions then advance with the frame's unscaled time. If the device cannot be
// opened the game goes on silently with a warning.
class AudioSystem {
 public:
  static AudioSystem& Current();

  AudioSystem();
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // Plays `clip` once at `position` with `volume` on a temporary object named "One shot audio"
  // (a 3D source heard at full volume within kOneShotMinDistance of the listener, about the
  // follow camera's distance from the arena, and fading beyond), destroyed once the clip's
  // length has passed. Returns its source, or null without a clip.
  static constexpr float kOneShotMinDistance = 10;
  static AudioSource* PlayClipAtPoint(std::shared_ptr<AudioClip> clip, Vec3 position, float volume = 1);

  float volume = 1;
  bool paused = false;
  std::vector<Ref<AudioSource>> sources;
  std::vector<Ref<AudioListener>> listeners;

  bool hasDevice() const { return static_cast<bool>(_device); }
  // One frame of playback: mixes into the device or advances by the frame time.
  void Step(float unscaledDeltaTime);

 private:
  std::unique_ptr<AudioDevice> _device;
  bool _deviceTried = false;
  bool _hooked = false;
};

}  // namespace gb
