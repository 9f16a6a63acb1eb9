/*
 * Draws uniform numbers from a seeded engine; the static Random calls all use the current
 * runtime's source and so share one sequence.
 */
#include "platform/engine/Random.h"

#include "platform/engine/Runtime.h"

namespace gb {

int RandomSource::Range(int minInclusive, int maxExclusive) {
  // An empty range returns without a draw, leaving the sequence where it was.
  if (maxExclusive <= minInclusive) return minInclusive;
  // This distribution includes both ends: Range(0, 3) gives 0, 1 or 2.
  std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
  return dist(_engine);
}

float RandomSource::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  std::uniform_real_distribution<float> dist(minInclusive, maxInclusive);
  return dist(_engine);
}

int Random::Range(int minInclusive, int maxExclusive) {
  return Runtime::Current().random().Range(minInclusive, maxExclusive);
}
float Random::Range(float minInclusive, float maxInclusive) {
  return Runtime::Current().random().Range(minInclusive, maxInclusive);
}
float Random::value() { return Runtime::Current().random().Value(); }

}  // namespace gb
