#pragma once

#include <stdexcept>
#include <string>

namespace gb {

// Raised by the physical input layer when an axis or button name is not defined in its
// input settings.
class InputError : public std::runtime_error {
 public:
  explicit InputError(const std::string& message);
  // "Input Axis <name> is not setup." (or "Input Button ...") for a name with no setting.
  static InputError NotSetUp(const std::string& kind, const std::string& name);
};

}  // namespace gb
