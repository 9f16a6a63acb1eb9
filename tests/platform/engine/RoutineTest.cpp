/*
 * Steps coroutines through frames of a chosen length and checks when each kind of wait ends and
 * what stops a routine. The Host coroutines append a word to steps at each point they pass, so the
 * list shows how far a routine has come. The fixture makes its runtime current and puts one Host
 * on an object; the tests start routines through that host and advance them with Frame or Frames.
 * Time passes in those calls and nowhere else, so the tests never wait on a real clock.
 */
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/engine/Log.h"

namespace gb {
namespace {

struct Host : Component {
  std::vector<std::string> steps;
  bool flag = false;

  Routine Sequence() {
    steps.push_back("start");
    co_await NextFrame{};
    steps.push_back("next-frame");
    co_await WaitForSeconds{1.0f};
    steps.push_back("scaled-second");
    co_await WaitForSecondsRealtime{1.0f};
    steps.push_back("unscaled-second");
    co_await WaitUntil{[this] { return flag; }};
    steps.push_back("condition");
    co_await Child();
    steps.push_back("after-child");
  }
  Routine Child() {
    steps.push_back("child-start");
    co_await NextFrame{};
    steps.push_back("child-end");
  }
  Routine Forever() {
    while (true) {
      steps.push_back("tick");
      co_await NextFrame{};
    }
  }
  Routine Instant() {
    steps.push_back("instant");
    co_return;
  }
};

struct RoutineTest : ::testing::Test {
  Runtime runtime{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{runtime};
  // Declared after scope because members initialise in order and Create takes no runtime argument:
  // it needs a current one.
  Host* host = GameObject::Create("host")->AddComponent<Host>();
};

TEST_F(RoutineTest, EveryKindOfWaitResumesInOrder) {
  host->StartCoroutine(host->Sequence());
  EXPECT_EQ(host->steps, (std::vector<std::string>{"start"}));  // runs at once up to the first wait
  runtime.Frame(0.1f);
  EXPECT_EQ(host->steps.back(), "next-frame");
  runtime.Frames(9, 0.1f);  // 0.9 s of the second
  EXPECT_EQ(host->steps.back(), "next-frame");
  runtime.Frame(0.1f);
  EXPECT_EQ(host->steps.back(), "scaled-second");
  Time::setTimeScale(0);  // unscaled waits go on with time stopped
  runtime.Frames(10, 0.1f);
  EXPECT_EQ(host->steps.back(), "unscaled-second");
  runtime.Frames(3, 0.1f);
  EXPECT_EQ(host->steps.back(), "unscaled-second");
  host->flag = true;
  // One frame both ends the WaitUntil and runs Child up to its own first wait.
  runtime.Frame(0.1f);
  EXPECT_EQ(host->steps.back(), "child-start");
  runtime.Frames(2, 0.1f);
  EXPECT_EQ(host->steps.back(), "after-child");
  EXPECT_EQ(runtime.routines().runningCount(), 0u);
}

TEST_F(RoutineTest, ScaledWaitsStopWithTimeScaleZero) {
  // The host comes in as a parameter, not a capture. Parameters are copied into the coroutine
  // frame, while captures live in the closure, which is gone once this statement ends.
  host->StartCoroutine([](Host* h) -> Routine {
    co_await WaitForSeconds{0.5f};
    h->steps.push_back("done");
  }(host));
  Time::setTimeScale(0);
  runtime.Frames(20, 0.1f);
  EXPECT_TRUE(host->steps.empty());
  Time::setTimeScale(1);
  // Six frames give 0.6 s, enough for the 0.5 s wait. The twenty stopped frames counted for
  // nothing.
  runtime.Frames(6, 0.1f);
  EXPECT_EQ(host->steps, (std::vector<std::string>{"done"}));
}

TEST_F(RoutineTest, RoutinesStopWhenTheirObjectIsDeactivatedOrDestroyed) {
  host->StartCoroutine(host->Forever());
  runtime.Frames(2, 0.1f);
  // One tick at the start and one for each frame: 1 + 2 = 3.
  EXPECT_EQ(host->steps.size(), 3u);
  host->gameObject()->SetActive(false);
  host->gameObject()->SetActive(true);
  runtime.Frames(2, 0.1f);
  // Still 3, so activating the object again does not revive its routine.
  EXPECT_EQ(host->steps.size(), 3u);

  host->StartCoroutine(host->Forever());
  Destroy(host->gameObject());
  runtime.Frame(0.1f);
  EXPECT_EQ(runtime.routines().runningCount(), 0u);
}

TEST_F(RoutineTest, StopCoroutineStopsOneAndInstantRoutinesNeedNoStop) {
  RoutineId forever = host->StartCoroutine(host->Forever());
  // Id 0 means nothing is left running: here the routine finished inside StartCoroutine, and a
  // refused start gives 0 too.
  EXPECT_EQ(host->StartCoroutine(host->Instant()), 0u);
  host->StopCoroutine(forever);
  runtime.Frames(2, 0.1f);
  EXPECT_EQ(host->steps, (std::vector<std::string>{"tick", "instant"}));
}

TEST_F(RoutineTest, InactiveObjectCannotStartRoutines) {
  host->gameObject()->SetActive(false);
  EXPECT_EQ(host->StartCoroutine(host->Forever()), 0u);
  // Calling Forever() only builds the routine. Its body has not begun, so a refused start leaves
  // no tick.
  EXPECT_TRUE(host->steps.empty());
  EXPECT_TRUE(runtime.log().Contains(LogLevel::Error, "inactive"));
}

}  // namespace
}  // namespace gb
