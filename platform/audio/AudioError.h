#pragma once

#include <stdexcept>
#include <string>

namespace gb {

// A sound file that cannot be read or written; the message names the file and the fault.
class AudioError : public std::runtime_error {
 public:
  explicit AudioError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace gb
