#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/Event.h"

namespace gb {

// Listeners a screen adds to class-wide events, removed together (when the screen is disabled
// or destroyed).
class EventSubscriptions {
 public:
  EventSubscriptions() = default;
  EventSubscriptions(const EventSubscriptions&) = delete;
  EventSubscriptions& operator=(const EventSubscriptions&) = delete;
  ~EventSubscriptions() { Clear(); }

  template <class... Args, class F>
  void Add(Event<Args...>& event, F&& listener) {
    auto id = event.AddListener(std::forward<F>(listener));
    _removers.push_back([&event, id] { event.RemoveListener(id); });
  }
  void Clear() {
    for (auto& remove : _removers) remove();
    _removers.clear();
  }
  bool empty() const { return _removers.empty(); }

 private:
  std::vector<std::function<void()>> _removers;
};

}  // namespace gb
