/*
 * Plays a script through the running game one command at a time, driven by a frame hook that calls
 * Tick. Tick resets the per-command state and hands the command to Run, which repeats Prepare
 * across frames until the target or condition is there, then runs one queued action a frame, then
 * lets Complete check the result. Waiting is a plain false return. A failure is an exception that
 * unwinds to Tick, which passes it to Finish to drop the hooks and ask the runtime to quit. Marked
 * positions outlive their command, so a later command can compare against them.
 */
#include "app/automation/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <regex>
#include <stdexcept>

#include "net/BaseNetworkGameCharacter.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/input/PhysicalInput.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiAutomation.h"

namespace gb {

namespace {

using Kind = ScriptCommand::Kind;

// Slack for clock sums of float frame times.
constexpr double kTimeSlack = 1e-6;

// A command that cannot go on; Tick turns it into the script's failure.
struct CommandFailed {
  // The message without file and line; Tick puts those in front, from the command it was running.
  std::string detail;
};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Rounds to whole pixels for messages: (12.6, 40.2) prints as "(13, 40)".
std::string FormatPoint(Vec2 p) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "(%.0f, %.0f)", p.x, p.y);
  return buffer;
}

std::string FormatPoint(Vec3 p) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  return buffer;
}

std::string FormatDistance(double d) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", d);
  return buffer;
}

// The scene object an OBJECT of mark-position stands for, or null.
GameObject* FindSceneObject(const std::string& name) {
  // Names other than kLocalCharacter go to the scene search. The local character is asked for
  // afresh on each call, so a mark-position can wait for it to come into being.
  if (name != ScriptCommand::kLocalCharacter) return GameObject::Find(name);
  BaseNetworkGameCharacter* local = BaseNetworkGameCharacter::Local();
  return local ? local->gameObject() : nullptr;
}

// %g drops trailing zeros, so 3 prints as "3" and 0.5 as "0.5", close to how a script would write
// them.
std::string FormatValue(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
  return buffer;
}

// The widget of type W that a found object stands for: on it, above it, or below it.
template <class W>
W* WidgetNear(GameObject* object) {
  // The search upward comes first, so a label inside a toggle gives that toggle even when another
  // one lies further down.
  if (W* w = object->GetComponentInParent<W>()) return w;
  return object->GetComponentInChildren<W>(false);
}

// Both directions count: a press on a button often hits the label inside it, and a label used as
// the target is often hit through its parent. Siblings are not related, so one lying on top counts
// as a cover.
bool Related(const GameObject* a, const GameObject* b) {
  return a->transform()->IsChildOf(b->transform()) || b->transform()->IsChildOf(a->transform());
}

// Why a press at `at` would not reach `widget`; empty when it would.
std::string Unreachable(GameObject* widget, const std::string& target, Vec2 at) {
  // The two messages tell apart a point where nothing takes the pointer from one where some
  // unrelated object takes it first.
  RaycastResult hit = EventSystem::Current().Raycast(at);
  if (!hit.isValid()) return "widget " + Quoted(target) + " catches no pointer hits at " + FormatPoint(at);
  if (!Related(hit.gameObject.get(), widget)) {
    return "widget " + Quoted(target) + " is covered by " + hit.gameObject->name() + " at " + FormatPoint(at);
  }
  return {};
}

// Looks at this object alone, not below it, and compares the whole string, so "Play" does not
// match "Play again".
bool Shows(const GameObject& object, const std::string& text) {
  for (Text* t : object.GetComponents<Text>()) {
    if (t->isActiveAndEnabled() && t->visibleText() == text) return true;
  }
  return false;
}

// One part of a target path: an object name or a visible text, or "NAME[TEXT]", an object of
// that name with an active object on it or below it showing TEXT.
struct TargetPart {
  std::string nameOrText;
  std::optional<std::string> showing;

