/*
 * Turns injected device events into per-frame input state. The inject calls only append to _queue;
 * once per frame BeginFrame resets the per-frame values, drains the queue in order and then
 * advances the named axes from the resulting keys, pointer delta and scroll. Touch events that
 * cannot be shown in this frame go back into the queue for the next one. Several reads compare
 * stored frame numbers with the runtime's clock, so they need _runtime, which Current sets before
 * it returns the object.
 */
#include "platform/input/PhysicalInput.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/input/InputError.h"

namespace gb {

struct PhysicalInput::Holder {
  Holder() {}  // not an aggregate, so the private constructor is reached from here
  PhysicalInput input;
};

namespace {

constexpr float kPointerSensitivity = 0.1f;

InputAxisSetting KeyAxis(std::string name, std::vector<KeyCode> positive, std::vector<KeyCode> negative) {
  InputAxisSetting s;
  s.name = std::move(name);
  s.positiveKeys = std::move(positive);
  s.negativeKeys = std::move(negative);
  s.gravity = 3;
  s.sensitivity = 3;
  s.snap = true;
  return s;
}

// Keeps the default gravity and sensitivity of 1000, so the value reaches 1 or 0 within one frame
// at ordinary frame times: at 0.016 s a step is 16, far more than the 1 needed.
InputAxisSetting Button(std::string name, std::vector<KeyCode> keys) {
  InputAxisSetting s;
  s.name = std::move(name);
  s.positiveKeys = std::move(keys);
  return s;
}

InputAxisSetting MotionAxis(std::string name, InputAxisSetting::Source source) {
  InputAxisSetting s;
  s.name = std::move(name);
  s.source = source;
  s.sensitivity = kPointerSensitivity;
  return s;
}

float MoveTowards(float current, float target, float maxStep) {
  if (std::abs(target - current) <= maxStep) return target;
  return current + (target > current ? maxStep : -maxStep);
}

std::string FingerText(int fingerId) { return "Touch " + std::to_string(fingerId); }

}  // namespace

PhysicalInput& PhysicalInput::Current() {
  Runtime& runtime = Runtime::Current();
  PhysicalInput& input = runtime.Slot<Holder>().input;
  // A null _runtime marks a fresh object, so the hook is added once per runtime. The lambda keeps
  // a reference to the slot's object, which must therefore stay at its address as long as the hook
  // can run.
  if (!input._runtime) {
    input._runtime = &runtime;
    runtime.AddFrameHook(FrameStage::Input, [&input] { input.BeginFrame(); }, kInputDevicesHookOrder);
  }
  return input;
}

PhysicalInput::PhysicalInput() {
  using K = KeyCode;
  using Source = InputAxisSetting::Source;
  for (InputAxisSetting& s : std::vector<InputAxisSetting>{
           KeyAxis("Horizontal", {K::RightArrow, K::D}, {K::LeftArrow, K::A}),
           KeyAxis("Vertical", {K::UpArrow, K::W}, {K::DownArrow, K::S}),
           Button("Fire1", {K::Space, K::LeftControl, K::Mouse0}),
           Button("Fire2", {K::LeftAlt, K::Mouse1}),
           Button("Fire3", {K::LeftShift, K::Mouse2}),
           Button("Jump", {K::Space}),
           Button("Submit", {K::Return, K::Space}),
           Button("Cancel", {K::Escape}),
           MotionAxis("Mouse X", Source::PointerX),
           MotionAxis("Mouse Y", Source::PointerY),
           MotionAxis("Mouse ScrollWheel", Source::ScrollWheel),
       }) {
    DefineAxis(std::move(s));
  }
}

// --- Injection ---------------------------------------------------------------------------

void PhysicalInput::InjectKey(KeyCode code, bool down) {
  int index = static_cast<int>(code);
  // The range test catches codes cast from arbitrary ints: BeginFrame indexes _keys with the code
  // and does not check it again.
  if (code == KeyCode::None || index < 0 || index >= kKeyCodeCount) {
    throw std::invalid_argument("Cannot inject key code " + std::to_string(index) + ": it is not a key.");
  }
  _queue.emplace_back(KeyEvent{code, down});
}

void PhysicalInput::InjectMouseButton(int button, bool down) {
  if (button < 0 || button > 2) {
    throw std::invalid_argument("Mouse button " + std::to_string(button) +
                                " does not exist; buttons are 0 (left), 1 (right) and 2 (middle).");
  }
  InjectKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button), down);
}

