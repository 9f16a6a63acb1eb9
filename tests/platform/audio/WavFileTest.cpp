/*
 * Feeds WAV images built in memory to WavFile::Parse and checks the clip that comes back, or the
 * AudioError that names the file and the fault. Put16 and Put32 append little-endian fields, and
 * Wave joins them into a 44-byte header followed by the data. The round trip test takes its bytes
 * from WavWriter instead, so it holds writer and reader to the same scale and layout.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/AudioError.h"
#include "platform/audio/WavFile.h"
#include "tools/sfx/WavWriter.h"

namespace gb {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Shifts the value out lowest byte first, so the result does not depend on the host's byte order:
// 0x01020304 is stored as 04 03 02 01.
void Put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A WAVE file with the given format fields and data bytes; `riffSize` 0 means the right one.
Bytes Wave(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, const Bytes& data) {
  Bytes b{'R', 'I', 'F', 'F'};
  // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk and
  // 8 for the data chunk header make 36.
  Put32(b, static_cast<std::uint32_t>(36 + data.size()));
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(b, 16);
  Put16(b, format);
  Put16(b, channels);
  Put32(b, rate);
  Put32(b, rate * channels * bits / 8);
  // Whole bytes per frame, with the fraction dropped: 24-bit stereo gives 6, 12-bit mono gives 1,
  // and 4-bit mono gives 0, which the "compressed" case relies on.
  Put16(b, static_cast<std::uint16_t>(channels * bits / 8));
  Put16(b, bits);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put32(b, static_cast<std::uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

TEST(WavFileTest, SixteenBitRoundTripKeepsTheSamples) {
  std::vector<float> samples{0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f, 0.25f, -0.125f};
  auto clip = WavFile::Parse(WavWriter::Encode16(samples, 44100, 2), "beep", "memory");
  EXPECT_EQ(clip->name(), "beep");
  EXPECT_EQ(clip->frequency(), 44100);
  EXPECT_EQ(clip->channels(), 2);
  // The samples are interleaved, so eight floats in two channels are four frames.
  ASSERT_EQ(clip->samplesPerChannel(), 4u);
  std::vector<float> expected{0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.0f, 0.25f, -0.125f};  // 2.0 is clamped
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(clip->samples()[i], expected[i], 1.0f / 32767) << i;
  EXPECT_FLOAT_EQ(clip->length(), 4.0f / 44100);
}

TEST(WavFileTest, ReadsEveryPcmWidthAndFloatSamples) {
  // 8-bit samples are unsigned around 128: 0 gives exactly -1, but 255 is 127 steps up, about
  // 0.992, hence the looser tolerance.
  auto eight = WavFile::Parse(Wave(1, 1, 8000, 8, {128, 255, 0}), "e", "memory");
  ASSERT_EQ(eight->samples().size(), 3u);
  EXPECT_FLOAT_EQ(eight->samples()[0], 0.0f);
  EXPECT_NEAR(eight->samples()[1], 1.0f, 0.01f);
  EXPECT_FLOAT_EQ(eight->samples()[2], -1.0f);
  Bytes data;
  for (float f : {0.75f, -0.25f}) {
    std::uint32_t raw;
    // Copies the bit pattern rather than the value, so the floats can be compared exactly
    // afterwards.
    std::memcpy(&raw, &f, 4);
    Put32(data, raw);
  }
  auto flt = WavFile::Parse(Wave(3, 1, 8000, 32, data), "f", "memory");
  EXPECT_EQ(flt->samples(), (std::vector<float>{0.75f, -0.25f}));

  // Little-endian 24- and 32-bit integers: half scale up, quarter scale down.
  auto wide = WavFile::Parse(Wave(1, 2, 8000, 24, {0, 0, 0x40, 0, 0, 0xe0}), "w", "memory");
  // The bytes 00 00 40 are 4194304 of 8388608, or 0.5. In 00 00 e0 the top bit is set, so the
  // value must be sign-extended to give -0.25.
  EXPECT_EQ(wide->channels(), 2);
  EXPECT_THAT(wide->samples(), testing::Pointwise(testing::FloatNear(1e-6f), std::vector<float>{0.5f, -0.25f}));
  auto whole = WavFile::Parse(Wave(1, 1, 8000, 32, {0, 0, 0, 0x40, 0, 0, 0, 0xe0}), "i", "memory");
  EXPECT_THAT(whole->samples(), testing::Pointwise(testing::FloatNear(1e-6f), std::vector<float>{0.5f, -0.25f}));
}

TEST(WavFileTest, MalformedFilesAreErrorsNamingTheFileAndTheFault) {
  Bytes good = Wave(1, 1, 8000, 16, {0, 0, 1, 0});
  // Leaves one data byte while the header still promises four.
  Bytes truncated(good.begin(), good.end() - 3);
  // The first 36 bytes end just before the data chunk's tag.
  Bytes noData(good.begin(), good.begin() + 36);
  struct Case {
    const char* what;
    Bytes bytes;
    const char* fault;
  };
  const Case cases[] = {
      {"empty", {}, "is empty"},
      {"other format", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}, "not WAVE"},
      {"truncated data", truncated, "Could not read data"},
      {"no data chunk", noData, "Missing data chunk"},
      {"three channels", Wave(1, 3, 8000, 16, {0, 0, 0, 0, 0, 0}), "3 channels"},
      {"12-bit", Wave(1, 1, 8000, 12, {0, 0}), "12-bit PCM format not supported"},
      {"compressed", Wave(2, 1, 8000, 4, {0, 0}), "Invalid block alignment"},
      {"zero rate", Wave(1, 1, 0, 16, {0, 0}), "Invalid sample rate"},
      {"too fast", Wave(1, 1, 400000, 16, {0, 0}), "bad sample rate 400000"},
  };
  for (const Case& c : cases) {
    try {
      WavFile::Parse(c.bytes, "x", "sounds/x.wav");
      // Does not end the test, so the remaining cases still run.
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const AudioError& error) {
      std::string message = error.what();
      EXPECT_NE(message.find("sounds/x.wav"), std::string::npos) << message;
      EXPECT_NE(message.find(c.fault), std::string::npos) << c.what << ": " << message;
    }
  }
  EXPECT_THROW(WavFile::Read("/nonexistent/folder/x.wav", "x"), AudioError);
}

}  // namespace
}  // namespace gb
