#pragma once

#include <string>

namespace gb {

// One volume channel. Its switch and level live in the preference store under
// KeyVolumeOnPrefix + id (int, 1 on, 0 off; on when missing) and KeyVolumeLevelPrefix + id
// (float, 1 when missing); every write is flushed at once and nothing is cached.
class AudioSetting {
 public:
  static constexpr const char* KeyVolumeOnPrefix = "SETTING_VOLUME_ON_";
  static constexpr const char* KeyVolumeLevelPrefix = "SETTING_VOLUME_LEVEL_";

  AudioSetting() = default;
  explicit AudioSetting(std::string id, float maxVolumeRate = 1) : _id(std::move(id)), _maxVolumeRate(maxVolumeRate) {}

  const std::string& id() const { return _id; }
  void setId(std::string value) { _id = std::move(value); }
  // The volume at full level setting.
  float maxVolumeRate() const { return _maxVolumeRate; }
  void setMaxVolumeRate(float value) { _maxVolumeRate = value; }

  bool IsOn() const;
  void SetIsOn(bool value);
  // The stored level, unclamped.
  float LevelSetting() const;
  void SetLevelSetting(float value);
  // 0 while switched off, else LevelSetting() × maxVolumeRate.
  float Level() const;

 private:
  std::string _id;
  float _maxVolumeRate = 1;
};

}  // namespace gb