void PhysicalInput::InjectPointer(Vec2 position) { _queue.emplace_back(PointerEvent{position}); }
void PhysicalInput::InjectScroll(Vec2 delta) { _queue.emplace_back(ScrollEvent{delta}); }
void PhysicalInput::BeginTouch(int fingerId, Vec2 position) {
  _queue.emplace_back(TouchEvent{fingerId, TouchPhase::Began, position});
}
void PhysicalInput::MoveTouch(int fingerId, Vec2 position) {
  _queue.emplace_back(TouchEvent{fingerId, TouchPhase::Moved, position});
}
void PhysicalInput::EndTouch(int fingerId, Vec2 position) {
  _queue.emplace_back(TouchEvent{fingerId, TouchPhase::Ended, position});
}
void PhysicalInput::CancelTouch(int fingerId) {
  // The position is not used: ApplyTouch leaves a canceled finger where it last was.
  _queue.emplace_back(TouchEvent{fingerId, TouchPhase::Canceled, Vec2{0, 0}});
}
void PhysicalInput::InjectText(std::string_view text) { _queue.emplace_back(TextEvent{std::string(text)}); }

// --- The input stage ---------------------------------------------------------------------

void PhysicalInput::BeginFrame() {
  const std::int64_t frame = frameCount();

  // Last frame's touches: ended fingers leave, the others stand still until an event moves them.
  std::erase_if(_touches, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : _touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2{0, 0};
  }
  _scroll = Vec2{0, 0};
  _inputString.clear();
  // Taken before the events are applied, so the delta spans the whole batch: from (10, 0), moves
  // to (15, 0) and then (12, 0) give a delta of (2, 0).
  Vec2 pointerBefore = _pointer;

  std::vector<QueuedEvent> events;
  // The swap empties _queue before processing, so touch events put back below wait for the next
  // frame instead of being met again in this loop.
  events.swap(_queue);
  std::vector<int> waitingFingers;  // fingers whose remaining events wait for the next frame
  for (QueuedEvent& queued : events) {
    if (auto* key = std::get_if<KeyEvent>(&queued)) {
      KeyState& state = _keys[static_cast<std::size_t>(key->code)];
      // Only a change of state is stamped, so repeated down events do not count as new presses. A
      // press and release in the same batch leave held false but stamp both frames, so GetKeyDown
      // and GetKeyUp are both true in this frame.
      if (key->down && !state.held) {
        state.held = true;
        state.downFrame = frame;
      } else if (!key->down && state.held) {
        state.held = false;
        state.upFrame = frame;
      }
    } else if (auto* pointer = std::get_if<PointerEvent>(&queued)) {
      // The first position only tells where the pointer is; it is no motion.
      if (!_pointerKnown) pointerBefore = pointer->position;
      _pointerKnown = true;
      _pointer = pointer->position;
    } else if (auto* scroll = std::get_if<ScrollEvent>(&queued)) {
      _scroll += scroll->delta;
    } else if (auto* text = std::get_if<TextEvent>(&queued)) {
      _inputString += text->text;
    } else if (auto* touch = std::get_if<TouchEvent>(&queued)) {
      // Once one event of a finger waits, its later ones must wait too, or they would overtake it.
      // Begin, end and begin of finger 1 in one batch read as Began now, Ended in the next frame
      // and Began again in the one after.
      bool waiting = std::find(waitingFingers.begin(), waitingFingers.end(), touch->fingerId) != waitingFingers.end();
      if (waiting || !ApplyTouch(*touch)) {
        if (!waiting) waitingFingers.push_back(touch->fingerId);
        _queue.push_back(std::move(queued));
      }
    }
  }
  _pointerDelta = _pointer - pointerBefore;

  // The axes come last because they are computed from the key states, pointer delta and scroll
  // that this frame's events have just settled.
  const float deltaTime = _runtime->clock().unscaledDeltaTime;
  for (auto& [name, axis] : _axes) UpdateAxis(axis, deltaTime);
}

