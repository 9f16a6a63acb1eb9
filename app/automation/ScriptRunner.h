#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/automation/Script.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Runtime.h"

namespace gb {

// Plays an automation script into the running game over frames, the way a person would:
// keys through the physical keyboard, clicks, drags and slider moves through the physical
// mouse (pointer move, button down and button up on following frames), so the UI event
// system sees them as from a mouse.
//
// Every frame the runner's input-stage hook (between the platform's events and the input
// devices, so what it injects counts in the same frame) runs commands until one has to wait:
// - each key or pointer action takes a frame; the next command starts the frame after the
//   last one (so a click's effects are in place when the next command looks);
// - `wait SECONDS` uses the unscaled game clock, so a paused game still moves the script on;
// - a command on a widget waits up to kTargetWaitSeconds (unscaled) for it to appear and be
//   reachable by the pointer (not covered), and fails after that;
// - an expectation (`expect-text`, `expect-match`, `expect-visible`, `expect-hidden`,
//   `expect-scene`, `expect-moved`) waits for what it expects up to its SECONDS (kTargetWaitSeconds when the
//   line gives none) and fails after that with what it saw last; so one script can wait for
//   another program, such as a second player's game, to get somewhere.
// Widgets are found by object name, then by visible text, on the topmost root canvas that has
// one, the last in draw order winning (as UiAutomation::Find); a target with scopes
// ("TeamAList > PlayerRow[Bob] > PlayerState") is looked for part by part, each below the one
// before, NAME[TEXT] standing for an object of that name that shows TEXT on it or below it. A found label stands for the toggle, slider or input field it
// belongs to (the widget on it, above it or below it).
// - `toggle TARGET on|off` clicks only when the toggle is not in that state; without a state
//   it flips it. A toggle that does not change when clicked fails the command.
// - `drag` and `hold` offsets are screen pixels, x to the right and y up. A hold keeps the
//   button down from the press until SECONDS of unscaled time have passed (at least until its
//   last move), then releases it.
// - `mark-position` remembers where a scene object is (by name, the first active one, or
//   the local player's character for `local-character`), waiting for it like a widget;
//   `expect-moved` waits for that same object to be DISTANCE world units or more from there,
//   and fails at once when the object is gone.
// - `set-slider` grabs the handle at its centre (without a handle it presses the slider's
//   middle), drags along the track to the value's place, and settles a difference below one
//   pixel's worth through the slider; a value outside the range fails the command.
// - `type` clicks the field to focus it and types at the caret; the edit stays open
//   (`tap Return` ends it).
// - A screenshot is the frame drawn when the command runs, written as PNG (a write failure
//   fails the script); with no renderer (headless) it is skipped with a log line.
//
// The script ends at `quit` or after its last line: the runner is finished with exit code 0 and
// asks the runtime to quit. A failing command (an expectation that does not hold, a missing
// widget, an argument the widget refuses) logs an error naming the file and the line, finishes
// with kFailureExitCode and asks the runtime to quit.
//
// The runner must not outlive the runtime it was started in.
class ScriptRunner {
 public:
  static constexpr int kFailureExitCode = 3;
  // How long a command waits for the widget it acts on.
  static constexpr double kTargetWaitSeconds = ScriptCommand::kDefaultWaitSeconds;
  static constexpr int kDragSteps = 5;  // pointer moves of a drag, one a frame
  static constexpr int kHookOrder = (kPlatformEventsHookOrder + kInputDevicesHookOrder) / 2;
  // Screenshots are taken in the Draw stage after the renderer has drawn the frame.
  static constexpr int kScreenshotHookOrder = 1000;

  // A loaded runner, or the reason the script was refused.
  struct Loaded {
    std::unique_ptr<ScriptRunner> runner;
    std::string error;  // "FILE:LINE: detail"; empty when `runner` is set
  };
  // Reads and checks the whole script before anything runs.
  static Loaded Load(const std::filesystem::path& path);

  explicit ScriptRunner(Script script);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Hooks the runner into the current runtime; the first command runs in the next frame.
  // Throws std::logic_error when started twice.
  void Start();

  const Script& script() const { return _script; }
  bool started() const { return _runtime != nullptr; }
  bool finished() const { return _finished; }
  // 0 while running and after a passed script; kFailureExitCode after a failure.
  int exitCode() const { return _exitCode; }
  // The failure message, "FILE:LINE: detail"; empty unless the script failed.
  const std::string& error() const { return _error; }

 private:
  enum class Progress { Done, NextFrame };

  void Tick();
  Progress Run(const ScriptCommand& command);
  // Looks for what the command acts on and queues its frame actions; false while waiting.
  bool Prepare(const ScriptCommand& command);
  // Checks the outcome once the command's actions have all run.
  void Complete(const ScriptCommand& command);
  void Finish(int exitCode, std::string error);

  double Elapsed() const;
  // Fails with `why` once the command has waited `seconds`; else it waits a frame.
  void WaitOrFail(const std::string& why, double seconds) const;
  // The widget the command's target stands for, or null while waiting. `widgetOf` maps the
  // found object to the object the command acts on, or to null with the reason.
  using WidgetOf = std::function<GameObject*(GameObject*, std::string&)>;
  GameObject* Acquire(const ScriptCommand& command, const WidgetOf& widgetOf);
  // Whether a press at `at` reaches `widget`; false while waiting.
  bool Reachable(const ScriptCommand& command, GameObject* widget, Vec2 at);
  // Acquire, then Reachable at the widget's centre.
  GameObject* AcquireReachable(const ScriptCommand& command, const WidgetOf& widgetOf);
  // A frame action runs in a frame of its own, the first frame `ready` (when set) is true in.
  struct FrameAction {
    std::function<void()> run;
    std::function<bool()> ready;
  };
  void Queue(std::function<void()> run, std::function<bool()> ready = {});
  void QueueClick(Vec2 at);
  // Pointer to `from`, press, then kDragSteps moves to `to`; the button stays down.
  void QueuePressAndMove(Vec2 from, Vec2 to);
  void QueuePointerDrag(Vec2 from, Vec2 to);
  bool PrepareSlider(const ScriptCommand& command);
  void CaptureScreenshot(const std::filesystem::path& path);

  Script _script;
  Runtime* _runtime = nullptr;
  Runtime::HookId _hook = 0;
  bool _finished = false;
  int _exitCode = 0;
  std::string _error;

  // The running command.
  std::size_t _next = 0;
  bool _active = false;
  bool _prepared = false;
  double _startTime = 0;
  std::int64_t _startFrame = 0;
  std::vector<FrameAction> _actions;  // one a frame
  std::size_t _actionIndex = 0;
  double _pressTime = 0;  // unscaled time of the last pointer press
  Ref<GameObject> _widget;
  bool _wasOn = false;
  float _sliderSlack = 0;
  Runtime::HookId _drawHook = 0;
  std::string _screenshotError;

  // Where mark-position found each OBJECT.
  struct Mark {
    Ref<GameObject> object;
    Vec3 position;
    int line = 0;
  };
  std::map<std::string, Mark, std::less<>> _marks;
};

}  // namespace gb
