/*
 * Synthesises three effects sample by sample from sines, seeded noise and decaying exponentials,
 * each finished with a short fade. Make maps a name to its generator and Names lists what it
 * accepts, so a new effect has to be added to both. The noise states start from fixed seeds inside
 * the effects, so calls do not influence one another.
 */
#include "tools/sfx/SfxSynth.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace gb {

namespace {

constexpr double kTau = 2 * std::numbers::pi;

// A small linear congruential generator: noise in -1..1 that is the same everywhere.
double NextNoise(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  // Uses the upper 24 bits: a state of 0x80000000 gives 2^23 / 2^24 * 2 - 1 = 0.
  return static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
}

std::size_t Frames(double seconds) { return static_cast<std::size_t>(seconds * SfxSynth::kSampleRate); }

// Short linear fades at both ends so the sound starts and stops without a click.
void Fade(std::vector<float>& s, double seconds) {
  // Half the length caps the ramps so they cannot overlap; n is 0 for an empty vector, which skips
  // the loop and its division.
  std::size_t n = std::min(s.size() / 2, Frames(seconds));
  for (std::size_t i = 0; i < n; ++i) {
    float g = static_cast<float>(i) / static_cast<float>(n);
    s[i] *= g;
    s[s.size() - 1 - i] *= g;
  }
}

}  // namespace

std::vector<float> SfxSynth::Explosion() {
  std::vector<float> s(Frames(0.9));
  std::uint32_t noise = 0x5eed1234u;
  double phase = 0, low = 0, lower = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    // Thump: a sine falling from 90 Hz to 35 Hz.
    double freq = 35 + 55 * std::exp(-t * 6);
    // Summing the phase keeps the wave continuous while freq changes from sample to sample.
    phase += kTau * freq / kSampleRate;
    double thump = std::sin(phase) * std::exp(-t * 5);
    // Rumble: noise through two one-pole low-pass filters whose cut-off falls over time.
    double cut = 0.02 + 0.25 * std::exp(-t * 4);
    low += cut * (NextNoise(noise) - low);
    lower += cut * (low - lower);
    double rumble = lower * 3.0 * std::exp(-t * 3.2);
    // During the first 0.05 s this draws a second number per sample, so moving it would change the
    // rumble too.
    double crack = t < 0.05 ? NextNoise(noise) * (1 - t / 0.05) * 0.5 : 0;
    // tanh rounds off peaks and keeps the result within -0.85..0.85.
    s[i] = static_cast<float>(std::tanh((0.8 * thump + rumble + crack) * 1.2) * 0.85);
  }
  Fade(s, 0.004);
  return s;
}

std::vector<float> SfxSynth::PickUp() {
  std::vector<float> s(Frames(0.25));
  double phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    double freq = t < 0.08 ? 880.0 : 1318.5;  // A5 then E6
    // Restarts the decay for the second note, while phase runs on without a jump.
    double local = t < 0.08 ? t : t - 0.08;
    phase += kTau * freq / kSampleRate;
    double tone = std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase);
    double envelope = std::exp(-local * (t < 0.08 ? 12 : 14));
    s[i] = static_cast<float>(tone * envelope * 0.45);
  }
  Fade(s, 0.003);
  return s;
}

std::vector<float> SfxSynth::Click() {
  std::vector<float> s(Frames(0.04));
  std::uint32_t noise = 0xc11c4u;
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    double tone = std::sin(kTau * 1800 * t) * 0.7 + NextNoise(noise) * 0.15;
    s[i] = static_cast<float>(tone * std::exp(-t * 120) * 0.6);
  }
  Fade(s, 0.001);
  return s;
}

std::vector<std::string> SfxSynth::Names() { return {"explosion", "pickup", "click"}; }

std::vector<float> SfxSynth::Make(const std::string& name) {
  if (name == "explosion") return Explosion();
  if (name == "pickup") return PickUp();
  if (name == "click") return Click();
  throw std::invalid_argument("no sound effect named " + name);
}

}  // namespace gb
