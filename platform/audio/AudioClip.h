#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace gb {

// A sound in memory: interleaved samples in -1..1 at a sample rate, mono or stereo.
class AudioClip {
 public:
  AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

  const std::string& name() const { return _name; }
  int frequency() const { return _sampleRate; }
  int channels() const { return _channels; }
  // Sample frames (one sample per channel each).
  std::size_t samplesPerChannel() const { return _samples.size() / static_cast<std::size_t>(_channels); }
  float length() const { return static_cast<float>(samplesPerChannel()) / static_cast<float>(_sampleRate); }
  const std::vector<float>& samples() const { return _samples; }
  // The sample of `channel` at a fractional frame position, linearly interpolated; 0 outside.
  float SampleAt(double frame, int channel) const;

 private:
  std::string _name;
  int _sampleRate;
  int _channels;
  std::vector<float> _samples;
};

}  // namespace gb
