#pragma once

#include <cstdint>
#include <random>

namespace gb {

// The runtime's uniform pseudo-random source.
class RandomSource {
 public:
  explicit RandomSource(std::uint64_t seed) : _engine(seed) {}
  // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  float Value() { return Range(0.0f, 1.0f); }
  std::mt19937_64& engine() { return _engine; }

 private:
  std::mt19937_64 _engine;
};

// Class-wide access to the current runtime's random source.
struct Random {
  static int Range(int minInclusive, int maxExclusive);
  static float Range(float minInclusive, float maxInclusive);
  static float value();
};

}  // namespace gb
