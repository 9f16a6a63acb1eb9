#pragma once

#include "net/BaseDeathMatchNetworkGameRule.h"

namespace gb {

// Free for all, with a time limit and a kill limit.
class DeathMatchNetworkGameRule : public BaseDeathMatchNetworkGameRule {};

}  // namespace gb
