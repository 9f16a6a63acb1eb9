/*
 * Turns pointer presses on a control into InputManager button writes and changes the control's
 * opacity to match. An optional MobileInputConfig supplies an opacity multiplier.
 */
#include "input/MobileInputButton.h"

#include "input/InputManager.h"
#include "input/MobileInputConfig.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace gb {

void MobileInputButton::Awake() {
  _config = GetComponent<MobileInputConfig>();
  if (MobileInputConfig* config = _config.get()) {
    _alphaListener = config->onLoadAlpha.AddListener([this](float value) { _alphaMultiplier = value; });
    // The configuration loads when it is enabled, which may be before this button subscribed.
    _alphaMultiplier = config->SavedAlpha();
  }
  _canvasGroup = GetComponent<CanvasGroup>();
  if (!_canvasGroup) {
    _canvasGroup = gameObject()->AddComponent<CanvasGroup>();
    SetGroupAlpha(alphaWhileIdling);
  }
}

void MobileInputButton::OnDestroy() {
  // The listener captures `this`, so it must be removed before the button is gone.
  if (MobileInputConfig* config = _config.get()) config->onLoadAlpha.RemoveListener(_alphaListener);
}

void MobileInputButton::SetGroupAlpha(float alpha) {
  if (CanvasGroup* group = _canvasGroup.get()) group->setAlpha(_alphaMultiplier * alpha);
}

void MobileInputButton::OnPointerDown(PointerEventData&) {
  SetGroupAlpha(alphaWhilePressing);
  InputManager::SetButtonDown(keyName);
  _buttonAlreadyDown = true;
}

void MobileInputButton::OnPointerUp(PointerEventData&) {
  SetGroupAlpha(alphaWhileIdling);
  InputManager::SetButtonUp(keyName);
  _buttonAlreadyDown = false;
}

void MobileInputButton::OnDisable() {
  // A control disabled in mid-press may get no pointer-up, which would leave the virtual button
  // held. The flag matters too: Release records a frame even for an idle button, so an
  // unconditional call would report a false ButtonUp.
  if (_buttonAlreadyDown) InputManager::SetButtonUp(keyName);
  _buttonAlreadyDown = false;
  SetGroupAlpha(alphaWhileIdling);
}

}  // namespace gb
