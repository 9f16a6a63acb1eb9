/*
 * Answers axis and button queries by name, choosing on each call between simulated tables and the
 * physical devices. Setters fill the tables; physical buttons are looked up first among the extra
 * key bindings and then by name. The tables, the mode flag and the record of logged failures share
 * one Statics slot in the current runtime.
 */
#include "input/InputManager.h"

#include <exception>

#include "input/InputSettingManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/input/PhysicalInput.h"

namespace gb {
namespace {

std::int32_t CurrentFrame() { return static_cast<std::int32_t>(Time::frameCount()); }

enum class ButtonQuery { Held, Down, Up };

bool KeyMatches(const PhysicalInput& input, KeyCode code, ButtonQuery query) {
  switch (query) {
    case ButtonQuery::Held: return input.GetKey(code);
    case ButtonQuery::Down: return input.GetKeyDown(code);
    case ButtonQuery::Up: return input.GetKeyUp(code);
  }
  // Reached only if `query` holds a value outside the enum.
  return false;
}

bool NamedButton(const PhysicalInput& input, const std::string& name, ButtonQuery query) {
  switch (query) {
    case ButtonQuery::Held: return input.GetButton(name);
    case ButtonQuery::Down: return input.GetButtonDown(name);
    case ButtonQuery::Up: return input.GetButtonUp(name);
  }
  return false;
}

}  // namespace

// --- Simulated values --------------------------------------------------------------------

bool InputManager::SimulateButton::ButtonDown() const { return lastPressedFrame == CurrentFrame() - 1; }
// Equality with the previous frame makes the edge expire by itself, with nothing to clear. A
// release in frame 10 reads true in frame 11 and false in frames 10 and 12. The initial -5 matches
// no frame counted from 0 upwards.
bool InputManager::SimulateButton::ButtonUp() const { return releasedFrame == CurrentFrame() - 1; }

void InputManager::SimulateButton::Press() {
  // A repeated press must not renew lastPressedFrame, or ButtonDown would report a second edge for
  // one long press.
  if (Pressed) return;
  Pressed = true;
  lastPressedFrame = CurrentFrame();
}

// The held state ends at once, while the edge shows a frame later. A press and release both made
// in frame 10 leave ButtonDown and ButtonUp true together in frame 11, with Pressed already false.
void InputManager::SimulateButton::Release() {
  Pressed = false;
  releasedFrame = CurrentFrame();
}

InputManager::Statics& InputManager::State() { return Runtime::Current().Slot<Statics>(); }

bool InputManager::Simulated() {
  return State().useMobileInputOnNonMobile || PhysicalInput::Current().isMobilePlatform();
}

bool InputManager::useMobileInputOnNonMobile() { return State().useMobileInputOnNonMobile; }
void InputManager::setUseMobileInputOnNonMobile(bool value) { State().useMobileInputOnNonMobile = value; }

const std::map<std::string, InputManager::SimulateButton>& InputManager::simulateInputs() {
  return State().simulateInputs;
}
const std::map<std::string, InputManager::SimulateAxis>& InputManager::simulateAxis() {
  return State().simulateAxis;
}

// --- Reads -------------------------------------------------------------------------------

namespace {

// Physical lookups of names the settings lack fail; the failure is logged once per message.
template <class T, class F>
T Guarded(std::set<std::string>& reported, T fallback, F&& lookup) {
  try {
    return lookup();
  } catch (const std::exception& e) {
    // The set is keyed by message text, and insert reports true only for a new entry, so a lookup
    // that fails every frame does not flood the log.
    if (reported.insert(e.what()).second) Log::Warning(std::string("[InputManager] ") + e.what());
    return fallback;
  }
}

}  // namespace

float InputManager::GetAxis(const std::string& name, bool raw) {
  Statics& state = State();
  if (Simulated()) {
    // Uses find, not operator[], so that reading a name that was not written adds no entry to the
    // table.
    auto it = state.simulateAxis.find(name);
    if (it == state.simulateAxis.end()) return 0;
    float value = it->second.Value;
    if (!raw) return value;
    // Raw drops the magnitude: 0.2 becomes 1 and -0.2 becomes -1.
    return value > 0 ? 1.0f : value < 0 ? -1.0f : 0.0f;
  }
  const PhysicalInput& input = PhysicalInput::Current();
  return Guarded(state.reportedFailures, 0.0f,
                 [&] { return raw ? input.GetAxisRaw(name) : input.GetAxis(name); });
}

namespace {

// One matching bound key is enough; if none matches, the named button decides, so bindings add to
// it and do not replace it. Each key is tested by itself: with two keys bound, releasing one
// reports Up even while the other is held.
bool PhysicalButton(std::set<std::string>& reported, const std::string& name, ButtonQuery query) {
  const PhysicalInput& input = PhysicalInput::Current();
  if (InputManager::HasInputSetting(name)) {
    // HasInputSetting has just confirmed both a live manager and an entry for this name, so the
    // pointer is not null and `at` does not throw. Keep this loop behind that check.
    for (KeyCode code : InputSettingManager::Singleton()->Settings().at(name)) {
      if (KeyMatches(input, code, query)) return true;
    }
  }
  return Guarded(reported, false, [&] { return NamedButton(input, name, query); });
}

}  // namespace

bool InputManager::GetButton(const std::string& name) {
  Statics& state = State();
  if (Simulated()) {
    auto it = state.simulateInputs.find(name);
    return it != state.simulateInputs.end() && it->second.Pressed;
  }
  return PhysicalButton(state.reportedFailures, name, ButtonQuery::Held);
}

bool InputManager::GetButtonDown(const std::string& name) {
  Statics& state = State();
  if (Simulated()) {
    auto it = state.simulateInputs.find(name);
    return it != state.simulateInputs.end() && it->second.ButtonDown();
  }
  return PhysicalButton(state.reportedFailures, name, ButtonQuery::Down);
}

bool InputManager::GetButtonUp(const std::string& name) {
  Statics& state = State();
  if (Simulated()) {
    auto it = state.simulateInputs.find(name);
    return it != state.simulateInputs.end() && it->second.ButtonUp();
  }
  return PhysicalButton(state.reportedFailures, name, ButtonQuery::Up);
}

// --- Setters -----------------------------------------------------------------------------

void InputManager::SetButtonDown(const std::string& name) { State().simulateInputs[name].Press(); }
// operator[] creates a missing entry, so releasing a name that was not pressed before still
// records a release, and ButtonUp reports it in the next frame.
void InputManager::SetButtonUp(const std::string& name) { State().simulateInputs[name].Release(); }
void InputManager::SetAxisPositive(const std::string& name) { SetAxis(name, 1.0f); }
void InputManager::SetAxisNegative(const std::string& name) { SetAxis(name, -1.0f); }
void InputManager::SetAxisZero(const std::string& name) { SetAxis(name, 0.0f); }
// The value is not clamped, so a read without `raw` can return more than 1 or less than -1.
void InputManager::SetAxis(const std::string& name, float value) { State().simulateAxis[name].Update(value); }

// --- Pointer and bindings ----------------------------------------------------------------

Vec3 InputManager::MousePosition() {
  Vec2 p = PhysicalInput::Current().mousePosition();
  return Vec3{p.x, p.y, 0};
}

bool InputManager::HasInputSetting(const std::string& keyName) {
  InputSettingManager* manager = InputSettingManager::Singleton();
  return manager && manager->Settings().count(keyName) != 0;
}

}  // namespace gb
