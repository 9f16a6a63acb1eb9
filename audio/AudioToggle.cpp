/*
 * Links a toggle and a channel's stored switch both ways: Awake subscribes, OnEnable shows the
 * stored state, and flips go out through AudioManager until OnDestroy unsubscribes.
 */
#include "audio/AudioToggle.h"

#include "audio/AudioManager.h"
#include "platform/engine/GameObject.h"

namespace gb {

void AudioToggle::Unlisten() {
  if (Toggle* toggle = _toggle.get(); toggle && _listener != 0) toggle->onValueChanged.RemoveListener(_listener);
  _listener = 0;
}

void AudioToggle::Awake() {
  // Drops an earlier subscription first, so running Awake again does not leave two listeners.
  Unlisten();
  _toggle.Reset(GetComponent<Toggle>());
  Toggle* toggle = _toggle.get();
  if (!toggle) return;
  _listener = toggle->onValueChanged.AddListener([this](bool isOn) { OnValueChanged(isOn); });
}

void AudioToggle::OnEnable() {
  Toggle* toggle = _toggle.get();
  AudioManager* manager = AudioManager::Singleton();
  // Shown without notifying, so showing the stored switch does not write it back.
  if (toggle && manager) toggle->SetIsOnWithoutNotify(manager->GetVolumeIsOn(SettingId()));
}

void AudioToggle::OnValueChanged(bool isOn) {
  // Without a manager the flip is not stored.
  if (AudioManager* manager = AudioManager::Singleton()) manager->SetVolumeIsOn(SettingId(), isOn);
}

void AudioToggle::OnDestroy() { Unlisten(); }

}  // namespace gb
