/*
 * Runs a fade as flags set by FadeIn or FadeOut and worked off by Update. The first Update after a
 * call writes the start opacity, begins catching input and already takes one step in that same
 * frame. The opacity is read back from the cover when there is one, so the stored copy drives the
 * fade only without it.
 */
#include "ui/game/UIBlackFade.h"

#include <algorithm>

#include "platform/engine/Time.h"
#include "platform/ui/CanvasGroup.h"

namespace gb {

float UIBlackFade::Alpha() const {
  if (CanvasGroup* cover = _blackFade.get()) return cover->alpha();
  return _alpha;
}

void UIBlackFade::SetAlpha(float value) {
  _alpha = value;
  if (CanvasGroup* cover = _blackFade.get()) cover->setAlpha(value);
}

void UIBlackFade::SetCatchesInput(bool value) {
  if (CanvasGroup* cover = _blackFade.get()) cover->setBlocksRaycasts(value);
}

void UIBlackFade::Awake() { SetAlpha(1); }

void UIBlackFade::FadeIn() {
  _isInitFadeIn = false;
  _isFadeIn = true;
  _isFadeOut = false;
}

void UIBlackFade::FadeOut() {
  _isInitFadeOut = false;
  _isFadeIn = false;
  _isFadeOut = true;
}

void UIBlackFade::Update() {
  float deltaTime = Time::deltaTime();
  if (_isFadeIn) {
    if (!_isInitFadeIn) {
      SetAlpha(0);
      SetCatchesInput(true);
      _isInitFadeIn = true;
    }
    // Cleared before the step so that a FadeOut() from an onFadeIn listener still runs.
    _isFadeOut = false;
    StepFadeIn(deltaTime);
  } else if (_isFadeOut) {
    if (!_isInitFadeOut) {
      SetAlpha(1);
      SetCatchesInput(true);
      _isInitFadeOut = true;
    }
    _isFadeIn = false;
    StepFadeOut(deltaTime);
  }
}

void UIBlackFade::StepFadeIn(float deltaTime) {
  float a = Alpha();
  float t = std::clamp(_fadeInSpeed * deltaTime, 0.0f, 1.0f);
  // At speed 5 and a 0.02 s frame t is 0.1, so the opacity goes 0, 0.1, 0.19. The clamp keeps a
  // long frame from overshooting 1.
  a += (1 - a) * t;
  SetAlpha(a);
  if (a >= kFadeInDoneAlpha) {
    SetAlpha(1);
    _currentFadeState = FadeState::FadeInDone;
    _isFadeIn = false;
    onFadeIn.Invoke();
  }
}

void UIBlackFade::StepFadeOut(float deltaTime) {
  float a = Alpha();
  float t = std::clamp(_fadeOutSpeed * deltaTime, 0.0f, 1.0f);
  a -= a * t;
  SetAlpha(a);
  if (a <= kFadeOutDoneAlpha) {
    SetAlpha(0);
    SetCatchesInput(false);
    _currentFadeState = FadeState::FadeOutDone;
    // Cleared before the event, so a fade started by a listener is not cancelled on return.
    _isFadeOut = false;
    onFadeOut.Invoke();
  }
}

}  // namespace gb
