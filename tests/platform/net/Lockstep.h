#pragma once

#include <functional>

#include "platform/engine/Runtime.h"
#include "realtime/server/ServerCore.h"

namespace gb::test {

// Advances a server and its peers together: each step runs one frame of every peer's runtime
// (peers hold a `rt` pointer), in order, then the server at the shared clock `now`.
template <class Peers>
void StepLockstep(Peers& peers, ServerCore& server, double& now, float frame, int frames) {
  for (int i = 0; i < frames; ++i) {
    for (auto& p : peers) {
      Runtime::Scope s(*p->rt);
      p->rt->Frame(frame);
    }
    server.Update(now);
    now += frame;
  }
}

// Calls `step` until `pred` holds, at most `maxSteps` times; whether it held.
inline bool StepUntilWith(const std::function<void()>& step, const std::function<bool()>& pred, int maxSteps) {
  for (int i = 0; i < maxSteps; ++i) {
    if (pred()) return true;
    step();
  }
  return pred();
}

}  // namespace gb::test