// True means the event is finished with, which includes events dropped with a warning; only false
// puts it back in the queue.
bool PhysicalInput::ApplyTouch(const TouchEvent& event) {
  auto it = std::find_if(_touches.begin(), _touches.end(),
                         [&](const Touch& t) { return t.fingerId == event.fingerId; });
  if (event.phase == TouchPhase::Began) {
    if (it == _touches.end()) {
      _touches.push_back(Touch{event.fingerId, TouchPhase::Began, event.position, Vec2{0, 0}});
      return true;
    }
    // The same finger already ended this frame: it touches again in the next one.
    if (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) return false;
    // A finger that is down already: a repeated begin is a move.
  }
  if (it == _touches.end()) {
    Log::Warning(FingerText(event.fingerId) + (event.phase == TouchPhase::Moved ? " moved" : " ended") +
                 " but is not on the screen; the event is ignored.");
    return true;
  }
  if (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) {
    Log::Warning(FingerText(event.fingerId) + " already left the screen this frame; the event is ignored.");
    return true;
  }
  switch (event.phase) {
    case TouchPhase::Began:
    case TouchPhase::Moved:
      // A finger that began in this frame only has its position updated: it keeps Began and a zero
      // delta, as there is no earlier frame to measure from. Otherwise moves add up: from x 10 to
      // 14 and then to 11 gives a delta of 1.
      if (it->phase != TouchPhase::Began) {
        it->deltaPosition += event.position - it->position;
        it->phase = TouchPhase::Moved;
      }
      it->position = event.position;
      return true;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      // A finger that began this frame keeps its Began phase; it ends in the next frame.
      if (it->phase == TouchPhase::Began) return false;
      if (event.phase == TouchPhase::Ended) {
        it->deltaPosition += event.position - it->position;
        it->position = event.position;
      }
      it->phase = event.phase;
      return true;
    case TouchPhase::Stationary:
      break;
  }
  return true;
}

void PhysicalInput::UpdateAxis(Axis& axis, float deltaTime) {
  const InputAxisSetting& s = axis.setting;
  switch (s.source) {
    case InputAxisSetting::Source::PointerX:
      // Motion axes are not smoothed: value and raw are equal and return to 0 in a frame without
      // motion.
      axis.value = axis.raw = _pointerDelta.x * s.sensitivity;
      return;
    case InputAxisSetting::Source::PointerY:
      axis.value = axis.raw = _pointerDelta.y * s.sensitivity;
      return;
    case InputAxisSetting::Source::ScrollWheel:
      axis.value = axis.raw = _scroll.y * s.sensitivity;
      return;
    case InputAxisSetting::Source::Keys:
      break;
  }
  auto held = [this](const std::vector<KeyCode>& keys) {
    return std::any_of(keys.begin(), keys.end(), [this](KeyCode k) { return Key(k).held; });
  };
  // Both directions held cancel out: 1 - 1 = 0, and the value then falls back by gravity, not
  // sensitivity.
  const float target = (held(s.positiveKeys) ? 1.0f : 0.0f) - (held(s.negativeKeys) ? 1.0f : 0.0f);
  axis.raw = target;
  if (target != 0) {
    // The product is negative only when value and target have opposite signs. With snap, a value
    // of 0.6 and a target of -1 restarts at 0; with sensitivity 3 and a 0.1 s frame it then reads
    // -0.3 in that same frame.
    if (s.snap && axis.value * target < 0) axis.value = 0;
    axis.value = MoveTowards(axis.value, target, s.sensitivity * deltaTime);
  } else {
    axis.value = MoveTowards(axis.value, 0, s.gravity * deltaTime);
  }
}

