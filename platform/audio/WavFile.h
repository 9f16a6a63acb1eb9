#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace gb {

// RIFF WAVE files: PCM with 8, 16, 24 or 32 bits per sample, or 32-bit float, mono or
// stereo. Reading checks every size against the data it has and raises AudioError naming
// the file and the fault.
class WavFile {
 public:
  static std::shared_ptr<AudioClip> Read(const std::filesystem::path& file, const std::string& clipName);
  static std::shared_ptr<AudioClip> Parse(const std::vector<std::uint8_t>& bytes, const std::string& clipName,
                                          const std::string& source);
  // 16-bit PCM bytes of `samples` (clamped to -1..1, rounded to nearest).
  static std::vector<std::uint8_t> Encode16(const std::vector<float>& samples, int sampleRate, int channels);
  static void Write16(const std::filesystem::path& file, const std::vector<float>& samples, int sampleRate, int channels);
};

}  // namespace gb
