/*
 * Exercises the runtime on its own: the state each instance keeps apart, seeded random draws,
 * frame hooks, slot lifetimes, event listeners and the log. Calls such as GameObject::Find,
 * Time::time and Random::Range act on whichever runtime a Runtime::Scope has made current, so
 * tests that use them open a scope first, while the hook tests call the runtime object directly
 * and need none. Frames are stepped by hand with a chosen delta, which makes clocks and call order
 * predictable.
 */
#include <gtest/gtest.h>

#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace gb {
namespace {

struct Counter {
  int value = 0;
};

TEST(RuntimeTest, TwoRuntimesKeepSeparateSlotsClocksAndScenes) {
  Runtime a{RuntimeOptions{.seed = 1}};
  Runtime b{RuntimeOptions{.seed = 2}};
  {
    Runtime::Scope scope(a);
    Runtime::Current().Slot<Counter>().value = 5;
    GameObject::Create("only-in-a");
  }
  // Stepped alternately with different deltas so that a shared clock would show: a ends at 3 * 0.5
  // = 1.5 and b at 0.25.
  a.Frames(3, 0.5f);
  b.Frame(0.25f);
  {
    Runtime::Scope scope(b);
    // b has no Counter yet, so this first request makes one with value 0 instead of finding the 5
    // stored in a.
    EXPECT_EQ(Runtime::Current().Slot<Counter>().value, 0);
    EXPECT_EQ(GameObject::Find("only-in-a"), nullptr);
    EXPECT_FLOAT_EQ(Time::time(), 0.25f);
    EXPECT_EQ(Time::frameCount(), 1);
  }
  {
    Runtime::Scope scope(a);
    EXPECT_EQ(Runtime::Current().Slot<Counter>().value, 5);
    EXPECT_NE(GameObject::Find("only-in-a"), nullptr);
    EXPECT_FLOAT_EQ(Time::time(), 1.5f);
  }
}

TEST(RuntimeTest, ScopesNestAndRestore) {
  Runtime a, b;
  Runtime::Scope sa(a);
  {
    Runtime::Scope sb(b);
    EXPECT_EQ(&Runtime::Current(), &b);
  }
  EXPECT_EQ(&Runtime::Current(), &a);
}

TEST(RuntimeTest, SameSeedGivesSameDraws) {
  // Builds a fresh runtime per call, so nothing but the seed can shape the sequence.
  auto draws = [](std::uint64_t seed) {
    Runtime rt{RuntimeOptions{.seed = seed}};
    Runtime::Scope scope(rt);
    std::vector<int> out;
    for (int i = 0; i < 8; ++i) out.push_back(Random::Range(0, 1000));
    return out;
  };
  EXPECT_EQ(draws(42), draws(42));
  EXPECT_NE(draws(42), draws(43));
}

TEST(RuntimeTest, RandomRangesStayInBounds) {
  Runtime rt;
  Runtime::Scope scope(rt);
  for (int i = 0; i < 500; ++i) {
    int v = Random::Range(1, 9999);
    ASSERT_GE(v, 1);
    // The integer upper bound is exclusive, making 9998 the largest value allowed, while the float
    // check admits 1.0 itself.
    ASSERT_LT(v, 9999);
    float f = Random::Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  // An empty range gives back its lower bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(RuntimeTest, FrameHooksRunInStageOrderAndCanBeRemoved) {
  Runtime rt;
  std::vector<std::string> order;
  // Added in the reverse of the expected order, so only the stages can explain the result.
  rt.AddFrameHook(FrameStage::EndOfFrame, [&] { order.push_back("end"); });
  auto send = rt.AddFrameHook(FrameStage::NetworkSend, [&] { order.push_back("send"); });
  rt.AddFrameHook(FrameStage::Input, [&] { order.push_back("input"); });
  rt.Frame(0.01f);
  EXPECT_EQ(order, (std::vector<std::string>{"input", "send", "end"}));
  rt.RemoveFrameHook(send);
  order.clear();
  rt.Frame(0.01f);
  EXPECT_EQ(order, (std::vector<std::string>{"input", "end"}));
}

TEST(RuntimeTest, HooksOfOneStageRunByOrderThenByAddition) {
  Runtime rt;
  std::vector<std::string> order;
  rt.AddFrameHook(FrameStage::Input, [&] { order.push_back("game"); });
  // Both named orders sort ahead of the default, with platform events before devices, although
  // they are added late; game and game2 share the default and keep their order of addition.
  rt.AddFrameHook(FrameStage::Input, [&] { order.push_back("devices"); }, kInputDevicesHookOrder);
  rt.AddFrameHook(FrameStage::Input, [&] { order.push_back("game2"); });
  rt.AddFrameHook(FrameStage::Input, [&] { order.push_back("events"); }, kPlatformEventsHookOrder);
  rt.Frame(0.01f);
  EXPECT_EQ(order, (std::vector<std::string>{"events", "devices", "game", "game2"}));
}

TEST(RuntimeTest, HooksChangedDuringTheirStageTakeEffectFromTheNextRun) {
  Runtime rt;
  std::vector<std::string> order;
  // The lambdas capture these by reference and read them only when the stage runs, by which time
  // `later` has its id.
  Runtime::HookId self = 0, later = 0, added = 0;
  self = rt.AddFrameHook(FrameStage::Input, [&] {
    order.push_back("self");
    rt.RemoveFrameHook(self);  // its own function must survive the rest of this call
    // Removal counts at once: `later` has not had its turn yet and is skipped in this very run.
    // Only the addition below waits for the next frame.
    rt.RemoveFrameHook(later);
    added = rt.AddFrameHook(FrameStage::Input, [&] { order.push_back("added"); }, -1);
    order.push_back("self-after-removal");
  });
  later = rt.AddFrameHook(FrameStage::Input, [&] { order.push_back("later"); });
  rt.AddFrameHook(FrameStage::Input, [&] { order.push_back("stays"); });
  rt.Frame(0.01f);
  EXPECT_EQ(order, (std::vector<std::string>{"self", "self-after-removal", "stays"}));
  order.clear();
  rt.Frame(0.01f);
  EXPECT_EQ(order, (std::vector<std::string>{"added", "stays"}));  // by its order, first
  rt.RemoveFrameHook(added);
  order.clear();
  rt.Frame(0.01f);
  EXPECT_EQ(order, (std::vector<std::string>{"stays"}));
}

TEST(RuntimeTest, AHookAddedAndRemovedInOneStageNeverRuns) {
  Runtime rt;
  int runs = 0;
  // The outer hook adds and removes within its own stage; the second frame, run without it, would
  // expose a leftover inner hook.
  Runtime::HookId once = rt.AddFrameHook(FrameStage::Draw, [&] {
    Runtime::HookId id = rt.AddFrameHook(FrameStage::Draw, [&] { ++runs; });
    rt.RemoveFrameHook(id);
  });
  rt.Frame(0.01f);
  rt.RemoveFrameHook(once);
  rt.Frame(0.01f);
  EXPECT_EQ(runs, 0);
}

// Slots taken by slot constructors; each notes its destruction.
std::vector<std::string>* gSlotDeaths = nullptr;
// Writes through gSlotDeaths unchecked, so that pointer must name a live vector whenever such a
// slot dies.
struct InnerSlot {
  ~InnerSlot() { gSlotDeaths->push_back("inner"); }
};
struct OuterSlot {
  // Runs while the outer slot is still being made, so the slot store is entered again before the
  // first request has finished.
  InnerSlot& inner = Runtime::Current().Slot<InnerSlot>();
  ~OuterSlot() { gSlotDeaths->push_back("outer"); }
};

TEST(RuntimeTest, SlotsGoInReverseOrderOfCreationAndMayTakeOthersWhenMade) {
  // Declared outside the runtime's block because the slot destructors write to it during teardown.
  std::vector<std::string> deaths;
  gSlotDeaths = &deaths;
  {
    Runtime rt;
    Runtime::Scope scope(rt);
    EXPECT_FALSE(rt.HasSlot<OuterSlot>());
    OuterSlot& outer = rt.Slot<OuterSlot>();
    EXPECT_TRUE(rt.HasSlot<OuterSlot>());
    EXPECT_TRUE(rt.HasSlot<InnerSlot>());
    EXPECT_EQ(&outer.inner, &rt.Slot<InnerSlot>());
    EXPECT_EQ(&outer, &rt.Slot<OuterSlot>());
  }
  // The inner slot was finished first, so the outer one, which refers to it, goes first.
  EXPECT_EQ(deaths, (std::vector<std::string>{"outer", "inner"}));
  gSlotDeaths = nullptr;
}

TEST(RuntimeTest, EventListenersCanBeRemovedEvenDuringInvoke) {
  Event<int> e;
  std::vector<int> seen;
  Event<int>::ListenerId second = 0;
  e.AddListener([&](int v) {
    seen.push_back(v);
    // Stops the second listener within the same Invoke; otherwise `seen` would start 1, 10. The
    // next Invoke removes the same id again, without effect.
    e.RemoveListener(second);
  });
  second = e.AddListener([&](int v) { seen.push_back(v * 10); });
  e.Invoke(1);
  e.Invoke(2);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(e.listenerCount(), 1u);
}

TEST(RuntimeTest, TaggedLogLinesAreKeptExactlyAsWritten) {
  Runtime rt;
  Runtime::Scope scope(rt);
  rt.log().setEcho(false);
  // The braces come with no argument, so treating the text as a format string would alter it.
  Log::Warning("[PlayerPrefsMonetizationSave] Loading Items From Json: {}");
  ASSERT_FALSE(rt.log().recent().empty());
  EXPECT_EQ(rt.log().recent().back().text, "[PlayerPrefsMonetizationSave] Loading Items From Json: {}");
  EXPECT_EQ(rt.log().recent().back().level, LogLevel::Warning);
}

}  // namespace
}  // namespace gb
