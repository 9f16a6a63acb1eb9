#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace gb {

class InMemoryTransport;

// The meeting point of in-memory transports: listening transports register a name, others
// connect to it. Bytes move between queues at once; nothing is copied through sockets and
// nothing happens until a side polls. The network must outlive its transports.
class InMemoryNetwork {
 public:
  InMemoryNetwork() = default;
  InMemoryNetwork(const InMemoryNetwork&) = delete;
  InMemoryNetwork& operator=(const InMemoryNetwork&) = delete;

  // Makes transport reachable under address; false when the name is taken.
  bool Listen(const std::string& address, InMemoryTransport* transport);
  void Unlisten(InMemoryTransport* transport);
  InMemoryTransport* Find(const std::string& address) const;

 private:
  std::map<std::string, InMemoryTransport*> listeners_;
};

}  // namespace gb
