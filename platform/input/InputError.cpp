/*
 * Formats the error text from a kind word and a name, both inserted as given.
 */
#include "platform/input/InputError.h"

namespace gb {

InputError::InputError(const std::string& message) : std::runtime_error(message) {}

InputError InputError::NotSetUp(const std::string& kind, const std::string& name) {
  return InputError("Input " + kind + " " + name + " is not setup.");
}

}  // namespace gb
