/*
 * Runs real engine frames and checks what the static InputManager reads return, from injected keys
 * in physical mode or from written values in simulated mode. Each test makes its own Runtime
 * current through a Scope, and the static calls then work on that instance. Injected keys need a
 * frame before they can be read, while simulated axes and held buttons answer at once and only
 * their edges wait a frame. The mode is chosen by two switches, the mobile platform flag and
 * useMobileInputOnNonMobile. A second fixture adds an InputSettingManager, whose key bindings join
 * in physical mode only.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "input/InputManager.h"
#include "input/InputSettingManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/input/PhysicalInput.h"

namespace gb {
namespace {

struct InputManagerTest : ::testing::Test {
  Runtime rt{RuntimeOptions{.seed = 1}};
  // Member order matters: the scope needs a living rt, and PhysicalInput::Current() is looked up
  // below only once the scope is in place. Destruction runs the other way, so the scope ends
  // before its runtime.
  Runtime::Scope scope{rt};
  PhysicalInput& physical = PhysicalInput::Current();

  void SetUp() override { rt.log().setEcho(false); }
  void Frame() { rt.Frame(0.1f); }
};

// What the three button reads of one name gave in one frame's Update.
struct ButtonReads {
  bool held, down, up;
  // Lets a test compare the reads of all frames as one vector.
  bool operator==(const ButtonReads&) const = default;
};
// Found by argument-dependent lookup when a comparison fails, so it has to stay in the namespace
// of ButtonReads.
std::ostream& operator<<(std::ostream& os, const ButtonReads& r) {
  return os << "{held " << r.held << ", down " << r.down << ", up " << r.up << "}";
}

// Runs the writes scheduled for a frame in its Update, then reads the button, as the
// on-screen controls and the character do.
struct ButtonScript : Component {
  std::string name = "Fire1";
  // Keyed by frame number, and the writes of one frame run in list order, which is what makes
  // "press, then release" within a frame meaningful.
  std::map<std::int64_t, std::vector<std::function<void()>>> writes;
  std::vector<ButtonReads> reads;
  void Update() override {
    // Indexing the map adds an empty list for a frame with no writes, so the loop simply does
    // nothing there.
    for (auto& write : writes[Time::frameCount()]) write();
    // The reads follow the writes in the same Update, so a new held state is seen immediately but
    // its edge is not.
    reads.push_back({InputManager::GetButton(name), InputManager::GetButtonDown(name),
                     InputManager::GetButtonUp(name)});
  }
};

// A press written in frame 2 reads as held in frame 2 and as down in frame 3 only. A release in
// frame 4 ends held in frame 4 and reads as up in frame 5.
TEST_F(InputManagerTest, SimulatedButtonEdgesAreReportedOneFrameLate) {
  auto down = [] { InputManager::SetButtonDown("Fire1"); };
  auto up = [] { InputManager::SetButtonUp("Fire1"); };
  struct Case {
    const char* what;
    std::map<std::int64_t, std::vector<std::function<void()>>> writes;
    std::vector<ButtonReads> expected;  // frames 1..5
  };
  // The last two cases pin the corners. A release of a name never pressed still gives an up edge
  // in frame 3, and a press with its release in frame 2 is never seen as held, yet gives both
  // edges together in frame 3.
  const Case cases[] = {
      {"press in frame 2, release in frame 4",
       {{2, {down}}, {4, {up}}},
       {{false, false, false}, {true, false, false}, {true, true, false}, {false, false, false},
        {false, false, true}}},
      {"a second press without a release changes nothing",
       {{2, {down}}, {3, {down}}},
       {{false, false, false}, {true, false, false}, {true, true, false}, {true, false, false},
        {true, false, false}}},
      {"first touched by a release",
       {{2, {up}}},
       {{false, false, false}, {false, false, false}, {false, false, true}, {false, false, false},
        {false, false, false}}},
      {"press and release in one frame",
       {{2, {down, up}}},
       {{false, false, false}, {false, false, false}, {false, true, true}, {false, false, false},
        {false, false, false}}},
  };
  for (const Case& c : cases) {
    // A new runtime for each case starts the frame count over, so the keys in writes fit, and
    // drops the button state of the case before.
    Runtime fresh{RuntimeOptions{.seed = 1}};
    Runtime::Scope s{fresh};
    // The flag belongs to the current runtime, so it must be set after the inner scope has taken
    // over.
    InputManager::setUseMobileInputOnNonMobile(true);
    auto* script = GameObject::Create("script")->AddComponentWith<ButtonScript>(
        [&](ButtonScript& b) { b.writes = c.writes; });
    // The script belongs to fresh, so its reads have to be compared before this iteration ends.
    fresh.Frames(5, 0.1f);
    EXPECT_EQ(script->reads, c.expected) << c.what;
  }
}

// The plain read gives back the written value unclamped, 2.5 included. The raw read keeps only the
// sign, so -0.01 becomes -1 and 2.5 becomes 1.
TEST_F(InputManagerTest, SimulatedAxisReads) {
  InputManager::setUseMobileInputOnNonMobile(true);
  struct Case {
    std::function<void()> write;
    float value, raw;
  };
  const Case cases[] = {
      {[] { InputManager::SetAxis("Horizontal", 0.3f); }, 0.3f, 1.0f},
      {[] { InputManager::SetAxis("Horizontal", -0.01f); }, -0.01f, -1.0f},
      {[] { InputManager::SetAxis("Horizontal", 0.0f); }, 0.0f, 0.0f},
      {[] { InputManager::SetAxis("Horizontal", 2.5f); }, 2.5f, 1.0f},
      {[] { InputManager::SetAxisNegative("Horizontal"); }, -1.0f, -1.0f},
      {[] { InputManager::SetAxisPositive("Horizontal"); }, 1.0f, 1.0f},
      {[] { InputManager::SetAxisZero("Horizontal"); }, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    c.write();
    EXPECT_EQ(InputManager::GetAxis("Horizontal", false), c.value);
    EXPECT_EQ(InputManager::GetAxis("Horizontal", true), c.raw);
    Frame();
    EXPECT_EQ(InputManager::GetAxis("Horizontal", false), c.value) << "kept until written again";
  }
}

// Both maps are checked after all five reads, so a lookup that inserted a default entry would be
// caught here.
TEST_F(InputManagerTest, SimulatedReadOfAnUnwrittenNameIsNeutralAndCreatesNoEntry) {
  physical.setMobilePlatform(true);
  EXPECT_EQ(InputManager::GetAxis("Vertical", false), 0.0f);
  EXPECT_EQ(InputManager::GetAxis("Vertical", true), 0.0f);
  EXPECT_FALSE(InputManager::GetButton("Jump"));
  EXPECT_FALSE(InputManager::GetButtonDown("Jump"));
  EXPECT_FALSE(InputManager::GetButtonUp("Jump"));
  EXPECT_TRUE(InputManager::simulateAxis().empty());
  EXPECT_TRUE(InputManager::simulateInputs().empty());
}

// The two sources are given opposite answers, left arrow against 0.5 and a held Space against a
// released Fire1, so each read reveals where it came from.
TEST_F(InputManagerTest, ModeIsDecidedOnEachRead) {
  physical.InjectKey(KeyCode::LeftArrow, true);
  physical.InjectKey(KeyCode::Space, true);
  Frame();
  InputManager::SetAxis("Horizontal", 0.5f);   // setters write in physical mode too
  InputManager::SetButtonUp("Fire1");
  ASSERT_EQ(InputManager::simulateAxis().count("Horizontal"), 1u);
  ASSERT_EQ(InputManager::simulateInputs().count("Fire1"), 1u);

  // Read raw because the smoothed value would not have reached -1 after a single frame.
  EXPECT_EQ(InputManager::GetAxis("Horizontal", true), -1.0f);  // physical: the key
  EXPECT_TRUE(InputManager::GetButton("Fire1"));

  InputManager::setUseMobileInputOnNonMobile(true);
  EXPECT_EQ(InputManager::GetAxis("Horizontal", false), 0.5f);
  EXPECT_FALSE(InputManager::GetButton("Fire1"));

  InputManager::setUseMobileInputOnNonMobile(false);
  // Either switch is enough alone: the first is turned off again before the platform flag is
  // tried.
  physical.setMobilePlatform(true);
  EXPECT_EQ(InputManager::GetAxis("Horizontal", false), 0.5f);
  EXPECT_FALSE(InputManager::GetButton("Fire1"));

  physical.setMobilePlatform(false);
  EXPECT_EQ(InputManager::GetAxis("Horizontal", true), -1.0f);
}

// After one 0.1 s frame the smoothed axis has climbed to 0.3, a rise of 3 per second, while the
// raw one is already at 1.
TEST_F(InputManagerTest, PhysicalAxesAreSmoothedUnlessRaw) {
  physical.InjectKey(KeyCode::W, true);
  Frame();
  EXPECT_NEAR(InputManager::GetAxis("Vertical", false), 0.3f, 1e-5f);
  EXPECT_EQ(InputManager::GetAxis("Vertical", true), 1.0f);
}

TEST_F(InputManagerTest, PhysicalLookupFailuresAreCaughtAndLoggedOnce) {
  EXPECT_EQ(InputManager::GetAxis("Throttle", false), 0.0f);
  EXPECT_EQ(InputManager::GetAxis("Throttle", true), 0.0f);
  EXPECT_FALSE(InputManager::GetButton("Boost"));
  EXPECT_FALSE(InputManager::GetButtonDown("Boost"));
  EXPECT_FALSE(InputManager::GetButtonUp("Boost"));
  // Two axis reads and three button reads fail above, but each name may leave one line only.
  int axisLines = 0, buttonLines = 0;
  for (const auto& e : rt.log().recent()) {
    if (e.text == "[InputManager] Input Axis Throttle is not setup.") ++axisLines;
    if (e.text == "[InputManager] Input Button Boost is not setup.") ++buttonLines;
  }
  EXPECT_EQ(axisLines, 1);
  EXPECT_EQ(buttonLines, 1);
}

// B is bound to two names and Fire1 to two keys, so the cases can tell both kinds of sharing
// apart.
struct BoundKeysTest : InputManagerTest {
  void SetUp() override {
    // The override replaces the base version, so the log echo is turned off only through this
    // call.
    InputManagerTest::SetUp();
    GameObject::Create("input settings")->AddComponentWith<InputSettingManager>([](InputSettingManager& m) {
      m.settings = {{"Fire1", KeyCode::B}, {"Fire1", KeyCode::N}, {"Bomb", KeyCode::B}};
    });
  }
};

TEST_F(BoundKeysTest, BoundKeysAddToTheNamedButton) {
  struct Case {
    const char* button;
    std::vector<KeyCode> keys;  // pressed before the frame
    bool held;
  };
  const Case cases[] = {
      {"Fire1", {KeyCode::B}, true},       // a bound key
      {"Fire1", {KeyCode::N}, true},       // another bound key of the same name
      {"Fire1", {KeyCode::Space}, true},   // no bound key held, the named button is
      {"Fire1", {KeyCode::Mouse0}, true},
      {"Fire1", {KeyCode::M}, false},
      {"Bomb", {KeyCode::B}, true},        // bound only here, unknown to the physical settings
      {"Bomb", {KeyCode::Space}, false},
      {"Jump", {KeyCode::B}, false},       // bindings of other names do not leak
  };
  for (const Case& c : cases) {
    for (KeyCode k : c.keys) physical.InjectKey(k, true);
    Frame();
    EXPECT_EQ(InputManager::GetButton(c.button), c.held) << c.button << " " << KeyCodeName(c.keys[0]);
    // Physical edges show in the very frame that takes in the key, unlike the simulated ones.
    EXPECT_EQ(InputManager::GetButtonDown(c.button), c.held) << c.button << " " << KeyCodeName(c.keys[0]);
    EXPECT_FALSE(InputManager::GetButtonUp(c.button));
    // Letting go gives the up edge to check and also leaves no key held for the next case.
    for (KeyCode k : c.keys) physical.InjectKey(k, false);
    Frame();
    EXPECT_FALSE(InputManager::GetButton(c.button));
    EXPECT_FALSE(InputManager::GetButtonDown(c.button));
    EXPECT_EQ(InputManager::GetButtonUp(c.button), c.held) << c.button << " " << KeyCodeName(c.keys[0]);
  }
  // A binding does not stop the physical lookup: Bomb works through its key and still draws the
  // warning, while Fire1 is known there.
  EXPECT_FALSE(rt.log().Contains(LogLevel::Warning, "Fire1"));
  EXPECT_TRUE(rt.log().Contains(LogLevel::Warning, "Input Button Bomb is not setup."));
}

TEST_F(BoundKeysTest, BindingsNeedALiveManager) {
  EXPECT_TRUE(InputManager::HasInputSetting("Fire1"));
  EXPECT_TRUE(InputManager::HasInputSetting("Bomb"));
  EXPECT_FALSE(InputManager::HasInputSetting("Jump"));

  // Destroyed at once and not at the end of a frame, so the very next line already finds no
  // bindings.
  DestroyImmediate(InputSettingManager::Singleton()->gameObject());
  EXPECT_FALSE(InputManager::HasInputSetting("Fire1"));
  physical.InjectKey(KeyCode::B, true);
  Frame();
  EXPECT_FALSE(InputManager::GetButton("Fire1"));
  EXPECT_FALSE(InputManager::GetButton("Bomb"));
}

TEST_F(BoundKeysTest, SimulatedModeIgnoresBoundKeys) {
  InputManager::setUseMobileInputOnNonMobile(true);
  // In physical mode this one key would hold both names.
  physical.InjectKey(KeyCode::B, true);
  Frame();
  EXPECT_FALSE(InputManager::GetButton("Fire1"));
  EXPECT_FALSE(InputManager::GetButtonDown("Bomb"));
}

TEST_F(InputManagerTest, MousePositionInBothModes) {
  physical.InjectPointer({320, 240});
  Frame();
  EXPECT_EQ(InputManager::MousePosition(), Vec3(320, 240, 0));
  InputManager::setUseMobileInputOnNonMobile(true);
  EXPECT_EQ(InputManager::MousePosition(), Vec3(320, 240, 0));
}

TEST_F(InputManagerTest, SimulatedStateBelongsToItsRuntimeAndSurvivesSceneLoads) {
  rt.scenes().Register("next", [](Scene&) {});
  InputManager::setUseMobileInputOnNonMobile(true);
  InputManager::SetButtonDown("Fire1");
  InputManager::SetAxis("Vertical", 0.4f);
  rt.scenes().LoadScene("next");
  // The load is only requested above; these frames let it happen before the state is read again.
  rt.Frames(2, 0.1f);
  EXPECT_TRUE(InputManager::GetButton("Fire1"));
  EXPECT_EQ(InputManager::GetAxis("Vertical", false), 0.4f);

  Runtime other{RuntimeOptions{.seed = 2}};
  // From here the static reads go to the second runtime, which still has the flag off and no
  // entries although the first has both.
  Runtime::Scope s{other};
  EXPECT_FALSE(InputManager::useMobileInputOnNonMobile());
  EXPECT_TRUE(InputManager::simulateInputs().empty());
}

}  // namespace
}  // namespace gb
