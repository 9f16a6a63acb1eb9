#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Runtime.h"

namespace gb {

// The class-wide "first instance wins and survives scene loads" slot of a component type,
// kept in the current runtime. A derived class that is a singleton of its own over its base's
// claims a PersistentSingleton of each type, the base's first.
template <class T>
class PersistentSingleton {
 public:
  // The live instance, or null.
  static T* Get() { return Slot().instance.get(); }

  // Called from `self`'s Awake. When another live instance holds the slot, destroys `self`'s
  // object and answers false. Otherwise `self` holds the slot, its object (with its root, when
  // it has parents) survives scene loads, and the answer is true.
  static bool Claim(T* self) {
    Ref<T>& instance = Slot().instance;
    if (instance && instance.get() != self) {
      Destroy(self->gameObject());
      return false;
    }
    instance.Reset(self);
    DontDestroyOnLoad(self->gameObject());
    return true;
  }

 private:
  struct Holder {
    Ref<T> instance;
  };
  static Holder& Slot() { return Runtime::Current().Slot<Holder>(); }
};

}  // namespace gb
