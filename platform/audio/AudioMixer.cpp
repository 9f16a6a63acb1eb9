/*
 * Sums each source's resampled clip into a stereo buffer, then clamps the sum.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"

namespace gb {

void AudioMixer::Mix(std::vector<float>& stereo, std::size_t frames, int outputRate, const std::vector<AudioSource*>& sources,
                     float masterVolume) {
  stereo.assign(frames * 2, 0.0f);
  if (outputRate <= 0) return;
  for (AudioSource* source : sources) {
    const auto& clip = source->clip();
    if (!clip) continue;
    float gain = source->EffectiveVolume() * masterVolume;
    // Clip frames per output frame: a 22050 Hz clip at pitch 1 into 44100 Hz steps by 0.5.
    double step = static_cast<double>(clip->frequency()) / outputRate * source->pitch();
    // Advance can end the clip mid-buffer, so isPlaying is asked again each frame.
    for (std::size_t i = 0; i < frames && source->isPlaying(); ++i) {
      stereo[2 * i] += gain * clip->SampleAt(source->cursor(), 0);
      stereo[2 * i + 1] += gain * clip->SampleAt(source->cursor(), 1);
      source->Advance(step);
    }
  }
  for (float& s : stereo) s = std::clamp(s, -1.0f, 1.0f);
}

}  // namespace gb
