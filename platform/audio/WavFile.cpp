#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/audio/AudioError.h"

namespace gb {

namespace {

std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xfffe;

}  // namespace

std::shared_ptr<AudioClip> WavFile::Parse(const std::vector<std::uint8_t>& bytes, const std::string& clipName,
                                          const std::string& source) {
  auto fail = [&](const std::string& why) { return AudioError("Sound file " + source + ": " + why); };
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    throw fail("not a RIFF WAVE file");
  }
  std::uint16_t format = 0, channels = 0, bits = 0;
  std::uint32_t rate = 0;
  const std::uint8_t* data = nullptr;
  std::size_t dataSize = 0;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint8_t* chunk = bytes.data() + at;
    std::uint32_t size = U32(chunk + 4);
    if (size > bytes.size() - at - 8) throw fail("chunk runs past the end of the file");
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16) throw fail("format chunk too short");
      format = U16(chunk + 8);
      channels = U16(chunk + 10);
      rate = U32(chunk + 12);
      bits = U16(chunk + 22);
      if (format == kFormatExtensible && size >= 40) format = U16(chunk + 8 + 24);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = chunk + 8;
      dataSize = size;
    }
    at += 8 + size + (size & 1);
  }
  if (channels == 0) throw fail("no format chunk");
  if (!data) throw fail("no data chunk");
  if (channels != 1 && channels != 2) throw fail(std::to_string(channels) + " channels (only mono and stereo are supported)");
  if (rate == 0 || rate > 384000) throw fail("bad sample rate " + std::to_string(rate));
  bool pcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  bool flt = format == kFormatFloat && bits == 32;
  if (!pcm && !flt) throw fail("unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits");
  std::size_t width = bits / 8;
  std::size_t count = dataSize / width;
  std::vector<float> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* s = data + i * width;
    float v = 0;
    if (flt) {
      std::uint32_t raw = U32(s);
      std::memcpy(&v, &raw, 4);
      if (!std::isfinite(v)) v = 0;
      v = std::clamp(v, -1.0f, 1.0f);
    } else if (bits == 8) {
      v = (static_cast<int>(s[0]) - 128) / 128.0f;
    } else if (bits == 16) {
      v = static_cast<std::int16_t>(U16(s)) / 32768.0f;
    } else if (bits == 24) {
      std::int32_t raw = static_cast<std::int32_t>((s[0] << 8) | (s[1] << 16) | (static_cast<std::uint32_t>(s[2]) << 24)) >> 8;
      v = static_cast<float>(raw) / 8388608.0f;
    } else {
      v = static_cast<float>(static_cast<std::int32_t>(U32(s)) / 2147483648.0);
    }
    samples[i] = v;
  }
  return std::make_shared<AudioClip>(clipName, static_cast<int>(rate), channels, std::move(samples));
}

std::shared_ptr<AudioClip> WavFile::Read(const std::filesystem::path& file, const std::string& clipName) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AudioError("Sound file " + file.string() + ": cannot be opened");
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Parse(bytes, clipName, file.string());
}

std::vector<std::uint8_t> WavFile::Encode16(const std::vector<float>& samples, int sampleRate, int channels) {
  std::vector<std::uint8_t> out;
  auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
  out.reserve(44 + dataSize);
  PutTag(out, "RIFF");
  Put32(out, 36 + dataSize);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, kFormatPcm);
  Put16(out, static_cast<std::uint16_t>(channels));
  Put32(out, static_cast<std::uint32_t>(sampleRate));
  Put32(out, static_cast<std::uint32_t>(sampleRate * channels * 2));
  Put16(out, static_cast<std::uint16_t>(channels * 2));
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, dataSize);
  for (float s : samples) {
    long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }
  return out;
}

void WavFile::Write16(const std::filesystem::path& file, const std::vector<float>& samples, int sampleRate, int channels) {
  std::vector<std::uint8_t> bytes = Encode16(samples, sampleRate, channels);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw AudioError("Sound file " + file.string() + ": cannot be written");
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw AudioError("Sound file " + file.string() + ": write failed");
}

}  // namespace gb
