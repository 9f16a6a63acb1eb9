#pragma once

#include <cstddef>
#include <vector>

namespace gb {

class AudioSource;

// Mixes playing sources into interleaved stereo samples at an output rate: each source's clip
// is resampled (linear interpolation, at the clip's rate times the source's pitch), scaled by
// the source's effective volume and `masterVolume`, mono clips going to both channels; the
// sum is clamped to -1..1. Every source's play position moves by what was mixed, so clips
// end or loop exactly as they are heard.
class AudioMixer {
 public:
  static void Mix(std::vector<float>& stereo, std::size_t frames, int outputRate, const std::vector<AudioSource*>& sources,
                  float masterVolume);
};

}  // namespace gb
