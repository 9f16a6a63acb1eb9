/*
 * Links a slider and a channel's stored level both ways: Awake subscribes to the slider, OnEnable
 * copies the level in, and changes go out through AudioManager.
 */
#include "audio/AudioSlider.h"

#include "audio/AudioManager.h"
#include "platform/engine/GameObject.h"

namespace gb {

void AudioSlider::Unlisten() {
  // The listener captures this component, so it must not outlive it; 0 means not subscribed.
  if (Slider* slider = _slider.get(); slider && _listener != 0) slider->onValueChanged.RemoveListener(_listener);
  _listener = 0;
}

void AudioSlider::Awake() {
  Unlisten();
  _slider.Reset(GetComponent<Slider>());
  Slider* slider = _slider.get();
  if (!slider) return;
  // The range is set before subscribing, so a value change it may cause is not stored.
  slider->setMinValue(0);
  slider->setMaxValue(1);
  _listener = slider->onValueChanged.AddListener([this](float level) { OnValueChanged(level); });
}

void AudioSlider::OnEnable() {
  Slider* slider = _slider.get();
  AudioManager* manager = AudioManager::Singleton();
  // Shown without notifying, so showing the stored level does not write it back.
  if (slider && manager) slider->SetValueWithoutNotify(manager->GetVolumeLevelSetting(SettingId()));
}

void AudioSlider::OnValueChanged(float level) {
  if (AudioManager* manager = AudioManager::Singleton()) manager->SetVolumeLevelSetting(SettingId(), level);
}

void AudioSlider::OnDestroy() { Unlisten(); }

}  // namespace gb
