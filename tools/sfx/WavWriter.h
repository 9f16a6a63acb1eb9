#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace gb {

// Writes 16-bit PCM RIFF WAVE files.
class WavWriter {
 public:
  // The file's bytes: `samples` (interleaved when `channels` is 2) clamped to -1..1 and
  // rounded to the nearest step.
  static std::vector<std::uint8_t> Encode16(const std::vector<float>& samples, int sampleRate, int channels);
  // Throws std::runtime_error naming the file when it cannot be written.
  static void Write16(const std::filesystem::path& file, const std::vector<float>& samples, int sampleRate,
                      int channels);
};

}  // namespace gb
