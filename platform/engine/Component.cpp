/*
 * Keeps a component's enable and disable callbacks paired and hands its coroutines to the current
 * runtime's scheduler, registered under the component.
 */
#include "platform/engine/Component.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace gb {

Transform* Component::transform() const { return _gameObject ? _gameObject->transform() : nullptr; }

const std::string& Component::name() const {
  static const std::string kEmpty;
  return _gameObject ? _gameObject->name() : kEmpty;
}

void Component::setEnabled(bool value) {
  if (_isTransform || value == _enabled) return;
  _enabled = value;
  // The flag is stored even when no callback can run now; GameObject's activation reads it later
  // and calls OnEnable then.
  if (!_awoken || destroyed() || !_gameObject || !_gameObject->activeInHierarchy()) return;
  if (value && !_enableCalled) {
    // Set before the callback, so an OnEnable that disables its own component gets the matching
    // OnDisable at once.
    _enableCalled = true;
    OnEnable();
  } else if (!value && _enableCalled) {
    _enableCalled = false;
    OnDisable();
  }
}

RoutineId Component::StartCoroutine(Routine routine) {
  if (!_gameObject || !_gameObject->activeInHierarchy() || destroyed()) {
    Log::Error("Coroutine couldn't be started because the game object '" + name() + "' is inactive!");
    return 0;
  }
  return Runtime::Current().routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) { Runtime::Current().routines().Stop(id); }

void Component::StopAllCoroutines() { Runtime::Current().routines().StopAll(this); }

}  // namespace gb