// --- Reading -----------------------------------------------------------------------------

std::int64_t PhysicalInput::frameCount() const { return _runtime->clock().frameCount; }

bool PhysicalInput::GetKey(KeyCode code) const {
  int index = static_cast<int>(code);
  return index > 0 && index < kKeyCodeCount && Key(code).held;
}
bool PhysicalInput::GetKeyDown(KeyCode code) const {
  int index = static_cast<int>(code);
  // The stamp is a frame number, so the answer lapses by itself when the frame count moves on; no
  // reset is needed.
  return index > 0 && index < kKeyCodeCount && Key(code).downFrame == frameCount();
}
bool PhysicalInput::GetKeyUp(KeyCode code) const {
  int index = static_cast<int>(code);
  return index > 0 && index < kKeyCodeCount && Key(code).upFrame == frameCount();
}

namespace {
// Other button numbers map to None, which GetKey, GetKeyDown and GetKeyUp answer with false, so
// reading a button that does not exist does not throw as injecting one does.
KeyCode MouseKey(int button) {
  return button >= 0 && button <= 2 ? static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button)
                                    : KeyCode::None;
}
}  // namespace

bool PhysicalInput::GetMouseButton(int button) const { return GetKey(MouseKey(button)); }
bool PhysicalInput::GetMouseButtonDown(int button) const { return GetKeyDown(MouseKey(button)); }
bool PhysicalInput::GetMouseButtonUp(int button) const { return GetKeyUp(MouseKey(button)); }

const Touch& PhysicalInput::GetTouch(int index) const {
  if (index < 0 || index >= touchCount()) {
    throw std::out_of_range("Touch index " + std::to_string(index) + " is out of range; " +
                            std::to_string(touchCount()) + " touches are on the screen.");
  }
  return _touches[static_cast<std::size_t>(index)];
}

const PhysicalInput::Axis& PhysicalInput::FindAxis(std::string_view kind, std::string_view name) const {
  auto it = _axes.find(name);
  if (it == _axes.end()) throw InputError::NotSetUp(std::string(kind), std::string(name));
  return it->second;
}

float PhysicalInput::GetAxis(std::string_view name) const { return FindAxis("Axis", name).value; }
float PhysicalInput::GetAxisRaw(std::string_view name) const { return FindAxis("Axis", name).raw; }

bool PhysicalInput::AnyKey(const Axis& axis, const std::function<bool(KeyCode)>& test) const {
  const InputAxisSetting& s = axis.setting;
  return std::any_of(s.positiveKeys.begin(), s.positiveKeys.end(), test) ||
         std::any_of(s.negativeKeys.begin(), s.negativeKeys.end(), test);
}

bool PhysicalInput::GetButton(std::string_view name) const {
  return AnyKey(FindAxis("Button", name), [this](KeyCode k) { return GetKey(k); });
}
bool PhysicalInput::GetButtonDown(std::string_view name) const {
  return AnyKey(FindAxis("Button", name), [this](KeyCode k) { return GetKeyDown(k); });
}
bool PhysicalInput::GetButtonUp(std::string_view name) const {
  return AnyKey(FindAxis("Button", name), [this](KeyCode k) { return GetKeyUp(k); });
}

void PhysicalInput::DefineAxis(InputAxisSetting setting) {
  // The name is copied first because the setting that owns it is moved into the map's value.
  std::string name = setting.name;
  _axes.insert_or_assign(std::move(name), Axis{std::move(setting)});
}

}  // namespace gb
