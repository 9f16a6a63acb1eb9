/*
 * Flips a switch on each press and shows its state through the opacity of a CanvasGroup. An
 * optional MobileInputConfig supplies a multiplier that scales the opacity of both states.
 */
#include "input/BaseMobileInputToggle.h"

#include "input/MobileInputConfig.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace gb {

void BaseMobileInputToggle::Start() {
  _config = GetComponent<MobileInputConfig>();
  if (MobileInputConfig* config = _config.get()) {
    _alphaListener = config->onLoadAlpha.AddListener([this](float value) { _alphaMultiplier = value; });
    // The configuration loads when it is enabled, which may be before this toggle starts.
    _alphaMultiplier = config->SavedAlpha();
  }
  _canvasGroup = GetComponent<CanvasGroup>();
  // A group that already exists keeps its opacity here; only one created now is given the state's
  // opacity.
  if (!_canvasGroup) {
    _canvasGroup = gameObject()->AddComponent<CanvasGroup>();
    _canvasGroup->setAlpha(StateAlpha());
  }
}

void BaseMobileInputToggle::OnDestroy() {
  // The listener captures `this`, so it must not outlive the toggle.
  if (MobileInputConfig* config = _config.get()) config->onLoadAlpha.RemoveListener(_alphaListener);
}

void BaseMobileInputToggle::SetIsOn(bool value) {
  _isOn = value;
  OnToggle(value);
  onToggle.Invoke(value);
}

void BaseMobileInputToggle::OnPointerDown(PointerEventData&) {
  SetIsOn(!_isOn);
  // Runs after SetIsOn so that StateAlpha sees the new state.
  if (CanvasGroup* group = _canvasGroup.get()) group->setAlpha(StateAlpha());
}

void BaseMobileInputToggle::OnPointerUp(PointerEventData&) {}

}  // namespace gb
