#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gb {

class AudioSource;

// The sound output of a windowed run: an SDL2 audio device fed by queueing mixed samples from
// the main thread (no audio callback thread touches game state).
class AudioDevice {
 public:
  // Null, with `error` set, when no device can be opened.
  static std::unique_ptr<AudioDevice> Open(std::string& error);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  int sampleRate() const { return _rate; }
  // Mixes the sources into the queue, keeping it about `aheadSeconds` ahead of playback,
  // and moves each source's position by what was mixed.
  void Mix(const std::vector<AudioSource*>& sources, float masterVolume, float aheadSeconds);
  void SetPaused(bool paused);

 private:
  AudioDevice(std::uint32_t id, int rate) : _id(id), _rate(rate) {}
  std::uint32_t _id;
  int _rate;
  std::vector<float> _buffer;
};

}  // namespace gb