  explicit TargetPart(const std::string& part) : nameOrText(part) {
    std::size_t open = part.find('[');
    // A part that starts with a bracket or does not end in one stays literal, so a label reading
    // "[OK]" can still be a target.
    if (open == std::string::npos || open == 0 || part.back() != ']') return;
    nameOrText = part.substr(0, open);
    // For "PlayerRow[Bob]", open is 9 and the size is 14, so the text starts at 10 and is 14 - 9 -
    // 2 = 3 characters long: "Bob".
    showing = part.substr(open + 1, part.size() - open - 2);
  }
};

// Calls `visit` for every active object under `root` (and on it, with `self`), in draw order.
void Walk(Transform* root, bool self, const std::function<void(GameObject&)>& visit) {
  GameObject* o = root->gameObject();
  // An inactive object or one about to be destroyed cuts off its whole subtree, so nothing below
  // it can be found.
  if (!o->activeInHierarchy() || o->destroyPending()) return;
  if (self) visit(*o);
  for (Transform* child : root->children()) Walk(child, true, visit);
}

// The object itself counts as well as what is below it. The walk goes on after a match, but the
// short circuit spares the remaining text comparisons.
bool ShowsBelow(GameObject& object, const std::string& text) {
  bool found = false;
  Walk(object.transform(), true, [&](GameObject& o) { found = found || Shows(o, text); });
  return found;
}

// The object a part stands for under the first of `roots` that has one, the last in draw
// order; by name first, then by visible text. `self`: the roots themselves count.
GameObject* FindPart(const TargetPart& part, const std::vector<Transform*>& roots, bool self) {
  // Roots are tried in order and the first with a match ends the search; within one root the last
  // match wins.
  auto find = [&](const std::function<bool(GameObject&)>& match) -> GameObject* {
    for (Transform* root : roots) {
      GameObject* found = nullptr;
      Walk(root, self, [&](GameObject& o) {
        // Overwritten on purpose without stopping: the walk is in draw order, so what remains at
        // the end is the match drawn last.
        if (match(o)) found = &o;
      });
      if (found) return found;
    }
    return nullptr;
  };
  // A part with a bracketed text has no fallback: when no object has both the name and the text,
  // the result is null.
  if (part.showing)
    return find([&](GameObject& o) { return o.name() == part.nameOrText && ShowsBelow(o, *part.showing); });
  // The name search covers all roots before the text search begins, so a name on a lower canvas
  // beats a matching label on the topmost one.
  if (GameObject* byName = find([&](GameObject& o) { return o.name() == part.nameOrText; })) return byName;
  return find([&](GameObject& o) { return Shows(o, part.nameOrText); });
}

// The widget a target path stands for: the first part on the root canvases (the topmost that
// has one first, as UiAutomation finds widgets), each later one below the one before.
GameObject* FindTarget(const std::vector<std::string>& path) {
  std::vector<Transform*> roots;
  std::vector<Canvas*> canvases = Canvas::RootCanvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) roots.push_back((*it)->transform());
  // The path must have at least one part. Root canvases themselves can match here.
  GameObject* found = FindPart(TargetPart(path[0]), roots, true);
  // The roots no longer count from here on, so "Row > Row" needs two nested objects. The choice
  // made for a part is final: if nothing below it fits the next part, the result is null, without
  // trying another object for the earlier part.
  for (std::size_t i = 1; found && i < path.size(); ++i) found = FindPart(TargetPart(path[i]), {found->transform()}, false);
  return found;
}

