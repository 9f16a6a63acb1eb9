#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/engine/Object.h"

namespace gb {

// A weak handle to an engine object: reads as empty once the object is destroyed. Dereferencing
// an empty handle is a programming error (asserted in debug builds); `->` and get() give null.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) { Reset(object); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Reset(other.get());
  }

  T* get() const {
    if (!_raw || _owner.expired() || static_cast<const Object*>(_raw)->destroyed()) return nullptr;
    return _raw;
  }
  T* operator->() const { return get(); }
  T& operator*() const {
    T* object = get();
    assert(object && "dereferenced an empty Ref");
    return *object;
  }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

  void Reset(T* object = nullptr) {
    _raw = object;
    if (object) {
      _owner = static_cast<Object*>(object)->weak_from_this();
    } else {
      _owner.reset();
    }
  }

 private:
  T* _raw = nullptr;
  std::weak_ptr<const Object> _owner;
};

}  // namespace gb
