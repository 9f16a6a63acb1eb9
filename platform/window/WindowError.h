#pragma once

#include <stdexcept>
#include <string>

namespace gb {

// The window or its OpenGL context could not be opened (no display, no OpenGL 3.3); the
// message names what failed, so the program can say so and run headless instead.
class WindowError : public std::runtime_error {
 public:
  explicit WindowError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace gb
