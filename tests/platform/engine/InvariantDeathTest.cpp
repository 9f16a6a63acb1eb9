/*
 * Checks that asserts stop the process when an empty Ref is dereferenced, when runtime scopes
 * close out of order, or when a frame starts inside another. The failing statements run in a child
 * process, so the test itself goes on afterwards.
 */
#include <gtest/gtest.h>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Runtime.h"

namespace gb {
namespace {

// Broken invariants inside the engine stop a debug build at once.
class InvariantDeathTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef NDEBUG
    // Skipping in SetUp keeps the test body from running, since without asserts the statements
    // would not die as expected.
    GTEST_SKIP() << "asserts are compiled out of this build";
#endif
    // Runs the test binary afresh for each death check instead of continuing from a bare fork,
    // which is unreliable once threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    rt.log().setEcho(false);
  }
  Runtime rt{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{rt};
};

TEST_F(InvariantDeathTest, DereferencingAnEmptyRefAsserts) {
  Ref<GameObject> never;
  EXPECT_DEATH((void)*never, "dereferenced an empty Ref");

  GameObject* object = GameObject::Create("gone");
  Ref<GameObject> destroyed(object);
  EXPECT_EQ(&*destroyed, object);  // a live handle reads its object
  // The handle was valid a moment ago, so this covers a Ref emptied by destruction, not just one
  // never set.
  DestroyImmediate(object);
  EXPECT_DEATH((void)*destroyed, "dereferenced an empty Ref");
}

TEST_F(InvariantDeathTest, RuntimeScopesClosingOutOfOrderAssert) {
  EXPECT_DEATH(
      {
        Runtime a{RuntimeOptions{.seed = 2}};
        Runtime b{RuntimeOptions{.seed = 3}};
        auto* outer = new Runtime::Scope(a);
        Runtime::Scope inner(b);
        delete outer;  // closes before the scope opened after it
      },
      "reverse order of opening");
}

TEST_F(InvariantDeathTest, AFrameStartedFromInsideAFrameAsserts) {
  struct Reenters : Component {
    // Update is called by a running frame, so this call is nested.
    void Update() override { Runtime::Current().Frame(0.02f); }
  };
  GameObject::Create("reenters")->AddComponent<Reenters>();
  EXPECT_DEATH(rt.Frame(0.02f), "called from inside a frame");
}

}  // namespace
}  // namespace gb
