#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace gb {

// Base of every engine object (game objects and components). Objects are owned by the
// engine through shared pointers; game code holds raw pointers for the moment or Ref<T>
// handles that read empty once the object is destroyed.
class Object : public std::enable_shared_from_this<Object> {
 public:
  Object();
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::uint64_t instanceId() const { return _instanceId; }
  // True once the object is destroyed; its memory may still be held by a Ref in flight.
  bool destroyed() const { return _destroyed; }
  // True from Destroy() until the end of the frame, when the object is destroyed.
  bool destroyPending() const { return _destroyPending; }

 protected:
  friend class Runtime;
  friend class GameObject;
  friend class EngineAccess;
  bool _destroyed = false;
  bool _destroyPending = false;

 private:
  std::uint64_t _instanceId;
};

}  // namespace gb