// Whether any object of the loaded scenes, shown or not, has that name or that text: a hidden
// widget must at least exist, so a misspelt name cannot pass for a hidden one. Each part of a
// path must exist.
bool Exists(const std::vector<std::string>& path) {
  // Searches the scenes' object lists instead of walking from the canvases, because Walk skips the
  // inactive objects this has to find.
  auto exists = [](const std::string& text) {
    for (Scene* scene : Runtime::Current().scenes().loadedScenes()) {
      for (const auto& object : scene->objects()) {
        if (object->destroyed()) continue;
        if (object->name() == text) return true;
        for (Text* t : object->GetComponents<Text>()) {
          // Either form of the text will do here, whereas Shows compares the visible text alone.
          if (t->text() == text || t->visibleText() == text) return true;
        }
      }
    }
    return false;
  };
  return std::all_of(path.begin(), path.end(), [&](const std::string& text) {
    // Parts are checked one by one, not whether they are nested: "Panel > Title" passes when both
    // exist somewhere.
    TargetPart part(text);
    return exists(part.nameOrText) && (!part.showing || exists(*part.showing));
  });
}

// Visible: found among the active widgets and not fully transparent.
GameObject* FindVisible(const std::vector<std::string>& path) {
  // An active widget whose effective alpha is 0 gives null, so it counts as hidden for
  // expect-visible and expect-hidden.
  GameObject* found = FindTarget(path);
  return found && CanvasGroup::EffectiveAlpha(found) > 0 ? found : nullptr;
}

PhysicalInput& Input() { return PhysicalInput::Current(); }

}  // namespace

ScriptRunner::Loaded ScriptRunner::Load(const std::filesystem::path& path) {
  try {
    // Script errors become a Loaded with a null runner; other exceptions pass through to the
    // caller.
    return {std::make_unique<ScriptRunner>(Script::Load(path)), {}};
  } catch (const ScriptError& e) {
    return {nullptr, e.what()};
  }
}

ScriptRunner::ScriptRunner(Script script) : _script(std::move(script)) {}

// The hooks capture `this`, so they have to go before the runner does. An id of 0 means no hook,
// which is how Finish leaves them, so a finished runner makes no call on the runtime here.
ScriptRunner::~ScriptRunner() {
  if (_runtime && _hook) _runtime->RemoveFrameHook(_hook);
  if (_runtime && _drawHook) _runtime->RemoveFrameHook(_drawHook);
}

void ScriptRunner::Start() {
  // _runtime stays set after Finish, so a runner that has finished cannot be started again either.
  if (_runtime) throw std::logic_error("script " + _script.file() + " is already running");
  _runtime = &Runtime::Current();
  // The devices and the event system hook their own input stages now, not from inside ours.
  PhysicalInput::Current();
  EventSystem::Current();
  _hook = _runtime->AddFrameHook(FrameStage::Input, [this] { Tick(); }, kHookOrder);
  Log::Info("Running script " + _script.file() + " (" + std::to_string(_script.commands().size()) + " commands)");
}

void ScriptRunner::Tick() {
  if (_finished) return;
  const std::vector<ScriptCommand>& commands = _script.commands();
  const ScriptCommand* current = nullptr;
  try {
    // Commands that need no frame of their own run back to back: when an expect-visible holds, the
    // click after it moves the pointer in the same frame.
    while (_next < commands.size()) {
      current = &commands[_next];
      if (!_active) {
        _active = true;
        _prepared = false;
        _actions.clear();
        _actionIndex = 0;
        _widget.Reset();
        // Waits and timeouts count from here, the moment the command starts, not from the start of
        // the script.
        _startTime = _runtime->clock().unscaledTime;
        _startFrame = _runtime->clock().frameCount;
        Log::Info(_script.Where(current->line) + ": " + current->source);
      }
      if (Run(*current) == Progress::NextFrame) return;
      _active = false;
      ++_next;
      // Finish, called by Prepare for quit, has already ended the script; without this test the
      // loop would go on with commands after it.
      if (_finished) return;  // quit
    }
    Finish(0, {});
  } catch (const CommandFailed& failure) {
    Finish(kFailureExitCode, _script.Where(current->line) + ": " + failure.detail);
  } catch (const std::exception& e) {
    // Errors thrown by the engine or the standard library while a command runs fail the script in
    // the same form, with the command's file and line.
    Finish(kFailureExitCode, _script.Where(current->line) + ": " + e.what());
  }
}

