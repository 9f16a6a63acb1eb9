/*
 * Keeps a table of volume channels by id and passes switch and level requests on to the entry
 * found there. Awake fills the table, so lookups miss until it has run. The entries are copies,
 * yet they agree with the originals on switch and level, because both use the same preference
 * keys.
 */
#include "audio/AudioManager.h"

#include "platform/audio/AudioListener.h"
#include "platform/engine/PersistentSingleton.h"
#include "platform/engine/Runtime.h"

namespace gb {

AudioManager* AudioManager::Singleton() { return PersistentSingleton<AudioManager>::Get(); }

void AudioManager::Awake() {
  // A duplicate leaves here with an empty table, before it touches the listener.
  if (!PersistentSingleton<AudioManager>::Claim(this)) return;
  if (Runtime::Current().options().headless) AudioListener::setPause(true);

  _volumeSettings.clear();
  for (const AudioSetting* setting :
       {&_masterVolumeSetting, &_bgmVolumeSetting, &_sfxVolumeSetting, &_ambientVolumeSetting}) {
    _volumeSettings.insert_or_assign(setting->id(), *setting);
  }
  // These go in last and overwrite, so one with the id "SFX" replaces the standard channel in the
  // table.
  for (const AudioSetting& setting : _otherVolumeSettings) _volumeSettings.insert_or_assign(setting.id(), setting);
}

const AudioSetting* AudioManager::Find(const std::string& id) const {
  auto it = _volumeSettings.find(id);
  return it == _volumeSettings.end() ? nullptr : &it->second;
}

AudioSetting* AudioManager::Find(const std::string& id) {
  auto it = _volumeSettings.find(id);
  return it == _volumeSettings.end() ? nullptr : &it->second;
}

void AudioManager::SetVolumeIsOn(const std::string& id, bool isOn) {
  if (AudioSetting* setting = Find(id)) setting->SetIsOn(isOn);
}

bool AudioManager::GetVolumeIsOn(const std::string& id) const {
  const AudioSetting* setting = Find(id);
  return setting && setting->IsOn();
}

float AudioManager::GetVolumeLevel(const std::string& id) const {
  // Silences the effective level alone; GetVolumeLevelSetting still returns the stored value.
  if (Runtime::Current().options().headless) return 0;
  const AudioSetting* setting = Find(id);
  return setting ? setting->Level() : 0.0f;
}

void AudioManager::SetVolumeLevelSetting(const std::string& id, float level) {
  if (AudioSetting* setting = Find(id)) setting->SetLevelSetting(level);
}

float AudioManager::GetVolumeLevelSetting(const std::string& id) const {
  const AudioSetting* setting = Find(id);
  return setting ? setting->LevelSetting() : 0.0f;
}

}  // namespace gb
