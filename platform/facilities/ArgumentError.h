#pragma once

#include <string>

#include "platform/facilities/FacilityError.h"

namespace gb {

// A required argument was missing or empty. paramName() is the argument's name
// ("plainText", "cipherText", "Key", "IV", ...).
class ArgumentError : public FacilityError {
 public:
  ArgumentError(std::string operation, std::string paramName);

  const std::string& paramName() const { return _paramName; }

 private:
  std::string _paramName;
};

}  // namespace gb
