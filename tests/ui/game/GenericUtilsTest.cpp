/*
 * Draws a sign 200 times with a fixed seed and expects both -1 and 1 and nothing else, with the
 * fixture's Runtime in scope.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/engine/Runtime.h"
#include "ui/game/GenericUtils.h"

namespace gb {
namespace {

class GenericUtilsTest : public ::testing::Test {
 protected:
  Runtime rt{RuntimeOptions{.seed = 7}};
  Runtime::Scope scope{rt};
};

TEST_F(GenericUtilsTest, NegativePositiveIsASignWithBothOutcomes) {
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) seen.insert(GenericUtils::GetNegativePositive());
  EXPECT_EQ(seen, (std::set<int>{-1, 1}));
}

}  // namespace
}  // namespace gb
