#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"

namespace gb {

// Draws a key of a map of keys to integer weights, with an optional weight for drawing
// nothing. Each key comes with probability weight / (sum + noResultWeight).
//
// The picker holds the map, it does not copy it: later changes to the map show in later
// draws, and the map must outlive the picker. Every picker of one item type T draws from one
// generator of the current runtime, created on first use and seeded from the runtime's random
// source (whose seed is RuntimeOptions::seed, or the clock when that is 0).
// The class-wide generator of one item type (a runtime slot).
template <class T>
struct WeightedRandomizerGenerator {
  std::optional<std::mt19937_64> engine;
};

template <class T, class Map = std::map<T, std::int32_t>>
class WeightedRandomizer {
 public:
  using Pair = std::pair<T, std::int32_t>;

  explicit WeightedRandomizer(const Map& weights) : _weights(&weights) {}
  WeightedRandomizer(const Map&& weights) = delete;  // would dangle

  // A picker over `weights` with noResultWeight 0.
  static WeightedRandomizer From(const Map& weights) { return WeightedRandomizer(weights); }
  static WeightedRandomizer From(const Map&& weights) = delete;

  // Weight of drawing nothing; 0 by default.
  std::int32_t noResultWeight = 0;

  // A key of the map, or nothing.
  std::optional<T> TakeOne() const { return TakeWithRoll(DrawRoll(RollRange())); }

  // The number of possible rolls: the sum of the weights plus noResultWeight (at least 0).
  std::int64_t RollRange() const {
    std::int64_t range = noResultWeight;
    for (const auto& [key, weight] : *_weights) range += weight;
    return std::max<std::int64_t>(range, 0);
  }

  // The result of a given roll, 0 <= roll < RollRange(): walks the pairs from the smallest
  // weight up; a roll at or beyond the sum of the weights gives nothing.
  std::optional<T> TakeWithRoll(std::int64_t roll) const {
    std::vector<Pair> sorted = Sort(*_weights);
    std::int64_t sum = 0;
    for (const auto& pair : sorted) sum += pair.second;
    if (roll >= sum) return std::nullopt;
    for (const auto& pair : sorted) {
      if (roll < pair.second) return pair.first;
      roll -= pair.second;
    }
    return std::nullopt;
  }

  // The (key, weight) pairs of `weights`, smallest weight first.
  static std::vector<Pair> Sort(const Map& weights) {
    std::vector<Pair> pairs(weights.begin(), weights.end());
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.second < b.second; });
    return pairs;
  }

 private:
  // A uniform roll in [0, range); 0 when the range is empty.
  static std::int64_t DrawRoll(std::int64_t range) {
    if (range <= 0) return 0;
    auto& generator = Runtime::Current().Slot<WeightedRandomizerGenerator<T>>();
    if (!generator.engine) generator.engine.emplace(Runtime::Current().random().engine()());
    return std::uniform_int_distribution<std::int64_t>(0, range - 1)(*generator.engine);
  }

  const Map* _weights;
};

template <class K>
WeightedRandomizer(const std::map<K, std::int32_t>&) -> WeightedRandomizer<K>;

}  // namespace gb
