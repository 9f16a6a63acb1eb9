#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/engine/Math.h"

namespace gb {

// Named axes and buttons for gameplay and camera code, the same on every kind of device.
//
// Each read picks its mode on the call: simulated when useMobileInputOnNonMobile() is set or
// the platform is a mobile one, physical otherwise. Simulated reads answer from the tables the
// on-screen controls write by name through the setters (which write in either mode). Physical
// reads answer from the runtime's PhysicalInput, with the key bindings of the
// InputSettingManager singleton added to its named buttons; a name the physical settings do
// not define reads as 0 / false (a warning is logged once per name).
//
// All state lives in the current runtime.
class InputManager {
 public:
  InputManager() = delete;

  // A simulated button. Edges are reported one frame late: a press in frame N reads as
  // ButtonDown during frame N+1 only.
  struct SimulateButton {
    std::int32_t lastPressedFrame = -5;
    std::int32_t releasedFrame = -5;
    bool Pressed = false;

    bool ButtonDown() const;
    bool ButtonUp() const;
    // Does nothing while pressed; else marks it pressed in this frame.
    void Press();
    // Marks it released in this frame, pressed or not.
    void Release();
  };

  // A simulated axis value, stored as written.
  struct SimulateAxis {
    float Value = 0;
    void Update(float value) { Value = value; }
  };

  // Smoothed value, or with `raw` the sign of the simulated value (-1, 0, 1) or the physical
  // raw value.
  static float GetAxis(const std::string& name, bool raw);
  static bool GetButton(const std::string& name);
  static bool GetButtonDown(const std::string& name);
  static bool GetButtonUp(const std::string& name);

  static void SetButtonDown(const std::string& name);
  static void SetButtonUp(const std::string& name);
  static void SetAxisPositive(const std::string& name);
  static void SetAxisNegative(const std::string& name);
  static void SetAxisZero(const std::string& name);
  static void SetAxis(const std::string& name, float value);

  // The pointer position in screen pixels (z = 0), in both modes.
  static Vec3 MousePosition();
  // True when a live InputSettingManager singleton binds keys to `keyName`.
  static bool HasInputSetting(const std::string& keyName);

  static bool useMobileInputOnNonMobile();
  static void setUseMobileInputOnNonMobile(bool value);

  // The simulated tables; an entry exists once its name has been written.
  static const std::map<std::string, SimulateButton>& simulateInputs();
  static const std::map<std::string, SimulateAxis>& simulateAxis();

 private:
  struct Statics {
    std::map<std::string, SimulateButton> simulateInputs;
    std::map<std::string, SimulateAxis> simulateAxis;
    bool useMobileInputOnNonMobile = false;
    std::set<std::string> reportedFailures;
  };
  static Statics& State();
  static bool Simulated();
};

}  // namespace gb
