#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Event.h"

namespace gb {

// An alternative to showing an ad of a placement: when drawn (by weight among the actions of
// that placement), `action` is raised with the placement instead of showing the ad.
struct ShowAdOverrideAction {
  std::string placement;
  std::int32_t weight = 0;
  Event<const std::string&> action;
};

}  // namespace gb
