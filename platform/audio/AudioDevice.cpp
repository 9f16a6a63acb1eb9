/*
 * Opens the default SDL output and, on each Mix() call, tops up its queue with freshly mixed
 * samples.
 */
#include "platform/audio/AudioDevice.h"

#include <SDL.h>


#include "platform/audio/AudioMixer.h"

namespace gb {

std::unique_ptr<AudioDevice> AudioDevice::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  SDL_AudioSpec have{};
  // The final 0 allows no format changes, so SDL converts where needed and Mix() can count on
  // stereo floats.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // SDL opens a device paused, so playback must be started here.
  SDL_PauseAudioDevice(id, 0);
  return std::unique_ptr<AudioDevice>(new AudioDevice(id, have.freq));
}

AudioDevice::~AudioDevice() {
  SDL_CloseAudioDevice(_id);
  // Balances the SDL_InitSubSystem call of Open().
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::SetPaused(bool paused) { SDL_PauseAudioDevice(_id, paused ? 1 : 0); }

void AudioDevice::Mix(const std::vector<AudioSource*>& sources, float masterVolume, float aheadSeconds) {
  constexpr std::size_t kFrameBytes = 2 * sizeof(float);
  std::size_t queued = SDL_GetQueuedAudioSize(_id) / kFrameBytes;
  auto target = static_cast<std::size_t>(aheadSeconds * static_cast<float>(_rate));
  if (queued >= target) return;
  // At 48000 Hz and 0.1 seconds ahead the target is 4800 frames; with 3000 still queued, 1800 are
  // mixed.
  std::size_t frames = target - queued;
  AudioMixer::Mix(_buffer, frames, _rate, sources, masterVolume);
  SDL_QueueAudio(_id, _buffer.data(), static_cast<Uint32>(_buffer.size() * sizeof(float)));
}

}  // namespace gb
