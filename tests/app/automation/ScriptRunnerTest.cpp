/*
 * Tests for the script runner against a headless game, driving it as a player would and judging
 * the outcome by widget state, log, exit code and error text. The fixture makes a runtime current,
 * builds a small settings screen and records what its widgets report. Begin parses and starts a
 * script without running a frame; Run and FramesToFinish then step the clock by 0.05 s per frame,
 * so expected frame counts follow directly from the seconds in a script. Tests that change the
 * world halfway call Begin, run some frames, make the change and let the runner finish. The slider
 * and movement suites derive from the same fixture.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/automation/ScriptRunner.h"
#include "net/BaseNetworkGameCharacter.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/input/PhysicalInput.h"
#include "platform/net/NetworkView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiEventHandlers.h"
#include "platform/ui/UiScreen.h"

namespace gb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Records the pointer events it receives with the frame they came in.
class PointerProbe : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  // One received event. The position is the one carried by the event, so an "up" tells where the
  // button was let go, even when that lies outside the widget holding the probe.
  struct Seen {
    std::string what;
    std::int64_t frame;
    int pointerId;
    Vec2 position;
    // Unscaled, so that the time between press and release can be measured while timeScale is 0.
    double time;  // unscaled
  };
  void OnPointerDown(PointerEventData& e) override { Record("down", e); }
  void OnPointerUp(PointerEventData& e) override { Record("up", e); }
  void OnPointerClick(PointerEventData& e) override { Record("click", e); }
  std::vector<Seen> seen;

 private:
  void Record(const char* what, PointerEventData& e) {
    const auto& clock = Runtime::Current().clock();
    seen.push_back({what, clock.frameCount, e.pointerId, e.position, clock.unscaledTime});
  }
};

// A character with no body, made the local player's own.
class LocalWalker : public BaseNetworkGameCharacter {
 public:
  // Neither dead nor a bot: with these fixed answers the character can stand for a living human
  // player.
  bool IsDead() const override { return false; }
  bool IsBot() const override { return false; }
};

// Records, for every frame's Update, whether a key is held and whether it went down.
class KeyProbe : public Component {
 public:
  KeyCode key = KeyCode::Space;
  std::vector<std::string> frames;  // "held", "down", "up" or "-"
  void Update() override {
    PhysicalInput& input = PhysicalInput::Current();
    // Down and up are asked before held, because a key that goes down this frame also counts as
    // held; testing GetKey first would hide the "down" frame.
    frames.push_back(input.GetKeyDown(key) ? "down" : input.GetKeyUp(key) ? "up" : input.GetKey(key) ? "held" : "-");
  }
};

// A headless game with a small settings screen: a button that counts its clicks into a status
// label, a volume slider with a handle, a toggle, a name field and a panel that can be hidden.
class ScriptRunnerTest : public ::testing::Test {
 protected:
  // 20 frames make one second. The frame counts and waiting times in the tests are worked out from
  // this value, so changing it breaks them.
  static constexpr float kFrame = 0.05f;

  // The scope is taken before anything is created, because the objects below are made in the
  // current runtime.
  ScriptRunnerTest() : runtime(RuntimeOptions{.seed = 1}), scope(runtime) {
    runtime.log().setEcho(false);
    UiScreen::SetSize(1280, 720);
    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    // Must be set before the first Element call, which falls back to it when no parent is given.
    root = canvasObject->GetComponent<RectTransform>();

    status = Label("Status", "Ready", {0, 300}, root);

    // The button's centre lands at (640 - 400, 360 + 200) = (240, 560) on the screen, the point
    // that the click, cover and hold tests expect.
    playButton = Panel("PlayButton", {-400, 200}, {160, 40})->gameObject()->AddComponent<Button>();
    // The label carries markup, so finding the button by "Play" or reading its text works only if
    // the tags are stripped first.
    Label("PlayLabel", "<color=yellow>Play</color>", {0, 0}, playButton->GetComponent<RectTransform>())
        ->GetComponent<RectTransform>()
        ->StretchToParent();
    // The number in the text makes a second click distinguishable from the first, which a fixed
    // text would not.
    playButton->onClick.AddListener([this] { status->setText("Clicked " + std::to_string(++clicks)); });

    // Track 200 × 20 from x = 540 to 740 on the screen; handle 20 × 20 on a handle area that
    // spans the track.
    Image* track = Panel("Volume", {0, 100}, {200, 20});
    volume = track->gameObject()->AddComponent<Slider>();
    RectTransform* area = Element("Handle Slide Area", {0, 0}, {0, 0}, track->GetComponent<RectTransform>());
    area->StretchToParent();
    Image* handle = Panel("Handle", {0, 0}, {20, 20}, area);
    volume->setHandleRect(handle->GetComponent<RectTransform>());
    volume->SetValueWithoutNotify(0.5f);
    // Added after the starting value is set, so the list holds only changes made by a test.
    volume->onValueChanged.AddListener([this](float v) { volumeChanges.push_back(v); });

    Image* box = Panel("EffectsToggle", {-200, 0}, {30, 30});
    effects = box->gameObject()->AddComponent<Toggle>();
    // A child of the toggle's box. A script that names "Sound effects" finds this label and has to
    // get from it to the toggle above it.
    Label("EffectsLabel", "Sound effects", {120, 0}, box->GetComponent<RectTransform>());
    effects->onValueChanged.AddListener([this](bool on) { effectsChanges.push_back(on); });

    Image* fieldBox = Panel("NameField", {200, 0}, {240, 30});
    nameField = fieldBox->gameObject()->AddComponent<InputField>();
    Text* fieldText = Label("NameText", "", {0, 0}, fieldBox->GetComponent<RectTransform>());
    // Keeps the text from taking the pointer, so a click in the middle of the field reaches the
    // box that holds the InputField.
    fieldText->setRaycastTarget(false);
    nameField->setTextComponent(fieldText);
    nameField->onEndEdit.AddListener([this](const std::string& text) { endEdits.push_back(text); });

    // Needs no widget of its own kind: the visibility tests switch the object off or fade its
    // CanvasGroup.
    panel = Panel("SettingsPanel", {400, -200}, {200, 100})->gameObject();
    panel->AddComponent<CanvasGroup>();
  }

  RectTransform* Element(const std::string& name, Vec2 at, Vec2 size, RectTransform* parent = nullptr) {
    GameObject* o = GameObject::Create(name, (parent ? parent : root)->transform());
    auto* r = o->AddComponent<RectTransform>();
    // With anchors and pivot all at one half, `at` is the offset from the parent's centre to this
    // element's centre. On the 1280 × 720 canvas, (0, 100) becomes (640, 460).
    r->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
    return r;
  }
  Image* Panel(const std::string& name, Vec2 at, Vec2 size, RectTransform* parent = nullptr) {
    return Element(name, at, size, parent)->gameObject()->AddComponent<Image>();
  }
  Text* Label(const std::string& name, const std::string& text, Vec2 at, RectTransform* parent) {
    Text* t = Element(name, at, {200, 30}, parent)->gameObject()->AddComponent<Text>();
    t->setText(text);
    return t;
  }

  // Starts `source` and runs frames until it finishes (at most `maxFrames`).
  ScriptRunner& Run(const std::string& source, int maxFrames = 400) {
    Begin(source);
    // The limit of 400 frames is 20 s of game time and only stops a script that hangs. The quit
    // request made by a finished script does not stop Frame, so one test can run several scripts
    // in turn.
    for (int i = 0; i < maxFrames && !runner->finished(); ++i) runtime.Frame(kFrame);
    return *runner;
  }
  ScriptRunner& Begin(const std::string& source) {
    // Replaces and destroys the previous runner, so a reference returned by an earlier Run or
    // Begin is dead from here on. Read its error and exit code first.
    runner = std::make_unique<ScriptRunner>(Script::Parse(source, "test.script"));
    // Only starts the runner. The first command is carried out in the next frame, which lets a
    // test note the frame count or change the scene before it.
    runner->Start();
    return *runner;
  }
  // Frames until the runner is finished, or `limit` frames.
  int FramesToFinish(int limit = 400) {
    // Counts from this call, not from Begin: after a test has run frames of its own, a result of 1
    // means that the very next frame ended the script.
    int frames = 0;
    while (!runner->finished() && frames < limit) {
      runtime.Frame(kFrame);
      ++frames;
    }
    return frames;
  }

  // Declared first and so destroyed last: the scope and the runner, declared below it, both go
  // before the runtime they work with.
  Runtime runtime;
  Runtime::Scope scope;
  RectTransform* root = nullptr;
  Text* status = nullptr;
  Button* playButton = nullptr;
  int clicks = 0;
  Slider* volume = nullptr;
  std::vector<float> volumeChanges;
  Toggle* effects = nullptr;
  std::vector<bool> effectsChanges;
  InputField* nameField = nullptr;
  std::vector<std::string> endEdits;
  GameObject* panel = nullptr;
  // Declared last, so it is destroyed before the scope and the runtime.
  std::unique_ptr<ScriptRunner> runner;
};

// The same button is reached by its object name and then by the text it shows. Each expectation
// stands between the clicks, so a click that missed would stop the script at once.
TEST_F(ScriptRunnerTest, ClicksByNameAndByVisibleTextAndChecksTheLabel) {
  ScriptRunner& r = Run(
      "click PlayButton\n"
      "expect-text Status \"Clicked 1\"\n"
      "click Play\n"
      "expect-text Status \"Clicked 2\"\n");
  EXPECT_TRUE(r.finished());
  EXPECT_EQ(r.exitCode(), 0) << r.error();
  EXPECT_EQ(r.error(), "");
  EXPECT_EQ(clicks, 2);
  // The runner asks the game to quit when its script is over, after a pass as well as after a
  // failure.
  EXPECT_TRUE(runtime.quitRequested());
  EXPECT_TRUE(runtime.log().Contains(LogLevel::Info, "Script test.script passed"));
}

TEST_F(ScriptRunnerTest, AClickIsAMouseMoveThenAPressThenAReleaseOnFollowingFrames) {
  auto* probe = playButton->gameObject()->AddComponent<PointerProbe>();
  Begin("click PlayButton\n");
  // Begin has run no frame yet, so this is the number of the frame in which the command starts and
  // moves the mouse. The press is then due in first + 1 and the release in first + 2.
  std::int64_t first = runtime.clock().frameCount + 1;
  FramesToFinish();

  // Down one frame after the move, up and click the frame after, through the mouse pointer.
  ASSERT_EQ(probe->seen.size(), 3u);
  EXPECT_EQ(probe->seen[0].what, "down");
  EXPECT_EQ(probe->seen[0].frame, first + 1);
  EXPECT_EQ(probe->seen[1].what, "up");
  EXPECT_EQ(probe->seen[1].frame, first + 2);
  EXPECT_EQ(probe->seen[2].what, "click");
  EXPECT_EQ(probe->seen[2].frame, first + 2);
  for (const auto& seen : probe->seen) EXPECT_EQ(seen.pointerId, EventSystem::kMousePointerId);
  // The click aims at the centre of the button and leaves the mouse there, which is why the
  // pointer still counts as being over an object afterwards.
  EXPECT_EQ(PhysicalInput::Current().mousePosition(), Vec2(240, 560));
  EXPECT_TRUE(EventSystem::Current().IsPointerOverGameObject(EventSystem::kMousePointerId));
}

TEST_F(ScriptRunnerTest, AFailedExpectationStopsWithTheLineTheExpectedAndTheActualText) {
  ScriptRunner& r = Run(
      "# the label starts out as Ready\n"
      "expect-text Status \"Ready\"\n"
      "expect-text Status \"Done\"\n"
      "click PlayButton\n");
  EXPECT_TRUE(r.finished());
  EXPECT_EQ(r.exitCode(), ScriptRunner::kFailureExitCode);
  EXPECT_EQ(r.error(), "test.script:3: expect-text \"Status\": expected \"Done\", actual \"Ready\" (waited 2 s)");
  EXPECT_TRUE(runtime.log().Contains(LogLevel::Error, r.error()));
  EXPECT_TRUE(runtime.quitRequested());
  EXPECT_EQ(clicks, 0) << "the lines after a failure do not run";
}

TEST_F(ScriptRunnerTest, ExpectTextReadsTheVisibleTextWithoutMarkup) {
  EXPECT_EQ(Run("expect-text PlayButton \"Play\"\n").exitCode(), 0) << runner->error();
}

TEST_F(ScriptRunnerTest, TypesIntoAFieldItFocusesByClicking) {
  // The trailing space shows that typing adds to the end of the existing text instead of replacing
  // it: "Ada " and "Lovelace" make "Ada Lovelace".
  nameField->setText("Ada ");
  ScriptRunner& r = Run(
      "type NameField \"Lovelace\"\n"
      "expect-text NameField \"Ada Lovelace\"\n"
      "tap Return\n"
      "expect-text NameText \"Ada Lovelace\"\n");
  EXPECT_EQ(r.exitCode(), 0) << r.error();
  EXPECT_EQ(nameField->text(), "Ada Lovelace");
  EXPECT_FALSE(nameField->isFocused());
  // One entry means that editing ended once, on Return. The click that focused the field and the
  // typed characters must not report an end of their own.
  EXPECT_THAT(endEdits, ElementsAre("Ada Lovelace"));
}

TEST_F(ScriptRunnerTest, TypingIntoSomethingThatIsNotAFieldFails) {
  ScriptRunner& r = Run("type PlayButton \"x\"\n");
  EXPECT_EQ(r.exitCode(), ScriptRunner::kFailureExitCode);
  EXPECT_THAT(r.error(), HasSubstr("test.script:1: widget \"PlayButton\" is not an input field"));
}

TEST_F(ScriptRunnerTest, AFieldThatTakesNoFocusFailsTheTyping) {
  // The click still lands on the field, but it does not take the focus. The runner has to notice
  // this instead of sending characters that nobody receives.
  nameField->setInteractable(false);
  ScriptRunner& r = Run("type NameField \"x\"\n");
  EXPECT_EQ(r.error(), "test.script:1: field \"NameField\" did not take keyboard focus");
  EXPECT_EQ(nameField->text(), "");
}

TEST_F(ScriptRunnerTest, TogglesFlipOrTakeTheStateAsked) {
  // The expected changes below depend on the toggle starting out on.
  ASSERT_TRUE(effects->isOn());
  ScriptRunner& r = Run(
      "toggle EffectsToggle\n"
      "toggle \"Sound effects\" off\n"
      "toggle \"Sound effects\"\n"
      "toggle EffectsToggle on\n");
  EXPECT_EQ(r.exitCode(), 0) << r.error();
  // off, (already off: no click), on, (already on: no click)
  EXPECT_THAT(effectsChanges, ElementsAre(false, true));
  EXPECT_TRUE(effects->isOn());
}

TEST_F(ScriptRunnerTest, AToggleThatDoesNotChangeWhenClickedFails) {
  auto* group = GameObject::Create("Group")->AddComponent<ToggleGroup>();
  effects->setGroup(group);  // the one toggle of a group that refuses to switch off
  ScriptRunner& r = Run("toggle EffectsToggle off\n");
  EXPECT_EQ(r.error(), "test.script:1: toggle \"EffectsToggle\" stayed on when clicked");
  // The click did reach the toggle; the group kept it on. The runner therefore has to read the
  // state after clicking and cannot assume that the click worked.
  EXPECT_TRUE(effects->isOn());
}

TEST_F(ScriptRunnerTest, SetSliderDragsTheHandleToTheValue) {
  // The last command names the handle, a descendant of the slider, and must still find the slider
  // above it.
  ScriptRunner& r = Run("set-slider Volume 0.25\nset-slider Volume 1\nset-slider Handle 0\n");
  EXPECT_EQ(r.exitCode(), 0) << r.error();
  EXPECT_EQ(volume->value(), 0.0f);
  ASSERT_FALSE(volumeChanges.empty());
  // The drag passes through values on the way; each command ends exactly on its value.
  EXPECT_NE(std::find(volumeChanges.begin(), volumeChanges.end(), 0.25f), volumeChanges.end());
  EXPECT_NE(std::find(volumeChanges.begin(), volumeChanges.end(), 1.0f), volumeChanges.end());
  // Exact, not approximate: a drag that stops a pixel short would leave 0.005 here, since 200
  // pixels of track cover a range of 1.
  EXPECT_EQ(volumeChanges.back(), 0.0f);
}

// One slider layout with the value it starts from and the value the script asks for. The name
// becomes the last part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct SliderCase {
  const char* name;
  Slider::Direction direction;
  float minValue, maxValue;
  bool wholeNumbers;
  // Without a handle, the value follows the pointer over the track itself; with one, it follows
  // the handle within its area.
  bool withHandle;
  float start, wanted;
};

class ScriptSliderTest : public ScriptRunnerTest, public ::testing::WithParamInterface<SliderCase> {};

// The result must equal the wanted float exactly. RightToLeftTrack shows why whole pixels are not
// enough: 100 units on 160 pixels are 0.625 units a pixel, and 33.3 lies 53.28 pixels from the
// right edge, between two pixels.
TEST_P(ScriptSliderTest, EndsOnTheValueWhateverTheLayout) {
  const SliderCase& c = GetParam();
  // Square, so that horizontal and vertical directions have the same 160 pixels of travel, and
  // placed on a free part of the screen where no other widget covers it.
  Image* track = Panel("Gain", {0, -150}, {160, 160});
  auto* slider = track->gameObject()->AddComponent<Slider>();
  slider->setDirection(c.direction);
  slider->setMinValue(c.minValue);
  slider->setMaxValue(c.maxValue);
  slider->setWholeNumbers(c.wholeNumbers);
  if (c.withHandle) {
    RectTransform* area = Element("Area", {0, 0}, {0, 0}, track->GetComponent<RectTransform>());
    // The inset makes the handle's area smaller than the track, so a position worked out from the
    // track's edges would give the wrong value.
    area->StretchToParent(10);
    slider->setHandleRect(Panel("Knob", {0, 0}, {12, 12}, area)->GetComponent<RectTransform>());
  }
  // Set after the range, which limits it: a start of 10 would not survive the default maximum. It
  // also comes before the listener, so `changes` holds only what the drag did.
  slider->setValue(c.start);
  std::vector<float> changes;
  slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });

  char value[32];
  // 33.3f is written as 33.2999992, and reading that back gives the same float. Fewer digits could
  // give a neighbouring one and fail the exact comparison below.
  std::snprintf(value, sizeof value, "%.9g", static_cast<double>(c.wanted));  // round-trips the float
  ScriptRunner& r = Run(std::string("set-slider Gain ") + value + "\n");
  EXPECT_EQ(r.exitCode(), 0) << r.error();
  EXPECT_EQ(slider->value(), c.wanted);
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back(), c.wanted);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ScriptSliderTest,
    ::testing::Values(SliderCase{"LeftToRightHandle", Slider::Direction::LeftToRight, 0, 1, false, true, 0.5f, 0.25f},
                      SliderCase{"RightToLeftTrack", Slider::Direction::RightToLeft, 0, 100, false, false, 10, 33.3f},
                      SliderCase{"BottomToTopHandle", Slider::Direction::BottomToTop, -20, 20, false, true, 0, 3.3f},
                      SliderCase{"TopToBottomTrack", Slider::Direction::TopToBottom, 0, 1, false, false, 0.5f, 0.123f},
                      SliderCase{"TopToBottomWhole", Slider::Direction::TopToBottom, 0, 10, true, true, 2, 7},
                      SliderCase{"OffsetRange", Slider::Direction::LeftToRight, 0.1f, 0.9f, false, true, 0.5f, 0.37f},
                      SliderCase{"ToTheMinimum", Slider::Direction::LeftToRight, 0, 1, false, false, 0.6f, 0},
                      SliderCase{"ReversedRange", Slider::Direction::LeftToRight, 1, 0, false, true, 0.5f, 0.9f}),
    [](const ::testing::TestParamInfo<SliderCase>& info) { return std::string(info.param.name); });

// A value outside the range is refused without waiting, since time will not make it fit. A widget
// that is not a slider is waited on for the usual 2 s, as its message shows.
TEST_F(ScriptRunnerTest, ASliderValueItCannotTakeFails) {
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"set-slider Volume 2", "test.script:1: slider \"Volume\" takes values from 0 to 1, not 2"},
      {"set-slider Volume -0.5", "test.script:1: slider \"Volume\" takes values from 0 to 1, not -0.5"},
      {"set-slider PlayButton 0.5", "test.script:1: widget \"PlayButton\" is not a slider (waited 2 s)"},
  };
  for (const Case& c : cases) {
    runtime.log().ClearRecent();
    // The lines have no newline at the end; the last line of a script is accepted without one.
    EXPECT_EQ(Run(c.line).error(), c.error) << c.line;
  }
  // The slider stands at 0.5, which becomes 1 when rounded to a whole number. That is the one
  // change recorded; the refused commands must not have moved the slider at all.
  volume->setWholeNumbers(true);
  volume->setMaxValue(10);
  EXPECT_EQ(Run("set-slider Volume 2.5").error(), "test.script:1: slider \"Volume\" takes whole numbers, not 2.5");
  EXPECT_EQ(volumeChanges, std::vector<float>({1.0f}));  // only the rounding of setWholeNumbers
}

TEST_F(ScriptRunnerTest, ANonInteractableSliderIsReportedAfterTheDrag) {
  volume->setInteractable(false);
  ScriptRunner& r = Run("set-slider Volume 0.25\n");
  // The runner does not check beforehand whether the slider can be used. It drags, reads the value
  // back and reports the difference.
  EXPECT_EQ(r.error(), "test.script:1: slider \"Volume\" reads 0.5 after the drag, not 0.25");
  EXPECT_EQ(volume->value(), 0.5f);
}

TEST_F(ScriptRunnerTest, DragMovesThePointerByTheOffsetWhilePressed) {
  // With no handle, the slider takes its value from the pointer's place on the track.
  volume->setHandleRect(nullptr);
  ScriptRunner& r = Run("drag Volume 50 0\n");
  EXPECT_EQ(r.exitCode(), 0) << r.error();
  // The drag starts at the track's centre, x = 640, and ends at 690. That is 150 of the 200 pixels
  // from the left end at 540, so 0.75.
  EXPECT_FLOAT_EQ(volume->value(), 0.75f);
  EXPECT_EQ(PhysicalInput::Current().mousePosition(), Vec2(690, 460));
}

TEST_F(ScriptRunnerTest, AMissingTargetFailsOnlyAfterTwoSecondsOfWaiting) {
  Begin("click \"Settings\"\n");
  runtime.Frames(40, kFrame);  // the command began in the first: 1.95 s of waiting
  EXPECT_FALSE(runner->finished());
  // The 41st frame brings the waiting time to 40 × 0.05 = 2 s, the limit. Failing one frame sooner
  // or later would break the checks on either side of this line.
  runtime.Frame(kFrame);
  EXPECT_TRUE(runner->finished());
  EXPECT_EQ(runner->exitCode(), ScriptRunner::kFailureExitCode);
  EXPECT_EQ(runner->error(), "test.script:1: no widget is named or shows \"Settings\" (waited 2 s)");
  EXPECT_TRUE(runtime.quitRequested());
}

TEST_F(ScriptRunnerTest, ATargetThatAppearsWithinTheWaitIsUsed) {
  // An inactive button is not found, neither by its name nor by the text of its label.
  playButton->gameObject()->SetActive(false);
  Begin("click Play\nexpect-text Status \"Clicked 1\"\n");
  runtime.Frames(30, kFrame);  // 1.5 s
  EXPECT_FALSE(runner->finished());
  playButton->gameObject()->SetActive(true);
  // The click needs only a few frames once its target is there. A runner that sat out the rest of
  // its time before looking again could take longer than this.
  EXPECT_LT(FramesToFinish(), 10);
  EXPECT_EQ(runner->exitCode(), 0) << runner->error();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScriptRunnerTest, ACoveredWidgetIsWaitedForThenReported) {
  // Created later than the button and centred on the same point, so it is drawn over the button
  // and takes the pointer there.
  GameObject* dialog = Panel("Dialog", {-400, 200}, {400, 200})->gameObject();
  Begin("click PlayButton\n");
  // Half a second, well within the 2 s that the click waits for the button to be uncovered.
  runtime.Frames(10, kFrame);
  dialog->SetActive(false);  // the cover goes: the click goes through
  FramesToFinish();
  EXPECT_EQ(runner->exitCode(), 0) << runner->error();
  EXPECT_EQ(clicks, 1);

  dialog->SetActive(true);
  ScriptRunner& r = Run("click PlayButton\n");
  EXPECT_EQ(r.error(), "test.script:1: widget \"PlayButton\" is covered by Dialog at (240, 560) (waited 2 s)");
  // Still 1 from the first script: the runner must not click on the cover instead.
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScriptRunnerTest, VisibleAndHiddenFollowActivationAndTransparency) {
  EXPECT_EQ(Run("expect-visible SettingsPanel\nexpect-visible \"Sound effects\"\n").exitCode(), 0) << runner->error();
  // A name that nothing has is a mistake in the script, not a hidden widget.
  EXPECT_EQ(Run("expect-hidden Nothing\n").error(),
            "test.script:1: widget \"Nothing\" does not exist, shown or hidden");

  // The panel stays active; an alpha of 0 on its group is enough to count as hidden.
  panel->GetComponent<CanvasGroup>()->setAlpha(0);
  EXPECT_EQ(Run("expect-hidden SettingsPanel\n").exitCode(), 0) << runner->error();
  EXPECT_EQ(Run("expect-visible SettingsPanel\n").error(),
            "test.script:1: widget \"SettingsPanel\" is not visible (waited 2 s)");

  panel->GetComponent<CanvasGroup>()->setAlpha(1);
  EXPECT_EQ(Run("expect-hidden SettingsPanel\n").error(),
            "test.script:1: widget \"SettingsPanel\" is still visible (waited 2 s)");
}

TEST_F(ScriptRunnerTest, ExpectHiddenWaitsForAWidgetToGo) {
  Begin("expect-hidden SettingsPanel\nclick PlayButton\n");
  // One second, within the 2 s limit. The click on the next line must not run while the panel is
  // still visible.
  runtime.Frames(20, kFrame);
  EXPECT_EQ(clicks, 0);
  panel->SetActive(false);
  FramesToFinish();
  EXPECT_EQ(runner->exitCode(), 0) << runner->error();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScriptRunnerTest, KeysArePressedHeldAndReleasedThroughTheKeyboard) {
  auto* probe = GameObject::Create("Probe")->AddComponent<KeyProbe>();
  // Key names are accepted in any mix of upper and lower case, as the three spellings of the same
  // key show.
  ScriptRunner& r = Run("press Space\nwait-frames 2\nrelease space\ntap SPACE\nwait-frames 1\n");
  EXPECT_EQ(r.exitCode(), 0) << r.error();
  // One entry per frame. The press is seen in the frame it is made, so keys change before Update
  // runs. "wait-frames 2" gives the two held frames and the release follows in the frame where the
  // wait ends. The tap takes a frame down and a frame up, and the last wait takes the two idle
  // frames.
  EXPECT_THAT(probe->frames, ElementsAre("down", "held", "held", "up", "down", "up", "-", "-"));
}

TEST_F(ScriptRunnerTest, WaitsCountFramesOrUnscaledSeconds) {
  struct Case {
    const char* script;
    float timeScale;
    // A wait begins in the first frame, so 0.5 s takes 1 + 10 = 11 frames. In the last row, 0.12 s
    // is over only at 0.15 s, in frame 4. The next command starts in that same frame and ends one
    // later, in frame 5.
    int frames;  // until the runner finishes
  } cases[] = {
      {"wait-frames 0\n", 1, 1},
      {"wait-frames 4\n", 1, 5},
      {"wait 0\n", 1, 1},
      {"wait 0.5\n", 1, 11},
      {"wait 0.5\n", 0, 11},  // a paused game still moves the script on
      {"wait 0.12\nwait-frames 1\n", 1, 5},
  };
  for (const Case& c : cases) {
    // The clock is shared by all rows, so each row sets its own scale and does not inherit the
    // paused one.
    runtime.clock().timeScale = c.timeScale;
    Begin(c.script);
    EXPECT_EQ(FramesToFinish(), c.frames) << c.script;
    EXPECT_EQ(runner->exitCode(), 0) << c.script;
  }
}

TEST_F(ScriptRunnerTest, QuitEndsTheScriptThereAndAScreenshotIsSkippedHeadless) {
  // The line after "quit" names a widget that does not exist, so the script would fail there if it
  // went on. A screenshot without a display is logged and passed over, not treated as an error.
  ScriptRunner& r = Run("screenshot menu.png\nclick PlayButton\nquit\nclick Missing\n");
  EXPECT_TRUE(r.finished());
  EXPECT_EQ(r.exitCode(), 0) << r.error();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(runtime.log().Contains(LogLevel::Info, "test.script:1: screenshot menu.png skipped"));
  EXPECT_FALSE(runtime.log().Contains(LogLevel::Info, "Missing"));
  EXPECT_TRUE(runtime.quitRequested());
}

TEST_F(ScriptRunnerTest, StartingTwiceIsRefusedAndARunnerGoneStopsDriving) {
  Begin("wait 10\nclick PlayButton\n");
  EXPECT_TRUE(runner->started());
  EXPECT_THROW(runner->Start(), std::logic_error);
  runtime.Frames(3, kFrame);
  EXPECT_FALSE(runner->finished());
  // The exit code is 0 while a script is still running, so a 0 alone does not prove that it got to
  // its end; finished() does.
  EXPECT_EQ(runner->exitCode(), 0);
  runner.reset();
  // 300 frames are 15 s, more than the 10 s wait, so a hook left behind would have clicked the
  // button by now. Destroying an unfinished runner does not ask the game to quit either.
  runtime.Frames(300, kFrame);  // its hook is gone with it
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(runtime.quitRequested());
}

TEST_F(ScriptRunnerTest, AnExpectationWaitsUpToItsSecondsForWhatItExpects) {
  struct Case {
    std::string line;
    bool passes;
    std::string error;  // of a failure
  };
  // The label changes 3 s into the run.
  for (const Case& c : {Case{"expect-text Status \"Later\" 5", true, ""},
                        Case{"expect-match Status \"L[a-z]+r\" 5", true, ""},
                        Case{"expect-text Status \"Later\" 1", false,
                             "test.script:1: expect-text \"Status\": expected \"Later\", actual \"Ready\" (waited 1 s)"},
                        Case{"expect-match Status \"Late\" 5", false,
                             "test.script:1: expect-match \"Status\": expected a match of \"Late\", actual \"Later\" (waited 5 s)"}}) {
    status->setText("Ready");
    // The number at the end of a line replaces the usual limit of 2 s.
    Begin(c.line + "\n");
    // 60 frames are 3 s. The row limited to 1 s has already failed by then, which is why its
    // message still shows "Ready" as the actual text.
    runtime.Frames(60, kFrame);
    if (c.passes) {
      EXPECT_FALSE(runner->finished()) << c.line;
    }
    status->setText("Later");
    FramesToFinish();
    // "Late" is found inside "Later" and the last row fails all the same: the pattern has to match
    // the whole text.
    EXPECT_EQ(runner->exitCode(), c.passes ? 0 : ScriptRunner::kFailureExitCode) << c.line;
    EXPECT_EQ(runner->error(), c.error) << c.line;
  }
}

TEST_F(ScriptRunnerTest, AScopedTargetIsLookedForBelowItsScopesAndARowByTheTextItShows) {
  // Two rows of the same make, told apart by the name each shows.
  for (auto [name, state, y] : {std::tuple{"Ann", "Ready", -250.0f}, std::tuple{"Bob", "Not Ready", -300.0f}}) {
    // Each row gets a Team of its own, so there are two scopes of the same name. Finding Bob's row
    // means trying both and not stopping at the first Team.
    RectTransform* row = Element("PlayerRow", {0, y}, {400, 40}, Element("Team", {0, 0}, {0, 0}));
    Label("PlayerName", name, {-100, 0}, row);
    Label("PlayerState", state, {100, 0}, row);
  }
  // The third line names PlayerRow without a text in brackets. Both rows fit, but only the second
  // holds "Bob", so every fitting scope has to be searched.
  EXPECT_EQ(Run("expect-text \"PlayerRow[Ann] > PlayerState\" \"Ready\"\n"
                "expect-text \"Team > PlayerRow[Bob] > PlayerState\" \"Not Ready\"\n"
                "expect-visible \"PlayerRow > Bob\"\n")
                .exitCode(),
            0)
      << runner->error();
  // A widget that exists elsewhere is not found below a scope that does not hold it.
  ScriptRunner& r = Run("expect-visible \"PlayerRow[Ann] > Status\" 0.5\n");
  EXPECT_EQ(r.exitCode(), ScriptRunner::kFailureExitCode);
  EXPECT_EQ(r.error(), "test.script:1: widget \"PlayerRow[Ann] > Status\" is not visible (waited 0.5 s)");
  // "Play" is on the screen, but outside the row. Were the scope dropped when nothing is found in
  // it, this would press the button and clicks would not stay 0.
  EXPECT_EQ(Run("click \"PlayerRow[Bob] > Play\"\n").exitCode(), ScriptRunner::kFailureExitCode);
  EXPECT_EQ(Run("expect-hidden \"PlayerRow[Cyd]\"\n").error(),
            "test.script:1: widget \"PlayerRow[Cyd]\" does not exist, shown or hidden");
  EXPECT_EQ(clicks, 0);
}

TEST_F(ScriptRunnerTest, ExpectSceneWaitsForTheSceneToBeTheActiveOne) {
  // The scene needs no content; only its name is compared.
  runtime.scenes().Register("Arena", [](Scene&) {});
  std::string before = runtime.scenes().activeScene().name();
  Begin("expect-scene Arena 3\n");
  // One second of the 3 s allowed, with the old scene still active.
  runtime.Frames(20, kFrame);
  EXPECT_FALSE(runner->finished());
  runtime.scenes().LoadScene("Arena");
  FramesToFinish();
  EXPECT_EQ(runner->exitCode(), 0) << runner->error();
  ScriptRunner& r = Run("expect-scene Menu 0.5\n");
  EXPECT_EQ(r.error(), "test.script:1: the scene is \"Arena\", not \"Menu\" (waited 0.5 s)");
  // Confirms that the wait above was a real one: had Arena been active from the start, the script
  // would have passed without any scene change.
  EXPECT_NE(before, "Arena");
}

TEST_F(ScriptRunnerTest, HoldMovesByTheOffsetAndKeepsTheButtonDownForItsUnscaledSeconds) {
  struct Case {
    const char* line;
    float timeScale;
    Vec2 releasedAt;
    // Measured from the press, with the moving included. The rows with 1.5 s therefore need the
    // moves to fit: (kDragSteps + 1) × 0.05 must not exceed 1.5.
    double held;  // seconds from the press to the release
  } cases[] = {
      {"hold PlayButton 100 20 1.5", 1, {340, 580}, 1.5},
      {"hold PlayButton -30 -40 1.5", 0, {210, 520}, 1.5},  // a paused game still lets go
      // Shorter than the moves: released in the frame after the last one.
      {"hold PlayButton 0 0 0", 1, {240, 560}, (ScriptRunner::kDragSteps + 1) * kFrame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    runtime.clock().timeScale = c.timeScale;
    // A new probe for each row, so that seen[0] is the press of that row; it is removed at the end
    // of the row.
    auto* probe = playButton->gameObject()->AddComponent<PointerProbe>();
    EXPECT_EQ(Run(c.line).exitCode(), 0) << runner->error();
    // At least two, because a click can follow the release when the pointer is still over the
    // button, as in the row without an offset.
    ASSERT_GE(probe->seen.size(), 2u);
    EXPECT_EQ(probe->seen[0].what, "down");
    EXPECT_EQ(probe->seen[0].position, Vec2(240, 560));
    EXPECT_EQ(probe->seen[1].what, "up");
    // (240 + 100, 560 + 20) = (340, 580) in the first row. That is outside the button, which ends
    // at x = 320, yet the release goes to the widget that was pressed.
    EXPECT_EQ(probe->seen[1].position, c.releasedAt);
    // The tolerance allows for rounding when many frame times are added up; it is far smaller than
    // one frame.
    EXPECT_NEAR(probe->seen[1].time - probe->seen[0].time, c.held, 1e-4);
    EXPECT_FALSE(PhysicalInput::Current().GetMouseButton(0));
    DestroyImmediate(probe);
  }
}

TEST_F(ScriptRunnerTest, HoldWaitsForItsWidgetLikeAClick) {
  GameObject* dialog = Panel("Dialog", {-400, 200}, {400, 200})->gameObject();
  EXPECT_EQ(Run("hold PlayButton 10 0 1\n").error(),
            "test.script:1: widget \"PlayButton\" is covered by Dialog at (240, 560) (waited 2 s)");
  dialog->SetActive(false);
  EXPECT_EQ(Run("hold Pad 10 0 1\n").error(), "test.script:1: no widget is named or shows \"Pad\" (waited 2 s)");
  // A hold that fails before its press must not leave the mouse button down.
  EXPECT_FALSE(PhysicalInput::Current().GetMouseButton(0));
}

// A crate in the scene, outside the canvas, that the tests move between frames.
class ScriptMovementTest : public ScriptRunnerTest {
 protected:
  // The base fixture has made the runtime current by the time `crate` is created, and `start` is
  // set before this body runs, since members are initialised first.
  ScriptMovementTest() { crate->transform()->setPosition(start); }
  GameObject* crate = GameObject::Create("Crate");
  const Vec3 start{3, 0.5f, -2};
};

// Distance is measured in a straight line. The first move is 0.6 along two axes, 1.2 when added up
// but only about 0.85 in a line, so it must not satisfy the 1 that is asked for.
TEST_F(ScriptMovementTest, ExpectMovedWaitsUntilTheObjectIsFarEnoughFromTheMark) {
  Begin("mark-position Crate\nexpect-moved Crate 1 5\n");
  runtime.Frames(20, kFrame);
  crate->transform()->setPosition(start + Vec3(0.6f, 0, 0.6f));  // 0.85 away
  runtime.Frames(20, kFrame);
  EXPECT_FALSE(runner->finished());
  crate->transform()->setPosition(start + Vec3(0.6f, 0, -1));  // 1.17 away
  // The distance is checked each frame, so the script ends in the first frame after the crate is
  // far enough away.
  EXPECT_EQ(FramesToFinish(), 1);
  EXPECT_EQ(runner->exitCode(), 0) << runner->error();
  EXPECT_TRUE(runtime.log().Contains(LogLevel::Info, "test.script:1: Crate is at (3.00, 0.50, -2.00)"));
}

TEST_F(ScriptMovementTest, ExpectMovedFailsWithTheDistanceMovedAndTheDistanceWanted) {
  Begin("wait 0.1\nmark-position Crate\nexpect-moved Crate 2 1\n");
  // Ten frames are enough for the wait and the mark. Moved any earlier, the crate would be marked
  // at its new place and show no movement.
  runtime.Frames(10, kFrame);
  crate->transform()->setPosition(start + Vec3(0, 0, 0.5f));
  FramesToFinish();
  EXPECT_EQ(runner->exitCode(), ScriptRunner::kFailureExitCode);
  EXPECT_EQ(runner->error(),
            "test.script:3: object \"Crate\" moved 0.50 world units from where line 2 marked it, not the 2 wanted "
            "(waited 1 s)");
}

TEST_F(ScriptMovementTest, ExpectMovedWatchesTheObjectMarkedAndFailsAtOnceWhenItIsGone) {
  // Another object taking the name later is not the one marked.
  Begin("mark-position Crate\nexpect-moved Crate 1 0.5\n");
  // One frame is enough to take the mark. From here on the runner has to follow the marked object,
  // not the name.
  runtime.Frame(kFrame);
  crate->setName("Old crate");
  // This one is 5 units from the mark. If the name were looked up again, the expectation would
  // pass instead of reporting 0.00.
  GameObject::Create("Crate")->transform()->setPosition(start + Vec3(5, 0, 0));
  FramesToFinish();
  EXPECT_EQ(runner->error(),
            "test.script:2: object \"Crate\" moved 0.00 world units from where line 1 marked it, not the 1 wanted "
            "(waited 0.5 s)");

  // Two objects now have this name, and the rest of the test relies on the mark taking the older
  // one, which is then destroyed.
  crate->setName("Crate");
  Begin("mark-position Crate\nexpect-moved Crate 1 30\n");
  runtime.Frames(3, kFrame);
  DestroyImmediate(crate);
  // The limit is 30 s, but an object that is gone cannot move any more, so the failure comes in
  // the next frame.
  EXPECT_EQ(FramesToFinish(), 1);
  EXPECT_EQ(runner->error(), "test.script:2: object \"Crate\" is gone (it was marked on line 1)");
}

TEST_F(ScriptMovementTest, MarkPositionWaitsForTheObjectThenFailsNamingIt) {
  // An inactive object is not found by its name; the command waits for it as a click waits for its
  // widget.
  crate->SetActive(false);
  Begin("mark-position Crate\n");
  runtime.Frames(20, kFrame);
  EXPECT_FALSE(runner->finished());
  crate->SetActive(true);
  EXPECT_EQ(FramesToFinish(), 1);
  EXPECT_EQ(runner->exitCode(), 0) << runner->error();

  EXPECT_EQ(Run("mark-position Ghost\n").error(), "test.script:1: no active object is named \"Ghost\" (waited 2 s)");
  EXPECT_EQ(Run("mark-position local-character\n").error(),
            "test.script:1: there is no local character (waited 2 s)");
}

TEST_F(ScriptMovementTest, LocalCharacterIsThePlayersOwnCharacter) {
  GameObject* hero = GameObject::Create("Hero");
  hero->AddComponent<NetworkView>();
  hero->AddComponent<LocalWalker>()->SetLocalPlayer();
  // It stays where it is, so if the runner took it for the character, the expectation would run
  // out of time and fail.
  GameObject::Create("local-character");  // a name that does not stand for it
  hero->transform()->setPosition(start);
  Begin("mark-position local-character\nexpect-moved local-character 1 5\n");
  runtime.Frames(10, kFrame);
  EXPECT_FALSE(runner->finished());
  // 1.5 units along one axis, more than the 1 that the script asks for.
  hero->transform()->setPosition(start + Vec3(0, 0, 1.5f));
  FramesToFinish();
  EXPECT_EQ(runner->exitCode(), 0) << runner->error();
}

}  // namespace
}  // namespace gb::test