ScriptRunner::Progress ScriptRunner::Run(const ScriptCommand& command) {
  if (!_prepared) {
    // Called again in each frame until it returns true. Prepare must therefore queue actions just
    // in the pass that returns true, or a command that waits would run them twice.
    if (!Prepare(command)) return Progress::NextFrame;
    _prepared = true;
  }
  if (_actionIndex < _actions.size()) {
    // This refers into _actions, so an action must not call Queue: growing the vector could move
    // the element while it is running.
    const FrameAction& action = _actions[_actionIndex];
    if (action.ready && !action.ready()) return Progress::NextFrame;
    ++_actionIndex;
    action.run();
    // Returned after the last action too, so Complete looks one frame later, when the input has
    // been handled. A click acts in frames 1 to 3; in frame 4 Complete runs and the next command
    // starts.
    return Progress::NextFrame;
  }
  Complete(command);
  return Progress::Done;
}

double ScriptRunner::Elapsed() const { return _runtime->clock().unscaledTime - _startTime; }

// Returning normally means there is time left, and the caller then has to return false or null so
// that the command is tried again next frame. With 0 seconds the first unsuccessful look already
// fails.
void ScriptRunner::WaitOrFail(const std::string& why, double seconds) const {
  if (Elapsed() + kTimeSlack >= seconds) {
    char waited[32];
    std::snprintf(waited, sizeof waited, " (waited %g s)", seconds);
    throw CommandFailed{why + waited};
  }
}

GameObject* ScriptRunner::Acquire(const ScriptCommand& command, const WidgetOf& widgetOf) {
  std::string why;
  // The target is looked up anew on every try, so a widget that is replaced during the wait is
  // picked up. A found object of the wrong kind also waits, since widgetOf may accept a different
  // one later.
  if (GameObject* found = FindTarget(command.targetPath)) {
    if (GameObject* widget = widgetOf(found, why)) return widget;
  } else {
    why = "no widget is named or shows " + Quoted(command.target);
  }
  WaitOrFail(why, kTargetWaitSeconds);
  return nullptr;
}

bool ScriptRunner::Reachable(const ScriptCommand& command, GameObject* widget, Vec2 at) {
  std::string why = Unreachable(widget, command.target, at);
  if (why.empty()) return true;
  WaitOrFail(why, kTargetWaitSeconds);
  return false;
}

GameObject* ScriptRunner::AcquireReachable(const ScriptCommand& command, const WidgetOf& widgetOf) {
  GameObject* widget = Acquire(command, widgetOf);
  // Checks the centre because that is where the callers go on to press.
  return widget && Reachable(command, widget, UiAutomation::ScreenCenter(widget)) ? widget : nullptr;
}

void ScriptRunner::Queue(std::function<void()> run, std::function<bool()> ready) {
  _actions.push_back({std::move(run), std::move(ready)});
}

// The point is fixed when the click is queued; a widget that moves during these three frames is
// not followed.
void ScriptRunner::QueueClick(Vec2 at) {
  Queue([at] { Input().InjectPointer(at); });
  Queue([] { Input().InjectMouseButton(0, true); });
  Queue([] { Input().InjectMouseButton(0, false); });
}

void ScriptRunner::QueuePressAndMove(Vec2 from, Vec2 to) {
  Queue([from] { Input().InjectPointer(from); });
  Queue([this] {
    Input().InjectMouseButton(0, true);
    // Stamped when the press really happens, not when it is queued, so a hold is timed from the
    // button going down.
    _pressTime = _runtime->clock().unscaledTime;
  });
  for (int i = 1; i <= kDragSteps; ++i) {
    // From x = 100 to 200 the five moves go to 120, 140, 160, 180 and 200. The cast matters:
    // integer division would give 0 for the first four steps.
    Vec2 at = from + (to - from) * (static_cast<float>(i) / kDragSteps);
    Queue([at] { Input().InjectPointer(at); });
  }
}

