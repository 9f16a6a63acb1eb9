#pragma once

#include <string>

#include "audio/AudioComponentSettingType.h"
#include "platform/engine/Component.h"

namespace gb {

// Base of the components bound to one volume channel of the AudioManager.
class AudioComponent : public Component {
 public:
  AudioComponentSettingType type() const { return _type; }
  void setType(AudioComponentSettingType value) { _type = value; }
  const std::string& otherSettingId() const { return _otherSettingId; }
  void setOtherSettingId(std::string value) { _otherSettingId = std::move(value); }

  // The channel id: the manager's matching setting's id (the standard id while there is no
  // manager), or `otherSettingId` for Other.
  std::string SettingId() const;

 private:
  AudioComponentSettingType _type = AudioComponentSettingType::Master;
  std::string _otherSettingId;
};

}  // namespace gb
