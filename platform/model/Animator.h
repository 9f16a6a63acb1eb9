#pragma once

#include <map>
#include <string>

#include "platform/engine/Component.h"

namespace gb {

// Animation parameters by name (bool, float, int and trigger), set by game code and read by
// the renderer's procedural animation of the object's model.
class Animator : public Component {
 public:
  void SetBool(const std::string& name, bool value) { _bools[name] = value; }
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float value) { _floats[name] = value; }
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int value) { _ints[name] = value; }
  int GetInteger(const std::string& name) const;
  // A trigger stays set until the animation consumes it with ConsumeTrigger or it is reset.
  void SetTrigger(const std::string& name) { _triggers[name] = true; }
  void ResetTrigger(const std::string& name) { _triggers.erase(name); }
  bool ConsumeTrigger(const std::string& name);
  bool HasTrigger(const std::string& name) const { return _triggers.count(name) != 0; }

 private:
  std::map<std::string, bool> _bools;
  std::map<std::string, float> _floats;
  std::map<std::string, int> _ints;
  std::map<std::string, bool> _triggers;
};

}  // namespace gb
