/*
 * Builds the message before the name is moved, as the base class is initialised first.
 */
#include "platform/facilities/ArgumentError.h"

#include <utility>

namespace gb {

ArgumentError::ArgumentError(std::string operation, std::string paramName)
    : FacilityError(operation + ": argument '" + paramName + "' must not be empty"),
      _paramName(std::move(paramName)) {}

}  // namespace gb
