#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace gb {

// Reads RIFF WAVE files with SDL's loader (PCM of 8, 16, 24 or 32 bits, 32-bit float, and the
// compressed forms SDL knows), mono or stereo, into float samples. A file that cannot be read
// raises AudioError naming the file and the fault.
class WavFile {
 public:
  static std::shared_ptr<AudioClip> Read(const std::filesystem::path& file, const std::string& clipName);
  // The same from bytes in memory; `source` names them in errors.
  static std::shared_ptr<AudioClip> Parse(const std::vector<std::uint8_t>& bytes, const std::string& clipName,
                                          const std::string& source);
};

}  // namespace gb
