#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/input/KeyCode.h"

namespace gb {

// One extra binding of a button name to a physical key. Several entries may share a name.
struct InputSetting {
  std::string keyName;
  KeyCode keyCode = KeyCode::None;
};

// Holds the extra key bindings that InputManager adds to the physical named buttons. One live
// instance per runtime: the first one becomes the Singleton and survives scene loads; a later
// one destroys its own object when it wakes.
class InputSettingManager : public Component {
 public:
  // The live instance, or null.
  static InputSettingManager* Singleton();

  // Bindings, set before the component wakes.
  std::vector<InputSetting> settings;

  // Key codes by button name, built from `settings` when the component wakes.
  const std::map<std::string, std::set<KeyCode>>& Settings() const { return _settings; }

  void Awake() override;

 private:
  std::map<std::string, std::set<KeyCode>> _settings;
};

}  // namespace gb
