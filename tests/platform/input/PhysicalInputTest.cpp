/*
 * Drives PhysicalInput with injected device events and checks what game code reads back. Events
 * are injected between frames or from a component's Update, and a runtime frame then turns them
 * into the state that the getters report. Most tests therefore follow one pattern: inject, run a
 * frame, read. Edges, motion, scroll and typed text last one frame, while held keys and the
 * pointer position persist. The fixture owns one runtime and keeps it current, and tests that need
 * clean or separate devices create another.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/input/InputError.h"
#include "platform/input/PhysicalInput.h"

namespace gb {
namespace {

// The member order matters: the runtime is built first, then made current by the scope, and after
// that PhysicalInput::Current() can find the input that belongs to it.
struct PhysicalInputTest : ::testing::Test {
  Runtime rt{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{rt};
  PhysicalInput& input = PhysicalInput::Current();
  std::set<KeyCode> held;

  void SetUp() override { rt.log().setEcho(false); }
  void Frame() { rt.Frame(0.1f); }
  // Presses and releases keys so that exactly `keys` are held from the next frame on.
  void Hold(const std::set<KeyCode>& keys) {
    // Injects just the differences from the previous set. Releases go first, then presses, and
    // keys in both sets get no event, so they stay held without a new edge.
    for (KeyCode k : held)
      if (!keys.count(k)) input.InjectKey(k, false);
    for (KeyCode k : keys)
      if (!held.count(k)) input.InjectKey(k, true);
    held = keys;
  }
};

TEST_F(PhysicalInputTest, KeyEdgesLastExactlyTheFrameAfterInjection) {
  struct Step {
    std::vector<bool> inject;  // Space down (true) / up (false), in order, before the frame
    bool held, down, up;
  };
  const Step steps[] = {
      {{true}, true, true, false},         // pressed
      {{}, true, false, false},            // still held, edge gone
      {{true}, true, false, false},        // a repeated press of a held key is no new edge
      {{false}, false, false, true},       // released
      {{}, false, false, false},           //
      {{true, false}, false, true, true},  // tapped between two frames: both edges, not held
      {{false}, false, false, false},      // releasing a free key is no edge
  };
  int frame = 0;
  for (const Step& s : steps) {
    // The events of a step are all injected before its single frame. That is how {true, false}
    // becomes a tap that reports both edges while the key is not held.
    for (bool down : s.inject) input.InjectKey(KeyCode::Space, down);
    Frame();
    ++frame;
    EXPECT_EQ(input.GetKey(KeyCode::Space), s.held) << "frame " << frame;
    EXPECT_EQ(input.GetKeyDown(KeyCode::Space), s.down) << "frame " << frame;
    EXPECT_EQ(input.GetKeyUp(KeyCode::Space), s.up) << "frame " << frame;
    // A key that is not touched must stay up throughout, so an event for Space may not leak to
    // others.
    EXPECT_FALSE(input.GetKey(KeyCode::Return)) << "frame " << frame;
  }
}

// Reads and injects from a component's Update, as game code and scripts do.
struct KeyProbe : Component {
  // Frame numbers at which Update saw the down edge. A list rather than a flag, so an edge that
  // lasts too long shows up as an extra entry.
  std::vector<std::int64_t> returnDownFrames;
  void Update() override {
    PhysicalInput& in = PhysicalInput::Current();
    if (in.GetKeyDown(KeyCode::Return)) returnDownFrames.push_back(in.frameCount());
    // Injected in the middle of frame 2, after that frame's input state was settled, so the edge
    // belongs to frame 3.
    if (in.frameCount() == 2) in.InjectKey(KeyCode::Return, true);
  }
};

TEST_F(PhysicalInputTest, KeyInjectedDuringAFrameIsDownInTheNextFrameOnly) {
  auto* probe = GameObject::Create("probe")->AddComponent<KeyProbe>();
  rt.Frames(5, 0.1f);
  // Five frames run, and the edge is seen in frame 3 alone. The key is never released, so it is
  // still held after frame 5.
  EXPECT_EQ(probe->returnDownFrames, (std::vector<std::int64_t>{3}));
  EXPECT_TRUE(input.GetKey(KeyCode::Return));
}

TEST_F(PhysicalInputTest, MouseButtonsAreTheMouseKeys) {
  input.InjectMouseButton(1, true);
  Frame();
  EXPECT_TRUE(input.GetMouseButton(1));
  EXPECT_TRUE(input.GetMouseButtonDown(1));
  EXPECT_TRUE(input.GetKey(KeyCode::Mouse1));
  EXPECT_FALSE(input.GetMouseButton(0));
  // Reading a button number that does not exist gives false, whereas injecting one throws, as the
  // checks at the end of this test show.
  EXPECT_FALSE(input.GetMouseButton(7));
  // Releases through the key what was pressed through the button; both names must act on the same
  // state.
  input.InjectKey(KeyCode::Mouse1, false);
  Frame();
  EXPECT_TRUE(input.GetMouseButtonUp(1));
  EXPECT_FALSE(input.GetMouseButton(1));

  EXPECT_THROW(input.InjectMouseButton(3, true), std::invalid_argument);
  EXPECT_THROW(input.InjectMouseButton(-1, true), std::invalid_argument);
  EXPECT_THROW(input.InjectKey(KeyCode::None, true), std::invalid_argument);
}

TEST_F(PhysicalInputTest, KeyAxesMoveTowardsTheirTargetWithGravitySensitivityAndSnap) {
  using K = KeyCode;
  struct Step {
    std::set<KeyCode> keys;  // held during the frame
    float value, raw;
  };
  struct Case {
    const char* axis;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"Horizontal",  // 0.1 s frames: sensitivity 3 rises 0.3 per frame, gravity 3 falls 0.3
       {{{K::D}, 0.3f, 1}, {{K::D}, 0.6f, 1}, {{K::D}, 0.9f, 1}, {{K::D}, 1.0f, 1},
        {{}, 0.7f, 0}, {{}, 0.4f, 0}, {{}, 0.1f, 0}, {{}, 0.0f, 0}}},
      {"Horizontal",  // reversal snaps to 0 before moving on
       {{{K::RightArrow}, 0.3f, 1}, {{K::RightArrow}, 0.6f, 1}, {{K::LeftArrow}, -0.3f, -1},
        {{K::A}, -0.6f, -1}}},
      {"Horizontal",  // both directions cancel out and the value falls back
       {{{K::D}, 0.3f, 1}, {{K::D}, 0.6f, 1}, {{K::D, K::A}, 0.3f, 0}}},
      {"Vertical",
       {{{K::W}, 0.3f, 1}, {{K::UpArrow}, 0.6f, 1}, {{K::S}, -0.3f, -1},
        {{K::DownArrow}, -0.6f, -1}, {{}, -0.3f, 0}}},
      {"Fire1",  // buttons reach their value at once
       {{{K::LeftControl}, 1.0f, 1}, {{}, 0.0f, 0}}},
  };
  for (const Case& c : cases) {
    // Each case gets its own runtime, so its axes start at 0 and no key is left held from the case
    // before. The inner scope makes that runtime current until the iteration ends.
    Runtime fresh{RuntimeOptions{.seed = 1}};
    Runtime::Scope s{fresh};
    PhysicalInput& in = PhysicalInput::Current();
    std::set<KeyCode> prev;
    int frame = 0;
    for (const Step& step : c.steps) {
      // The same difference logic as Hold, written out here because Hold injects into the
      // fixture's input and not into the fresh one.
      for (KeyCode k : prev)
        if (!step.keys.count(k)) in.InjectKey(k, false);
      for (KeyCode k : step.keys)
        if (!prev.count(k)) in.InjectKey(k, true);
      prev = step.keys;
      fresh.Frame(0.1f);
      ++frame;
      // The smoothed value is compared with a tolerance because it is built from repeated float
      // steps. The raw value is exactly -1, 0 or 1, so it is compared for equality.
      EXPECT_NEAR(in.GetAxis(c.axis), step.value, 1e-5f) << c.axis << " frame " << frame;
      EXPECT_EQ(in.GetAxisRaw(c.axis), step.raw) << c.axis << " frame " << frame;
    }
  }
}

TEST_F(PhysicalInputTest, SmoothingFollowsUnscaledTime) {
  // With a time scale of 0, scaled time stands still. The axis must still rise by sensitivity 3
  // times the 0.2 s frame, which is 0.6.
  Time::setTimeScale(0);
  Hold({KeyCode::D});
  rt.Frame(0.2f);
  EXPECT_NEAR(input.GetAxis("Horizontal"), 0.6f, 1e-5f);
}

TEST_F(PhysicalInputTest, DefaultButtonsAndTheirKeys) {
  const std::vector<std::string> buttons = {"Fire1", "Fire2", "Fire3", "Jump", "Submit", "Cancel"};
  struct Case {
    KeyCode key;
    std::set<std::string> pressed;
  };
  // One key may serve several buttons: Space presses three at once. RightControl has an empty set,
  // so it must press none of the listed buttons.
  const Case cases[] = {
      {KeyCode::Space, {"Fire1", "Jump", "Submit"}},
      {KeyCode::LeftControl, {"Fire1"}},
      {KeyCode::Mouse0, {"Fire1"}},
      {KeyCode::LeftAlt, {"Fire2"}},
      {KeyCode::Mouse1, {"Fire2"}},
      {KeyCode::LeftShift, {"Fire3"}},
      {KeyCode::Mouse2, {"Fire3"}},
      {KeyCode::Return, {"Submit"}},
      {KeyCode::Escape, {"Cancel"}},
      {KeyCode::RightControl, {}},
  };
  for (const Case& c : cases) {
    input.InjectKey(c.key, true);
    Frame();
    // Checks the whole button list for each key, not just the expected ones, so an unwanted
    // binding fails as well.
    for (const std::string& b : buttons) {
      bool expected = c.pressed.count(b) != 0;
      EXPECT_EQ(input.GetButton(b), expected) << KeyCodeName(c.key) << " " << b;
      EXPECT_EQ(input.GetButtonDown(b), expected) << KeyCodeName(c.key) << " " << b;
    }
    // The release both produces the up edge checked below and leaves no key held for the next
    // case.
    input.InjectKey(c.key, false);
    Frame();
    for (const std::string& b : buttons) {
      EXPECT_FALSE(input.GetButton(b)) << KeyCodeName(c.key) << " " << b;
      EXPECT_EQ(input.GetButtonUp(b), c.pressed.count(b) != 0) << KeyCodeName(c.key) << " " << b;
    }
  }
  // Key axes are buttons too.
  input.InjectKey(KeyCode::A, true);
  Frame();
  EXPECT_TRUE(input.GetButton("Horizontal"));
  EXPECT_FALSE(input.GetButton("Vertical"));
}

TEST_F(PhysicalInputTest, ThePointersFirstPositionIsNoMotion) {
  // There is no earlier position to measure from, so the delta must be zero and not (640, 360).
  input.InjectPointer({640, 360});
  Frame();
  EXPECT_EQ(input.mousePosition(), Vec2(640, 360));
  EXPECT_EQ(input.mouseDelta(), Vec2(0, 0));
  EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
}

TEST_F(PhysicalInputTest, PointerMotionDrivesMouseAxesForOneFrame) {
  input.InjectPointer({40, 30});  // where the pointer first is
  // Motion is measured from the first position, although both events fall in one frame: 100 - 40 =
  // 60 and 50 - 30 = 20. The mouse axes report a tenth of that, 6 and 2, and the raw axis is
  // scaled the same way.
  input.InjectPointer({100, 50});
  Frame();
  EXPECT_EQ(input.mousePosition(), Vec2(100, 50));
  EXPECT_EQ(input.mouseDelta(), Vec2(60, 20));
  EXPECT_NEAR(input.GetAxis("Mouse X"), 6.0f, 1e-5f);
  EXPECT_NEAR(input.GetAxis("Mouse Y"), 2.0f, 1e-5f);
  EXPECT_NEAR(input.GetAxisRaw("Mouse X"), 6.0f, 1e-5f);

  // Measured from the last frame's (100, 50), this is -10 and +20, so the axes give -1 and 2.
  input.InjectPointer({90, 70});
  Frame();
  EXPECT_NEAR(input.GetAxis("Mouse X"), -1.0f, 1e-5f);
  EXPECT_NEAR(input.GetAxis("Mouse Y"), 2.0f, 1e-5f);

  // A frame without pointer events keeps the position but clears the motion.
  Frame();
  EXPECT_EQ(input.mousePosition(), Vec2(90, 70));
  EXPECT_EQ(input.mouseDelta(), Vec2(0, 0));
  EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
}

TEST_F(PhysicalInputTest, ScrollOfAFrameAddsUpAndThenClears) {
  // The two events add up per component to (0.5, 3). The scroll axis takes the vertical part times
  // 0.1, which gives 0.3.
  input.InjectScroll({0, 1});
  input.InjectScroll({0.5f, 2});
  Frame();
  EXPECT_EQ(input.mouseScrollDelta(), Vec2(0.5f, 3));
  EXPECT_NEAR(input.GetAxis("Mouse ScrollWheel"), 0.3f, 1e-5f);
  Frame();
  EXPECT_EQ(input.mouseScrollDelta(), Vec2(0, 0));
  EXPECT_EQ(input.GetAxis("Mouse ScrollWheel"), 0.0f);
}

TEST_F(PhysicalInputTest, TouchGoesThroughItsPhases) {
  input.BeginTouch(7, {10, 20});
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  Touch t = input.GetTouch(0);
  EXPECT_EQ(t.fingerId, 7);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_EQ(t.position, Vec2(10, 20));
  EXPECT_EQ(t.deltaPosition, Vec2(0, 0));

  // A finger that stays down without an event remains in the list as Stationary, so Began is
  // reported for one frame.
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);

  // Two moves before one frame become a single Moved. The last position counts, and the delta
  // spans the whole way from (10, 20) to (18, 24), which is (8, 4).
  input.MoveTouch(7, {15, 20});
  input.MoveTouch(7, {18, 24});
  Frame();
  t = input.GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  EXPECT_EQ(t.position, Vec2(18, 24));
  EXPECT_EQ(t.deltaPosition, Vec2(8, 4));

  Frame();
  t = input.GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Stationary);
  EXPECT_EQ(t.deltaPosition, Vec2(0, 0));

  // The lift carries its own position, so the Ended frame can still report motion: from (18, 24)
  // to (20, 24) is (2, 0).
  input.EndTouch(7, {20, 24});
  Frame();
  t = input.GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Ended);
  EXPECT_EQ(t.position, Vec2(20, 24));
  EXPECT_EQ(t.deltaPosition, Vec2(2, 0));

  // An ended touch stays readable for its one Ended frame and is then gone. With no touches left,
  // index 0 is out of range and throws.
  Frame();
  EXPECT_EQ(input.touchCount(), 0);
  EXPECT_THROW(input.GetTouch(0), std::out_of_range);
}

TEST_F(PhysicalInputTest, TapWithinOneFrameIsSeenAsBeganThenEnded) {
  // The whole tap happens before a frame runs. The first frame reports Began at the moved position
  // (6, 5), and the end with its (7, 5) is held back to the next frame, so a reader that polls
  // once per frame misses neither phase.
  input.BeginTouch(1, {5, 5});
  input.MoveTouch(1, {6, 5});
  input.EndTouch(1, {7, 5});
  input.BeginTouch(2, {50, 50});
  Frame();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input.GetTouch(0).position, Vec2(6, 5));
  EXPECT_EQ(input.GetTouch(1).fingerId, 2);
  EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);

  Frame();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(input.GetTouch(0).position, Vec2(7, 5));
  // The delayed end of finger 1 must not hold up finger 2, which moves on to its next phase as
  // usual.
  EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Stationary);

  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  // Indices are positions in the current list, not finger ids: once finger 1 is gone, finger 2 is
  // found at index 0.
  EXPECT_EQ(input.GetTouch(0).fingerId, 2);
}

TEST_F(PhysicalInputTest, SameFingerLiftedAndPutDownAgainStartsANewTouchNextFrame) {
  input.BeginTouch(3, {0, 0});
  Frame();
  input.EndTouch(3, {1, 0});
  // The finger id is still taken by the touch that is ending. The new touch waits one frame, so
  // Ended at (1, 0) is reported before Began at (40, 40), and the two never appear as one long
  // move.
  input.BeginTouch(3, {40, 40});
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(input.GetTouch(0).position, Vec2(1, 0));
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input.GetTouch(0).position, Vec2(40, 40));
}

TEST_F(PhysicalInputTest, CanceledTouchLeavesWithoutMoving) {
  input.BeginTouch(4, {10, 10});
  Frame();
  // Unlike EndTouch, a cancel passes no position, so the touch keeps the last one it had.
  input.CancelTouch(4);
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(input.GetTouch(0).position, Vec2(10, 10));
  Frame();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(PhysicalInputTest, EventsForAFingerNotOnTheScreenAreIgnoredWithAWarning) {
  input.MoveTouch(9, {1, 1});
  input.EndTouch(8, {1, 1});
  Frame();
  EXPECT_EQ(input.touchCount(), 0);
  EXPECT_TRUE(rt.log().Contains(LogLevel::Warning, "Touch 9 moved but is not on the screen"));
  EXPECT_TRUE(rt.log().Contains(LogLevel::Warning, "Touch 8 ended but is not on the screen"));
  // A second frame shows that the ignored events were not merely queued for later.
  Frame();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(PhysicalInputTest, BeginningAFingerThatIsDownMovesIt) {
  input.BeginTouch(5, {10, 10});
  Frame();
  // A repeated begin for a finger that is down adds no second touch. It counts as a move from (10,
  // 10) to (14, 13), hence the delta (4, 3).
  input.BeginTouch(5, {14, 13});
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(4, 3));
}

TEST_F(PhysicalInputTest, TypedTextIsReadDuringTheNextFrame) {
  input.InjectText("ab");
  // Text injected before one frame is joined in order. This piece is a single two-byte UTF-8
  // character, and both bytes must arrive together.
  input.InjectText("\xC3\xA9");
  Frame();
  EXPECT_EQ(input.inputString(), "ab\xC3\xA9");
  Frame();
  EXPECT_EQ(input.inputString(), "");
}

TEST_F(PhysicalInputTest, UnknownNamesRaiseTheInputError) {
  // Runs a read and returns the text of the InputError it raises, or "no error", so each check
  // below compares both the fact and the wording of the failure.
  auto message = [](auto&& read) -> std::string {
    try {
      read();
    } catch (const InputError& e) {
      return e.what();
    }
    return "no error";
  };
  EXPECT_EQ(message([&] { input.GetAxis("Foo"); }), "Input Axis Foo is not setup.");
  EXPECT_EQ(message([&] { input.GetAxisRaw("Foo"); }), "Input Axis Foo is not setup.");
  EXPECT_EQ(message([&] { input.GetButton("Fire9"); }), "Input Button Fire9 is not setup.");
  EXPECT_EQ(message([&] { input.GetButtonDown("Fire9"); }), "Input Button Fire9 is not setup.");
  // Axis and button names are case-sensitive, unlike key names in ParseKeyCode: "Horizontal"
  // exists, "horizontal" does not.
  EXPECT_EQ(message([&] { input.GetButtonUp("horizontal"); }), "Input Button horizontal is not setup.");
}

TEST_F(PhysicalInputTest, DefinedAxisReplacesTheDefault) {
  // Defining a name that exists replaces that axis with its keys, and defining a new name adds
  // one. By default Fire1 also answers to Space.
  InputAxisSetting fire;
  fire.name = "Fire1";
  fire.positiveKeys = {KeyCode::F};
  input.DefineAxis(fire);
  InputAxisSetting boost;
  boost.name = "Boost";
  boost.positiveKeys = {KeyCode::B};
  input.DefineAxis(boost);

  input.InjectKey(KeyCode::Space, true);
  input.InjectKey(KeyCode::F, true);
  input.InjectKey(KeyCode::B, true);
  Frame();
  EXPECT_TRUE(input.GetButton("Fire1"));
  EXPECT_TRUE(input.GetButton("Boost"));
  // While Space and F are both held, Fire1 could be pressed by either. Releasing F alone shows
  // that the old Space binding is gone.
  input.InjectKey(KeyCode::F, false);
  Frame();
  EXPECT_FALSE(input.GetButton("Fire1"));  // Space is no longer bound to it
}

TEST_F(PhysicalInputTest, PlatformTestsAndFrameCounter) {
  EXPECT_FALSE(input.isMobilePlatform());
  EXPECT_FALSE(input.isConsolePlatform());
  input.setMobilePlatform(true);
  input.setConsolePlatform(true);
  // Read through Current() to show that the flags sit on the runtime's own input object, the same
  // one the fixture refers to.
  EXPECT_TRUE(PhysicalInput::Current().isMobilePlatform());
  EXPECT_TRUE(PhysicalInput::Current().isConsolePlatform());
  rt.Frames(3, 0.1f);
  EXPECT_EQ(input.frameCount(), 3);
}

TEST_F(PhysicalInputTest, EachRuntimeHasItsOwnDevices) {
  Runtime other{RuntimeOptions{.seed = 2}};
  {
    // Makes the second runtime current for this block. When it closes, the fixture's runtime is
    // current again, and its input must not have seen the W key.
    Runtime::Scope s{other};
    PhysicalInput::Current().InjectKey(KeyCode::W, true);
    other.Frame(0.1f);
    EXPECT_TRUE(PhysicalInput::Current().GetKey(KeyCode::W));
  }
  Frame();
  EXPECT_FALSE(input.GetKey(KeyCode::W));
}

}  // namespace
}  // namespace gb
