/*
 * Validates and holds interleaved samples, and reads between frames by linear interpolation.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>

#include "platform/audio/AudioError.h"

namespace gb {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : _name(std::move(name)), _sampleRate(sampleRate), _channels(channels), _samples(std::move(samples)) {
  if (_sampleRate <= 0) throw AudioError("Audio clip " + _name + ": sample rate must be positive");
  if (_channels != 1 && _channels != 2) throw AudioError("Audio clip " + _name + ": only mono and stereo are supported");
  // Drops an incomplete last frame, so 7 stereo samples become 6 and indexing by frame stays in
  // range.
  _samples.resize(_samples.size() - _samples.size() % static_cast<std::size_t>(_channels));
}

float AudioClip::SampleAt(double frame, int channel) const {
  std::size_t frames = samplesPerChannel();
  if (frame < 0 || frames == 0) return 0;
  auto index = static_cast<std::size_t>(frame);
  if (index >= frames) return 0;
  // A mono clip answers every channel with its only one.
  int c = channel % _channels;
  float a = _samples[index * _channels + c];
  // The last frame blends toward silence: a value of 0.8 at fraction 0.25 gives 0.6.
  float b = index + 1 < frames ? _samples[(index + 1) * _channels + c] : 0.0f;
  float t = static_cast<float>(frame - std::floor(frame));
  return a + (b - a) * t;
}

}  // namespace gb
