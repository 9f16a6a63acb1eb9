/*
 * Reads and writes a channel's switch and level straight through PlayerPrefs, so settings with
 * equal ids share them.
 */
#include "audio/AudioSetting.h"

#include "platform/prefs/PlayerPrefs.h"

namespace gb {

bool AudioSetting::IsOn() const { return PlayerPrefs::GetInt(KeyVolumeOnPrefix + _id, 1) != 0; }

void AudioSetting::SetIsOn(bool value) {
  PlayerPrefs::SetInt(KeyVolumeOnPrefix + _id, value ? 1 : 0);
  PlayerPrefs::Save();
}

float AudioSetting::LevelSetting() const { return PlayerPrefs::GetFloat(KeyVolumeLevelPrefix + _id, 1); }

void AudioSetting::SetLevelSetting(float value) {
  PlayerPrefs::SetFloat(KeyVolumeLevelPrefix + _id, value);
  PlayerPrefs::Save();
}

// A stored 0.5 with a rate of 0.8 gives 0.4; switching off leaves the stored level untouched.
float AudioSetting::Level() const { return IsOn() ? LevelSetting() * _maxVolumeRate : 0.0f; }

}  // namespace gb
