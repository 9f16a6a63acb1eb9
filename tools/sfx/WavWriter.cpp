/*
 * Lays out a complete WAV image in memory and then writes it to disk in one call. SDL's
 * little-endian writers make the bytes independent of the host's byte order. Write16 encodes
 * before it opens the file, so a failed encoding leaves an existing file untouched.
 */
#include "tools/sfx/WavWriter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>

namespace gb {

namespace {
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::size_t kHeaderBytes = 44;
}  // namespace

std::vector<std::uint8_t> WavWriter::Encode16(const std::vector<float>& samples, int sampleRate, int channels) {
  // Counts the values of all channels together, two bytes each: 882 values give 1764 data bytes
  // and 1808 in total.
  auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out(kHeaderBytes + dataSize);
  SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
  if (!rw) throw std::runtime_error(std::string("WAV encoding: ") + SDL_GetError());
  SDL_RWwrite(rw, "RIFF", 1, 4);
  // The RIFF size leaves out its own 8-byte start: 44 - 8 = 36.
  SDL_WriteLE32(rw, 36 + dataSize);
  SDL_RWwrite(rw, "WAVEfmt ", 1, 8);
  SDL_WriteLE32(rw, 16);
  SDL_WriteLE16(rw, kFormatPcm);
  SDL_WriteLE16(rw, static_cast<Uint16>(channels));
  SDL_WriteLE32(rw, static_cast<Uint32>(sampleRate));
  SDL_WriteLE32(rw, static_cast<Uint32>(sampleRate * channels * 2));  // bytes per second
  SDL_WriteLE16(rw, static_cast<Uint16>(channels * 2));               // bytes per frame
  SDL_WriteLE16(rw, 16);                                               // bits per sample
  SDL_RWwrite(rw, "data", 1, 4);
  SDL_WriteLE32(rw, dataSize);
  for (float s : samples) {
    // Scaling by 32767 keeps both ends symmetric: -1 becomes -32767, not -32768.
    long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    SDL_WriteLE16(rw, static_cast<Uint16>(static_cast<Sint16>(v)));
  }
  SDL_RWclose(rw);
  return out;
}

void WavWriter::Write16(const std::filesystem::path& file, const std::vector<float>& samples, int sampleRate,
                        int channels) {
  std::vector<std::uint8_t> bytes = Encode16(samples, sampleRate, channels);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("Sound file " + file.string() + ": cannot be written");
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("Sound file " + file.string() + ": write failed");
}

}  // namespace gb
