/*
 * Claims the singleton slot on waking and, only if that succeeds, groups the bindings by button
 * name, merging repeated pairs.
 */
#include "input/InputSettingManager.h"

#include "platform/engine/PersistentSingleton.h"

namespace gb {

InputSettingManager* InputSettingManager::Singleton() { return PersistentSingleton<InputSettingManager>::Get(); }

void InputSettingManager::Awake() {
  if (!PersistentSingleton<InputSettingManager>::Claim(this)) return;
  for (const InputSetting& setting : settings) _settings[setting.keyName].insert(setting.keyCode);
}

}  // namespace gb
