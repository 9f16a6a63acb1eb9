#pragma once

#include <stdexcept>

namespace gb {

// Raised by the general facilities when a cipher, digest, decoder or random source fails.
// The message names the operation and what was wrong with its input.
class FacilityError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace gb
