#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gb {

// The game's sound effects, synthesised: the same samples on every run and machine, so the
// shipped WAV files can be regenerated and checked. Mono, at kSampleRate.
class SfxSynth {
 public:
  static constexpr int kSampleRate = 22050;

  // A low boom with a noisy crackle tail, about 0.9 s.
  static std::vector<float> Explosion();
  // A bright rising two-note chime, about 0.25 s.
  static std::vector<float> PickUp();
  // A short soft tick, about 0.04 s.
  static std::vector<float> Click();

  // The effects by file name: "explosion", "pickup", "click".
  static std::vector<std::string> Names();
  // The samples of a named effect; throws std::invalid_argument for another name.
  static std::vector<float> Make(const std::string& name);
};

}  // namespace gb
