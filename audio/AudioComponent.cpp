/*
 * Turns a component's channel type into the id that AudioManager looks channels up by, worked out
 * afresh on each call.
 */
#include "audio/AudioComponent.h"

#include "audio/AudioManager.h"

namespace gb {

std::string AudioComponent::SettingId() const {
  AudioManager* manager = AudioManager::Singleton();
  switch (_type) {
    case AudioComponentSettingType::Master:
      return manager ? manager->masterVolumeSetting().id() : AudioManager::kMasterId;
    case AudioComponentSettingType::Bgm:
      return manager ? manager->bgmVolumeSetting().id() : AudioManager::kBgmId;
    case AudioComponentSettingType::Sfx:
      return manager ? manager->sfxVolumeSetting().id() : AudioManager::kSfxId;
    case AudioComponentSettingType::Ambient:
      return manager ? manager->ambientVolumeSetting().id() : AudioManager::kAmbientId;
    case AudioComponentSettingType::Other:
      break;
  }
  // Reached for Other, and for a value outside the enum, as the switch has no default.
  return _otherSettingId;
}

}  // namespace gb
