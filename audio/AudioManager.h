#pragma once

#include <map>
#include <string>
#include <vector>

#include "audio/AudioSetting.h"
#include "platform/engine/Component.h"

namespace gb {

// The runtime's volume channels: master, background music, sound effects, ambient and any
// further channels by id. One live instance is the class-wide Singleton and survives scene
// loads; a later one destroys its own object. A headless instance pauses all audio and
// reports every volume level as 0. The channels are independent: no level is multiplied by
// the master channel's. The channels are registered by id at creation; settings changed or
// added afterwards are not seen.
class AudioManager : public Component {
 public:
  static constexpr const char* kMasterId = "MASTER";
  static constexpr const char* kBgmId = "BGM";
  static constexpr const char* kSfxId = "SFX";
  static constexpr const char* kAmbientId = "AMBIENT";

  static AudioManager* Singleton();

  AudioSetting& masterVolumeSetting() { return _masterVolumeSetting; }
  AudioSetting& bgmVolumeSetting() { return _bgmVolumeSetting; }
  AudioSetting& sfxVolumeSetting() { return _sfxVolumeSetting; }
  AudioSetting& ambientVolumeSetting() { return _ambientVolumeSetting; }
  const std::vector<AudioSetting>& otherVolumeSettings() const { return _otherVolumeSettings; }
  void setOtherVolumeSettings(std::vector<AudioSetting> value) { _otherVolumeSettings = std::move(value); }

  // The channels are registered at creation; the operations below ignore other ids (reads
  // answer false / 0).
  void SetVolumeIsOn(const std::string& id, bool isOn);
  bool GetVolumeIsOn(const std::string& id) const;
  // 0 in a headless instance (no graphics device).
  float GetVolumeLevel(const std::string& id) const;
  void SetVolumeLevelSetting(const std::string& id, float level);
  float GetVolumeLevelSetting(const std::string& id) const;
  bool IsRegistered(const std::string& id) const { return _volumeSettings.count(id) != 0; }

  void Awake() override;

 private:
  const AudioSetting* Find(const std::string& id) const;
  AudioSetting* Find(const std::string& id);

  AudioSetting _masterVolumeSetting{kMasterId};
  AudioSetting _bgmVolumeSetting{kBgmId};
  AudioSetting _sfxVolumeSetting{kSfxId};
  AudioSetting _ambientVolumeSetting{kAmbientId};
  std::vector<AudioSetting> _otherVolumeSettings;
  // Copies of the settings as registered at creation, by id.
  std::map<std::string, AudioSetting> _volumeSettings;
};

}  // namespace gb
