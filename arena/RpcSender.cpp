/*
 * Compares the sender's actor number with that of the current master client and logs a warning on
 * a mismatch. While there is no master client, every call is refused.
 */
#include "arena/RpcSender.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/net/NetworkClient.h"

namespace gb {

bool RpcSender::IsMasterClient(const RpcInfo& info, std::string_view receiver) {
  const Player* master = NetworkClient::Instance().masterClient();
  if (master && master->actorNr == info.sender) return true;
  Log::Warning("[" + std::string(receiver) + "] Dropped " + info.method + " on view " + std::to_string(info.viewId) +
               " from actor " + std::to_string(info.sender) + ": only the master client sends it.");
  return false;
}

}  // namespace gb
