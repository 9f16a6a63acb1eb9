/*
 * Regenerates each named sound effect, checks its loudness and its quiet ends, and compares its
 * encoded bytes with the shipped WAV file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/sfx/SfxSynth.h"
#include "tools/sfx/WavWriter.h"

namespace gb {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(SfxSynthTest, ShippedSoundEffectsMatchTheirGenerator) {
  for (const std::string& name : SfxSynth::Names()) {
    SCOPED_TRACE(name);
    std::vector<float> samples = SfxSynth::Make(name);
    ASSERT_FALSE(samples.empty());
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.2f);
    EXPECT_LE(peak, 1.0f);
    // A sound that starts or stops away from zero is heard as a click.
    EXPECT_NEAR(samples.front(), 0.0f, 1e-3f);
    EXPECT_NEAR(samples.back(), 0.0f, 1e-3f);
    std::ifstream in(std::string(GB_SOURCE_DIR) + "/content/audio/" + name + ".wav", std::ios::binary);
    ASSERT_TRUE(in) << "content/audio/" << name << ".wav is missing";
    Bytes shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing the bytes, so the message stays
    // readable.
    EXPECT_TRUE(shipped == WavWriter::Encode16(samples, SfxSynth::kSampleRate, 1))
        << "content/audio/" << name << ".wav differs from the generator's output; run gb_generate_sfx";
  }
  EXPECT_THROW(SfxSynth::Make("fanfare"), std::invalid_argument);
}

}  // namespace
}  // namespace gb
