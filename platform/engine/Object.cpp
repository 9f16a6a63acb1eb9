/*
 * Numbers each object from the current runtime, or 0 without one.
 */
#include "platform/engine/Object.h"

#include "platform/engine/Runtime.h"

namespace gb {

Object::Object() {
  Runtime* rt = Runtime::CurrentOrNull();
  _instanceId = rt ? rt->NextInstanceId() : 0;
}

}  // namespace gb
