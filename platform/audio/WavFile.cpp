/*
 * Both entry points open an SDL stream and hand it to Load, which decodes it, converts the samples
 * to native float at the file's own rate and channel count, and builds the clip. Faults found on
 * the way are thrown as AudioError.
 */
#include "platform/audio/WavFile.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/AudioError.h"

namespace gb {

namespace {

constexpr int kMaxSampleRate = 384000;

AudioError Fault(const std::string& source, const std::string& why) {
  return AudioError("Sound file " + source + ": " + why);
}

// Decodes a WAVE stream (closing it) into float samples.
std::shared_ptr<AudioClip> Load(SDL_RWops* stream, const std::string& clipName, const std::string& source) {
  if (!stream) throw Fault(source, std::string("cannot be opened: ") + SDL_GetError());
  // A file cut short is refused rather than played in part.
  SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
  SDL_AudioSpec wav{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // The 1 makes SDL close the stream on success and failure alike, so nothing below has to.
  if (!SDL_LoadWAV_RW(stream, 1, &wav, &buffer, &length)) throw Fault(source, SDL_GetError());
  // Takes over SDL's buffer at once, so that the throws below still free it.
  std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(buffer, &SDL_FreeWAV);
  if (wav.channels != 1 && wav.channels != 2) {
    throw Fault(source, std::to_string(wav.channels) + " channels (only mono and stereo are supported)");
  }
  if (wav.freq <= 0 || wav.freq > kMaxSampleRate) throw Fault(source, "bad sample rate " + std::to_string(wav.freq));
  SDL_AudioCVT cvt;
  // Source and target share rate and channels, so only the sample format changes.
  if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, wav.channels, wav.freq) < 0) {
    throw Fault(source, std::string("cannot be converted: ") + SDL_GetError());
  }
  // SDL converts in place, so the buffer needs room for the largest stage: with len_mult 2, 1000
  // input bytes need 2000.
  std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
  if (length > 0) std::memcpy(work.data(), buffer, length);
  std::size_t bytes = length;
  if (cvt.needed && length > 0) {
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) < 0) throw Fault(source, std::string("cannot be converted: ") + SDL_GetError());
    bytes = static_cast<std::size_t>(cvt.len_cvt);
  }
  std::vector<float> samples(bytes / sizeof(float));
  if (!samples.empty()) std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
  // NaN would pass through clamp unchanged, so samples that are not finite become 0.
  for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
  return std::make_shared<AudioClip>(clipName, wav.freq, wav.channels, std::move(samples));
}

}  // namespace

std::shared_ptr<AudioClip> WavFile::Parse(const std::vector<std::uint8_t>& bytes, const std::string& clipName,
                                          const std::string& source) {
  if (bytes.empty()) throw Fault(source, "is empty");
  // The stream reads the caller's bytes in place without a copy; Load is done with it before
  // returning.
  return Load(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), clipName, source);
}

std::shared_ptr<AudioClip> WavFile::Read(const std::filesystem::path& file, const std::string& clipName) {
  return Load(SDL_RWFromFile(file.c_str(), "rb"), clipName, file.string());
}

}  // namespace gb
