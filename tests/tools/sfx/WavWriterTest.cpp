/*
 * Checks the WAV writer by reading its bytes back through SDL and by comparing a written file with
 * the in-memory encoding. Encoding and file writing are tested apart, so a failure shows which of
 * them broke.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/sfx/WavWriter.h"

namespace gb {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Decodes with SDL's loader, independently of the writer.
struct Decoded {
  SDL_AudioSpec wav{};
  std::vector<std::int16_t> samples;
};
Decoded Decode(const Bytes& bytes) {
  Decoded out;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 makes SDL close the stream, also on failure. EXPECT does not stop the function, so the
  // null check below is still needed.
  EXPECT_NE(SDL_LoadWAV_RW(rw, 1, &out.wav, &buffer, &length), nullptr) << SDL_GetError();
  if (!buffer) return out;
  // SDL gives the length in bytes, two for each sample.
  out.samples.resize(length / 2);
  std::memcpy(out.samples.data(), buffer, out.samples.size() * 2);
  SDL_FreeWAV(buffer);
  return out;
}

TEST(WavWriterTest, WritesSixteenBitPcmThatAnIndependentReaderAccepts) {
  // Samples are scaled by 32767: 0.5 gives 16383.5 and is stored as 16384, while 2.0 is clamped to
  // 32767. With two channels the eight values form four frames.
  std::vector<float> samples{0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f, -3.0f, 1.0f / 32767};
  Decoded stereo = Decode(WavWriter::Encode16(samples, 44100, 2));
  EXPECT_EQ(stereo.wav.freq, 44100);
  EXPECT_EQ(stereo.wav.channels, 2);
  EXPECT_EQ(stereo.wav.format, AUDIO_S16LSB);
  // Clamped to -1..1 and rounded to the nearest step.
  EXPECT_EQ(stereo.samples, (std::vector<std::int16_t>{0, 16384, -16384, 32767, -32767, 32767, -32767, 1}));

  Decoded mono = Decode(WavWriter::Encode16({0.25f}, 8000, 1));
  EXPECT_EQ(mono.wav.freq, 8000);
  EXPECT_EQ(mono.wav.channels, 1);
  EXPECT_EQ(mono.samples, (std::vector<std::int16_t>{8192}));
}

TEST(WavWriterTest, WritesTheFileAndNamesItWhenItCannot) {
  auto folder = std::filesystem::temp_directory_path() / ("gb-wav-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  WavWriter::Write16(folder / "tone.wav", {0.1f, -0.1f}, 8000, 1);
  std::ifstream in(folder / "tone.wav", std::ios::binary);
  Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, WavWriter::Encode16({0.1f, -0.1f}, 8000, 1));

  // The parent folder does not exist, so opening must fail, and the exception has to carry the
  // full path.
  auto missing = folder / "no-such-folder" / "tone.wav";
  try {
    WavWriter::Write16(missing, {0.1f}, 8000, 1);
    ADD_FAILURE() << "a file in a missing folder was written";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(missing.string()), std::string::npos) << error.what();
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace gb
