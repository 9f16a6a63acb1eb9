#pragma once

#include <stdexcept>
#include <string>

namespace gb {

// A drawing resource could not be created or a picture could not be written; the message
// names what failed.
class RenderError : public std::runtime_error {
 public:
  explicit RenderError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace gb