void ScriptRunner::QueuePointerDrag(Vec2 from, Vec2 to) {
  QueuePressAndMove(from, to);
  Queue([] { Input().InjectMouseButton(0, false); });
}

// True means the condition holds or the actions are queued; commands with nothing to queue go
// straight on to Complete. False means look again next frame, and it is returned after a wait that
// has not run out yet.
bool ScriptRunner::Prepare(const ScriptCommand& command) {
  auto itself = [](GameObject* found, std::string&) { return found; };
  switch (command.kind) {
    case Kind::Wait:
      return Elapsed() + kTimeSlack >= command.seconds;
    case Kind::WaitFrames:
      // Started in frame 10 with 3 frames to wait, this turns true in frame 13; with 0 it is true
      // at once.
      return _runtime->clock().frameCount - _startFrame >= command.frames;
    case Kind::Press:
    case Kind::Release: {
      KeyCode key = command.key;
      bool down = command.kind == Kind::Press;
      // A press leaves the key down for the commands that follow, until a release of the same key.
      Queue([key, down] { Input().InjectKey(key, down); });
      return true;
    }
    case Kind::Tap: {
      KeyCode key = command.key;
      // Down and up take separate frames, so the game sees the key held for one frame.
      Queue([key] { Input().InjectKey(key, true); });
      Queue([key] { Input().InjectKey(key, false); });
      return true;
    }
    case Kind::Click: {
      GameObject* widget = AcquireReachable(command, itself);
      if (!widget) return false;
      QueueClick(UiAutomation::ScreenCenter(widget));
      return true;
    }
    case Kind::Drag: {
      GameObject* widget = AcquireReachable(command, itself);
      if (!widget) return false;
      Vec2 from = UiAutomation::ScreenCenter(widget);
      QueuePointerDrag(from, from + command.delta);
      return true;
    }
    case Kind::Hold: {
      GameObject* widget = AcquireReachable(command, itself);
      if (!widget) return false;
      Vec2 from = UiAutomation::ScreenCenter(widget);
      QueuePressAndMove(from, from + command.delta);
      double seconds = command.seconds;
      // Queued behind the moves, so a hold shorter than they take is still released after the last
      // one. _pressTime is read when the condition is tested, by which time the press has set it.
      Queue([] { Input().InjectMouseButton(0, false); },
            [this, seconds] { return _runtime->clock().unscaledTime - _pressTime + kTimeSlack >= seconds; });
      return true;
    }
    case Kind::SetSlider:
      return PrepareSlider(command);
    case Kind::Toggle: {
      GameObject* widget = AcquireReachable(command, [&](GameObject* found, std::string& why) -> GameObject* {
        if (Toggle* t = WidgetNear<Toggle>(found)) return t->gameObject();
        why = "widget " + Quoted(command.target) + " is not a toggle";
        return nullptr;
      });
      if (!widget) return false;
      _widget.Reset(widget);
      // Read before the click, because Complete needs the old state to tell whether a flip without
      // a given state took place.
      _wasOn = widget->GetComponent<Toggle>()->isOn();
      if (command.state && *command.state == _wasOn) {
        Log::Info(_script.Where(command.line) + ": toggle " + Quoted(command.target) + " is already " +
                  (_wasOn ? "on" : "off"));
        // Nothing is queued, so Complete checks the toggle in this same frame and finds it in the
        // wanted state.
        return true;
      }
      QueueClick(UiAutomation::ScreenCenter(widget));
      return true;
    }
    case Kind::Type: {
      GameObject* widget = AcquireReachable(command, [&](GameObject* found, std::string& why) -> GameObject* {
        if (InputField* f = WidgetNear<InputField>(found)) return f->gameObject();
        why = "widget " + Quoted(command.target) + " is not an input field";
        return nullptr;
      });
      if (!widget) return false;
      _widget.Reset(widget);
      QueueClick(UiAutomation::ScreenCenter(widget));
      // Runs the frame after the button went up, when the click has had its chance to focus the
      // field. Without the focus check the text could go to another field or to none.
      Queue([this, &command] {
        InputField* field = _widget ? _widget->GetComponent<InputField>() : nullptr;
        if (!field || !field->isFocused()) {
          throw CommandFailed{"field " + Quoted(command.target) + " did not take keyboard focus"};
        }
        Input().InjectText(command.text);
      });
      return true;
    }
    case Kind::ExpectText:
    case Kind::ExpectMatch: {
      // Needs an active widget but, unlike expect-visible, does not look at its alpha.
      GameObject* found = FindTarget(command.targetPath);
      if (!found) {
        WaitOrFail("no widget is named or shows " + Quoted(command.target), command.seconds);
        return false;
      }
      std::string actual = UiAutomation::TextOf(found);
      // regex_match has to cover the whole text: the pattern "Score" does not match "Score 10",
      // but "Score .*" does.
      bool holds = command.kind == Kind::ExpectText ? actual == command.text : std::regex_match(actual, command.pattern);
      if (holds) return true;
      const char* wanted = command.kind == Kind::ExpectText ? ": expected " : ": expected a match of ";
      WaitOrFail(std::string(command.kind == Kind::ExpectText ? "expect-text " : "expect-match ") +
                     Quoted(command.target) + wanted + Quoted(command.text) + ", actual " + Quoted(actual),
                 command.seconds);
      return false;
    }
    case Kind::ExpectVisible:
      if (FindVisible(command.targetPath)) return true;
      WaitOrFail("widget " + Quoted(command.target) + " is not visible", command.seconds);
      return false;
    case Kind::ExpectHidden:
      // Tested in each frame of the wait and fails without waiting, so the widget has to exist for
      // as long as the command looks at it.
      if (!Exists(command.targetPath))
        throw CommandFailed{"widget " + Quoted(command.target) + " does not exist, shown or hidden"};
      if (!FindVisible(command.targetPath)) return true;
      WaitOrFail("widget " + Quoted(command.target) + " is still visible", command.seconds);
      return false;
    case Kind::ExpectScene: {
      const std::string& active = _runtime->scenes().activeScene().name();
      if (active == command.text) return true;
      WaitOrFail("the scene is " + Quoted(active) + ", not " + Quoted(command.text), command.seconds);
      return false;
    }
    case Kind::MarkPosition: {
      GameObject* object = FindSceneObject(command.text);
      if (!object) {
        WaitOrFail(command.text == ScriptCommand::kLocalCharacter ? "there is no local character"
                                                                  : "no active object is named " + Quoted(command.text),
                   kTargetWaitSeconds);
        return false;
      }
      Vec3 at = object->transform()->position();
      // Marking the same name again replaces the earlier mark, object and position both.
      _marks[command.text] = Mark{Ref<GameObject>(object), at, command.line};
      Log::Info(_script.Where(command.line) + ": " + command.text + " is at " + FormatPoint(at));
      return true;
    }
    case Kind::ExpectMoved: {
      // at() throws for a name without a mark, which Tick reports as a failure of this line.
      const Mark& mark = _marks.at(command.text);
      std::string marked = " from where line " + std::to_string(mark.line) + " marked it";
      GameObject* object = mark.object.get();
      if (!object) throw CommandFailed{"object " + Quoted(command.text) + " is gone (it was marked on line " +
                                       std::to_string(mark.line) + ")"};
      // The straight line from the mark to where the object is now, not the path travelled:
      // walking 5 units out and back counts as 0.
      float moved = glm::distance(object->transform()->position(), mark.position);
      if (moved >= command.distance) return true;
      WaitOrFail("object " + Quoted(command.text) + " moved " + FormatDistance(moved) + " world units" + marked +
                     ", not the " + FormatValue(static_cast<float>(command.distance)) + " wanted",
                 command.seconds);
      return false;
    }
    case Kind::Screenshot: {
      std::filesystem::path path = command.text;
      std::string where = _script.Where(command.line);
      // The action just sets up a draw hook. Drawing comes later in the same frame, so the result
      // is there when Complete looks in the next one. In a headless run no error is recorded and
      // Complete passes.
      Queue([this, path, where] {
        if (!Renderer::Current()) {
          Log::Info(where + ": screenshot " + path.string() + " skipped: nothing is drawn in a headless run");
          return;
        }
        // Captured once this frame is drawn, before the window shows it.
        _drawHook = _runtime->AddFrameHook(FrameStage::Draw, [this, path] { CaptureScreenshot(path); },
                                           kScreenshotHookOrder);
      });
      return true;
    }
    case Kind::Quit:
      Finish(0, {});
      return true;
  }
  return true;
}

