#pragma once

#include "net/BaseDeathMatchNetworkGameRule.h"

namespace gb {

// Free for all, with a time limit and a kill limit; a kill scores 1 and a suicide nothing.
class DeathMatchNetworkGameRule : public BaseDeathMatchNetworkGameRule {
 public:
  void InitialClientObjects() override;
};

}  // namespace gb
