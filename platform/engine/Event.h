#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace gb {

// A multicast event: listeners are added, removed by the id AddListener returned, and
// called in the order they were added. Listeners added or removed during Invoke take
// effect from the next Invoke, except that a removed listener is not called any more.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = std::uint64_t;

  ListenerId AddListener(Listener listener) {
    ListenerId id = _nextId++;
    _listeners.push_back({id, std::move(listener)});
    return id;
  }
  void RemoveListener(ListenerId id) {
    auto it = std::find_if(_listeners.begin(), _listeners.end(), [id](const Entry& e) { return e.id == id; });
    if (it != _listeners.end()) _listeners.erase(it);
  }
  void RemoveAllListeners() { _listeners.clear(); }
  std::size_t listenerCount() const { return _listeners.size(); }

  void Invoke(Args... args) const {
    std::vector<Entry> snapshot = _listeners;
    for (const Entry& entry : snapshot) {
      bool stillListening = std::any_of(_listeners.begin(), _listeners.end(),
                                        [&](const Entry& e) { return e.id == entry.id; });
      if (stillListening && entry.fn) entry.fn(args...);
    }
  }

 private:
  struct Entry {
    ListenerId id;
    Listener fn;
  };
  std::vector<Entry> _listeners;
  ListenerId _nextId = 1;
};

}  // namespace gb