bool ScriptRunner::PrepareSlider(const ScriptCommand& command) {
  // Acquire alone, without the check at the centre: the press may land on the handle instead, so
  // Reachable is called further down once that point is known.
  GameObject* widget = Acquire(command, [&](GameObject* found, std::string& why) -> GameObject* {
    if (Slider* s = WidgetNear<Slider>(found)) return s->gameObject();
    why = "widget " + Quoted(command.target) + " is not a slider";
    return nullptr;
  });
  if (!widget) return false;
  Slider* slider = widget->GetComponent<Slider>();
  // Ordered here because a slider may have its minimum above its maximum.
  float lo = std::min(slider->minValue(), slider->maxValue());
  float hi = std::max(slider->minValue(), slider->maxValue());
  // A value the slider cannot take fails at once, since it is the script's argument that does not
  // fit.
  if (command.value < lo || command.value > hi) {
    throw CommandFailed{"slider " + Quoted(command.target) + " takes values from " + FormatValue(lo) + " to " +
                        FormatValue(hi) + ", not " + FormatValue(command.value)};
  }
  if (slider->wholeNumbers() && command.value != std::round(command.value)) {
    throw CommandFailed{"slider " + Quoted(command.target) + " takes whole numbers, not " + FormatValue(command.value)};
  }

  // The track the value runs along, as the slider reads it.
  RectTransform* track = slider->GetComponent<RectTransform>();
  if (RectTransform* h = slider->handleRect(); h && h->parentRect()) {
    track = h->parentRect();
  } else if (RectTransform* f = slider->fillRect(); f && f->parentRect()) {
    track = f->parentRect();
  }
  if (!track) throw CommandFailed{"slider " + Quoted(command.target) + " has no rectangle to drag along"};
  Slider::Direction direction = slider->direction();
  bool vertical = direction == Slider::Direction::BottomToTop || direction == Slider::Direction::TopToBottom;
  bool reversed = direction == Slider::Direction::RightToLeft || direction == Slider::Direction::TopToBottom;
  int axis = vertical ? 1 : 0;
  // Keeps its sign, so a slider from 10 down to 0 works: for value 8, (8 - 10) / -10 = 0.2 of the
  // way along.
  float range = slider->maxValue() - slider->minValue();
  // A slider whose ends are equal has one position; 0 avoids dividing by zero.
  float n = range == 0 ? 0 : (command.value - slider->minValue()) / range;
  // The rectangle is measured from its left or bottom edge, so a slider running the other way
  // turns 0.2 into 0.8.
  if (reversed) n = 1 - n;
  UiRect r = track->rect();
  Vec2 local = r.center();
  // With a track from -100 to 100 and n = 0.25, this is -100 + 0.25 * 200 = -50. The other axis
  // stays at the centre.
  local[axis] = r.min()[axis] + n * r.size()[axis];
  Vec2 to = Vec2(track->transform()->TransformPoint(Vec3(local, 0)));

  // Grab the handle at its centre (the slider keeps that offset), else press the slider's
  // middle (the value jumps there), then move along the track to the value's place.
  RectTransform* handle = slider->handleRect();
  Vec2 from = handle && handle->gameObject()->activeInHierarchy() ? handle->worldRect().center()
                                                                    : UiAutomation::ScreenCenter(widget);
  if (!Reachable(command, widget, from)) return false;
  // Holds the cross axis at the press point, so the pointer moves straight along the track.
  to[1 - axis] = from[1 - axis];
  // One pixel of the track in value units: a difference below that is the pointer's rounding.
  _sliderSlack = std::abs(range) / std::max(1.0f, track->worldRect().size()[axis]);
  _widget.Reset(widget);
  QueuePointerDrag(from, to);
  return true;
}

