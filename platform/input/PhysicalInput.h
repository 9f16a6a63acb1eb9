#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/input/InputAxisSetting.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"

namespace gb {

class Runtime;

// The physical input devices of one runtime: keys and mouse buttons, the pointer, the wheel,
// touches, typed text, the platform tests and the named axes and buttons built on them.
//
// Devices are fed through the injection calls (the windowed program's event loop, tests and
// automation scripts all use them). Injected events are queued and applied together by the
// runtime's input stage at the start of the next frame, so an event injected before frame N's
// input stage is seen during the whole of frame N: a key pressed then reads as held and as
// "went down" during frame N only.
//
// Positions are screen pixels with the origin at the bottom left and y up; a windowed caller
// converts from window coordinates before injecting.
class PhysicalInput {
 public:
  // The current runtime's devices. The first use in a runtime hooks its input stage with
  // kInputDevicesHookOrder, ahead of the game's own input-stage hooks.
  static PhysicalInput& Current();

  PhysicalInput(const PhysicalInput&) = delete;
  PhysicalInput& operator=(const PhysicalInput&) = delete;

  // --- Injection -----------------------------------------------------------------------
  // Key or mouse-button code pressed (down) or released. Pressing a held key changes nothing.
  // Throws std::invalid_argument for KeyCode::None.
  void InjectKey(KeyCode code, bool down);
  // Mouse button 0 (left), 1 (right) or 2 (middle); same as InjectKey(Mouse0 + button).
  // Throws std::invalid_argument for another button number.
  void InjectMouseButton(int button, bool down);
  // Pointer moved to `position`; the frame's pointer delta is the sum of its moves.
  void InjectPointer(Vec2 position);
  // Wheel turned; the frame's scroll delta is the sum of its turns (y: positive away from the user).
  void InjectScroll(Vec2 delta);
  // Touches by finger id. A finger that begins and ends before one input stage reads as Began
  // in that frame and Ended in the next, so the touch is never lost. Moving, ending or
  // canceling a finger that is not on the screen is ignored with a warning.
  void BeginTouch(int fingerId, Vec2 position);
  void MoveTouch(int fingerId, Vec2 position);
  void EndTouch(int fingerId, Vec2 position);
  void CancelTouch(int fingerId);
  // Text typed (UTF-8), read back by inputString() during the next frame.
  void InjectText(std::string_view text);

  // --- Keys and buttons --------------------------------------------------------------------
  bool GetKey(KeyCode code) const;
  bool GetKeyDown(KeyCode code) const;  // went down this frame
  bool GetKeyUp(KeyCode code) const;    // went up this frame
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  // The text typed since the previous frame.
  const std::string& inputString() const { return _inputString; }

  // --- Pointer, wheel, touches -------------------------------------------------------------
  Vec2 mousePosition() const { return _pointer; }
  Vec2 mouseDelta() const { return _pointerDelta; }
  Vec2 mouseScrollDelta() const { return _scroll; }
  int touchCount() const { return static_cast<int>(_touches.size()); }
  // Touches in the order their fingers began. Throws std::out_of_range for a bad index.
  const Touch& GetTouch(int index) const;
  const std::vector<Touch>& touches() const { return _touches; }

  // --- Platform ----------------------------------------------------------------------------
  std::int64_t frameCount() const;
  bool isMobilePlatform() const { return _mobile; }
  void setMobilePlatform(bool value) { _mobile = value; }
  bool isConsolePlatform() const { return _console; }
  void setConsolePlatform(bool value) { _console = value; }

  // --- Named axes and buttons ----------------------------------------------------------------
  // Defaults: "Horizontal" (Left/Right arrows, A/D) and "Vertical" (Down/Up arrows, S/W) with
  // gravity 3, sensitivity 3 and snap; buttons "Fire1" (Space, LeftControl, Mouse0), "Fire2"
  // (LeftAlt, Mouse1), "Fire3" (LeftShift, Mouse2), "Jump" (Space), "Submit" (Return, Space),
  // "Cancel" (Escape); "Mouse X" / "Mouse Y" (pointer delta × 0.1) and "Mouse ScrollWheel"
  // (scroll delta y × 0.1).
  // Smoothed axes move with the frame's unscaled time, so a paused game still reads its keys.
  //
  // Each read throws InputError ("Input Axis Foo is not setup." / "Input Button Foo is not
  // setup.") for a name that has no setting.
  float GetAxis(std::string_view name) const;
  float GetAxisRaw(std::string_view name) const;  // -1, 0 or 1 for key axes
  bool GetButton(std::string_view name) const;      // a key of it is held
  bool GetButtonDown(std::string_view name) const;  // a key of it went down this frame
  bool GetButtonUp(std::string_view name) const;    // a key of it went up this frame
  // Adds a setting, or replaces the one of the same name (its value restarts at 0).
  void DefineAxis(InputAxisSetting setting);

 private:
  struct KeyEvent {
    KeyCode code;
    bool down;
  };
  struct PointerEvent {
    Vec2 position;
  };
  struct ScrollEvent {
    Vec2 delta;
  };
  struct TouchEvent {
    int fingerId;
    TouchPhase phase;  // Began, Moved, Ended or Canceled
    Vec2 position;
  };
  struct TextEvent {
    std::string text;
  };
  using QueuedEvent = std::variant<KeyEvent, PointerEvent, ScrollEvent, TouchEvent, TextEvent>;

  struct KeyState {
    bool held = false;
    std::int64_t downFrame = -1;
    std::int64_t upFrame = -1;
  };
  struct Axis {
    InputAxisSetting setting;
    float value = 0;
    float raw = 0;
  };

  struct Holder;  // the runtime slot
  PhysicalInput();

  // The input stage: applies the queued events and advances the axes.
  void BeginFrame();
  // Applies one touch event; false when it has to wait for the next frame.
  bool ApplyTouch(const TouchEvent& event);
  void UpdateAxis(Axis& axis, float deltaTime);
  const Axis& FindAxis(std::string_view kind, std::string_view name) const;
  const KeyState& Key(KeyCode code) const { return _keys[static_cast<std::size_t>(code)]; }
  bool AnyKey(const Axis& axis, const std::function<bool(KeyCode)>& test) const;

  Runtime* _runtime = nullptr;  // set when the input stage is hooked
  std::vector<QueuedEvent> _queue;
  std::array<KeyState, kKeyCodeCount> _keys{};
  Vec2 _pointer{0, 0};
  bool _pointerKnown = false;  // a position has been reported
  Vec2 _pointerDelta{0, 0};
  Vec2 _scroll{0, 0};
  std::vector<Touch> _touches;
  std::string _inputString;
  bool _mobile = false;
  bool _console = false;
  std::map<std::string, Axis, std::less<>> _axes;
};

}  // namespace gb
