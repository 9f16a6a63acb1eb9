#include "input/InputSettingManager.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace gb {

InputSettingManager* InputSettingManager::Singleton() {
  return Runtime::Current().Slot<Statics>().singleton.get();
}

void InputSettingManager::Awake() {
  Ref<InputSettingManager>& singleton = Runtime::Current().Slot<Statics>().singleton;
  if (singleton && singleton.get() != this) {
    Destroy(gameObject());
    return;
  }
  singleton.Reset(this);
  DontDestroyOnLoad(gameObject());
  for (const InputSetting& setting : settings) _settings[setting.keyName].insert(setting.keyCode);
}

}  // namespace gb
