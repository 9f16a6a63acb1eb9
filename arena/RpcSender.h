#pragma once

#include <string_view>

#include "platform/net/NetworkView.h"

namespace gb {

// Checks of who sent a received RPC, for the entities whose state only the master client
// decides. A refused call is logged with the receiver, the method, the view and the sender.
class RpcSender {
 public:
  // The call came from the current master client.
  static bool IsMasterClient(const RpcInfo& info, std::string_view receiver);
};

}  // namespace gb
