/*
 * Checks weighted picking from a map, mostly by handing in a fixed roll so the chosen key can be
 * predicted. The weights are laid end to end from the smallest, followed by a stretch for "no
 * result", and the roll selects the stretch it falls in. TakeOne draws its roll from the current
 * Runtime's generator, so the tests need a Runtime and an active Scope, and a fixed seed makes
 * them repeatable.
 */
#include "monetization/WeightedRandomizer.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "platform/engine/Runtime.h"

namespace gb {
namespace {

using Weights = std::map<std::string, std::int32_t>;

class WeightedRandomizerTest : public ::testing::Test {
 protected:
  // Declared before scope because members are built in order and destroyed in reverse: the scope
  // must end before its runtime does.
  Runtime rt{RuntimeOptions{.seed = 3}};
  Runtime::Scope scope{rt};
};

struct RollCase {
  Weights weights;
  std::int32_t noResultWeight;
  std::int64_t roll;
  std::optional<std::string> expected;
};

TEST_F(WeightedRandomizerTest, RollsWalkTheWeightsFromTheSmallest) {
  const Weights ab{{"A", 1}, {"B", 3}};
  // B sorts before A by name but after it by weight.
  const Weights ba{{"A", 3}, {"B", 1}};
  // With ab and a no-result weight of 2, roll 0 gives A, rolls 1 to 3 give B, and 4 to 5 give
  // nothing. Swapping the weights in ba hands roll 0 to B. A zero weight covers no roll, so B wins
  // roll 0 even though A sorts first.
  const RollCase cases[] = {
      {ab, 0, 0, "A"},          {ab, 0, 1, "B"},          {ab, 0, 3, "B"},
      {ab, 2, 0, "A"},          {ab, 2, 2, "B"},          {ab, 2, 4, std::nullopt},
      {ab, 2, 5, std::nullopt}, {ba, 0, 0, "B"},          {ba, 0, 1, "A"},
      {{{"A", 0}, {"B", 2}}, 0, 0, "B"},                  {{{"A", 0}, {"B", 2}}, 0, 1, "B"},
      {{}, 0, 0, std::nullopt}, {{{"A", 0}, {"B", 0}}, 0, 0, std::nullopt},
  };
  for (const RollCase& c : cases) {
    auto picker = WeightedRandomizer<std::string>::From(c.weights);
    picker.noResultWeight = c.noResultWeight;
    EXPECT_EQ(picker.TakeWithRoll(c.roll), c.expected) << "roll " << c.roll << " noResult " << c.noResultWeight;
  }
}

TEST_F(WeightedRandomizerTest, RollRangeIsTheWeightSumPlusTheNoResultWeight) {
  const Weights ab{{"A", 1}, {"B", 3}};
  auto picker = WeightedRandomizer<std::string>::From(ab);
  EXPECT_EQ(picker.RollRange(), 4);
  picker.noResultWeight = 2;
  EXPECT_EQ(picker.RollRange(), 6);
  const Weights empty;
  // A range of 0 leaves no roll to draw; TakeOne has to answer that with no result.
  EXPECT_EQ(WeightedRandomizer<std::string>::From(empty).RollRange(), 0);
}

TEST_F(WeightedRandomizerTest, EmptyOrZeroWeightsGiveNoResult) {
  const Weights empty;
  const Weights zeros{{"A", 0}, {"B", 0}};
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(WeightedRandomizer<std::string>::From(empty).TakeOne(), std::nullopt);
    EXPECT_EQ(WeightedRandomizer<std::string>::From(zeros).TakeOne(), std::nullopt);
  }
}

TEST_F(WeightedRandomizerTest, DrawsCoverEveryRollAndNeverAZeroWeight) {
  const Weights weights{{"A", 1}, {"B", 3}, {"Z", 0}};
  auto picker = WeightedRandomizer<std::string>::From(weights);
  picker.noResultWeight = 2;
  std::map<std::string, int> counts;
  const int draws = 6000;
  // The range is 1 + 3 + 2 = 6, so 6000 draws give about 1000 per unit of weight.
  for (int i = 0; i < draws; ++i) counts[picker.TakeOne().value_or("none")]++;
  EXPECT_EQ(counts.count("Z"), 0u);
  // Expected 1000 / 3000 / 2000; the bounds are many standard deviations wide.
  EXPECT_NEAR(counts["A"], 1000, 200);
  EXPECT_NEAR(counts["B"], 3000, 250);
  EXPECT_NEAR(counts["none"], 2000, 250);
}

TEST_F(WeightedRandomizerTest, HoldsTheMapSoLaterChangesShow) {
  Weights weights{{"A", 1}};
  // The picker refers to the caller's map and doesn't copy it, so the map must outlive the picker.
  WeightedRandomizer picker(weights);
  EXPECT_EQ(picker.TakeOne(), "A");
  weights["A"] = 0;
  weights["B"] = 5;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(picker.TakeOne(), "B");
}

TEST_F(WeightedRandomizerTest, SortOrdersPairsBySmallestWeight) {
  const Weights weights{{"A", 5}, {"B", 1}, {"C", 3}};
  auto sorted = WeightedRandomizer<std::string>::Sort(weights);
  ASSERT_EQ(sorted.size(), 3u);
  EXPECT_EQ(sorted[0], (std::pair<std::string, std::int32_t>{"B", 1}));
  EXPECT_EQ(sorted[1], (std::pair<std::string, std::int32_t>{"C", 3}));
  EXPECT_EQ(sorted[2], (std::pair<std::string, std::int32_t>{"A", 5}));
}

TEST_F(WeightedRandomizerTest, SameSeedGivesTheSameDrawsAndRuntimesKeepTheirOwnGenerator) {
  auto sequence = [](std::uint64_t seed) {
    Runtime other{RuntimeOptions{.seed = seed}};
    Runtime::Scope s{other};
    const std::map<int, std::int32_t> weights{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}};
    auto picker = WeightedRandomizer<int>::From(weights);
    std::vector<int> out;
    // The dereference relies on positive weights and no no-result weight, which means every draw
    // yields a key.
    for (int i = 0; i < 32; ++i) out.push_back(*picker.TakeOne());
    return out;
  };
  // Each call builds its own Runtime, so equal results show that the draws depend on the seed and
  // not on what was drawn before from another runtime.
  EXPECT_EQ(sequence(42), sequence(42));
  EXPECT_NE(sequence(42), sequence(43));
}

}  // namespace
}  // namespace gb