void ScriptRunner::Complete(const ScriptCommand& command) {
  switch (command.kind) {
    case Kind::Toggle: {
      // Looked up again through the reference, because the click may have destroyed the toggle in
      // the meantime.
      Toggle* toggle = _widget ? _widget->GetComponent<Toggle>() : nullptr;
      if (!toggle) throw CommandFailed{"toggle " + Quoted(command.target) + " is gone"};
      // Without a state in the script, the wanted one is the opposite of what Prepare saw.
      bool wanted = command.state.value_or(!_wasOn);
      if (toggle->isOn() != wanted) {
        throw CommandFailed{"toggle " + Quoted(command.target) + " stayed " + (toggle->isOn() ? "on" : "off") +
                            " when clicked"};
      }
      break;
    }
    case Kind::SetSlider: {
      Slider* slider = _widget ? _widget->GetComponent<Slider>() : nullptr;
      if (!slider) throw CommandFailed{"slider " + Quoted(command.target) + " is gone"};
      // The drag itself has to bring the value within the slack, so a slider that ignores the
      // mouse fails here. On a whole-number slider from 0 to 10 over 200 pixels the slack is 0.05,
      // so the neighbouring number does not pass.
      if (std::abs(slider->value() - command.value) > _sliderSlack) {
        throw CommandFailed{"slider " + Quoted(command.target) + " reads " + FormatValue(slider->value()) +
                            " after the drag, not " + FormatValue(command.value)};
      }
      // Replaces the pointer's rounding with the exact value, so a later command reads what the
      // script asked for.
      slider->setValue(command.value);
      break;
    }
    case Kind::Screenshot:
      // Set by CaptureScreenshot during the previous frame's drawing.
      if (!_screenshotError.empty()) throw CommandFailed{"screenshot failed: " + _screenshotError};
      break;
    default:
      break;
  }
}

