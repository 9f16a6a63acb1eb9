/*
 * Keeps the names under which transports listen, as plain pointers it does not own.
 */
#include "realtime/transport/InMemoryNetwork.h"

namespace gb {

bool InMemoryNetwork::Listen(const std::string& address, InMemoryTransport* transport) {
  // emplace leaves an existing entry alone, so the first transport keeps the name and the second
  // gets false.
  return listeners_.emplace(address, transport).second;
}

void InMemoryNetwork::Unlisten(InMemoryTransport* transport) {
  for (auto it = listeners_.begin(); it != listeners_.end();) {
    if (it->second == transport)
      it = listeners_.erase(it);
    else
      ++it;
  }
}

InMemoryTransport* InMemoryNetwork::Find(const std::string& address) const {
  auto it = listeners_.find(address);
  return it == listeners_.end() ? nullptr : it->second;
}

}  // namespace gb
