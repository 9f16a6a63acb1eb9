/*
 * Reads animation parameters by name: an unset one gives false, 0 or 0.0f without being added to
 * its map, and consuming a trigger tests and clears it in one erase.
 */
#include "platform/model/Animator.h"

namespace gb {

bool Animator::GetBool(const std::string& name) const {
  auto it = _bools.find(name);
  return it != _bools.end() && it->second;
}

float Animator::GetFloat(const std::string& name) const {
  auto it = _floats.find(name);
  return it == _floats.end() ? 0.0f : it->second;
}

int Animator::GetInteger(const std::string& name) const {
  auto it = _ints.find(name);
  return it == _ints.end() ? 0 : it->second;
}

bool Animator::ConsumeTrigger(const std::string& name) {
  return _triggers.erase(name) != 0;
}

}  // namespace gb