void ScriptRunner::CaptureScreenshot(const std::filesystem::path& path) {
  _runtime->RemoveFrameHook(_drawHook);
  _drawHook = 0;
  _screenshotError.clear();
  Renderer* renderer = Renderer::Current();
  if (!renderer) {
    _screenshotError = "the renderer is gone";
    return;
  }
  // This runs from the draw hook, outside Tick's try block, so an exception is kept as text for
  // Complete to raise as the command's failure.
  try {
    renderer->SaveScreenshot(path);
    Log::Info("Screenshot written to " + path.string());
  } catch (const std::exception& e) {
    _screenshotError = e.what();
  }
}

void ScriptRunner::Finish(int exitCode, std::string error) {
  // Set before the rest, so that Tick returns at once should it be called again.
  _finished = true;
  _exitCode = exitCode;
  _error = std::move(error);
  // An empty error is what marks a pass here; the exit code is just stored for exitCode().
  if (_error.empty()) {
    Log::Info("Script " + _script.file() + " passed");
  } else {
    Log::Error("Script failed: " + _error);
  }
  _runtime->RemoveFrameHook(_hook);
  _hook = 0;
  // A capture may still be pending when the script ends; its hook must not fire afterwards.
  if (_drawHook) {
    _runtime->RemoveFrameHook(_drawHook);
    _drawHook = 0;
  }
  _runtime->Quit();
}

}  // namespace gb
