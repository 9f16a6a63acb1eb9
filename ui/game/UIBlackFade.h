#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/CanvasGroup.h"

namespace gb {

// A full-screen black cover. FadeIn() covers the screen (opacity towards 1), FadeOut()
// uncovers it (opacity towards 0); the later call wins and restarts from its start value in
// the next frame. Each frame moves the opacity by `speed` × frame time of the remaining way,
// snapping to 1 at 0.95 and to 0 at 0.05, when onFadeIn / onFadeOut are raised. The cover
// catches pointer input while it fades and while covered; it lets input through once the
// fade out completes. The screen starts covered.
class UIBlackFade : public Component {
 public:
  enum class FadeState : std::int32_t { None = 0, FadeInDone = 1, FadeOutDone = 2 };

  static constexpr float kFadeInDoneAlpha = 0.95f;
  static constexpr float kFadeOutDoneAlpha = 0.05f;

  // Raised when the cover is complete.
  Event<> onFadeIn;
  // Raised when the cover is gone.
  Event<> onFadeOut;

  CanvasGroup* blackFade() const { return _blackFade.get(); }
  void setBlackFade(CanvasGroup* value) { _blackFade.Reset(value); }
  float fadeInSpeed() const { return _fadeInSpeed; }
  void setFadeInSpeed(float value) { _fadeInSpeed = value; }
  float fadeOutSpeed() const { return _fadeOutSpeed; }
  void setFadeOutSpeed(float value) { _fadeOutSpeed = value; }
  // The last completed fade; None until one completes.
  FadeState CurrentFadeState() const { return _currentFadeState; }
  bool isFadingIn() const { return _isFadeIn; }
  bool isFadingOut() const { return _isFadeOut; }

  void FadeIn();
  void FadeOut();

  void Awake() override;
  void Update() override;

 private:
  // The cover's opacity; kept here too so the fade and its events run without a cover.
  float Alpha() const;
  void SetAlpha(float value);
  void SetCatchesInput(bool value);
  void StepFadeIn(float deltaTime);
  void StepFadeOut(float deltaTime);

  Ref<CanvasGroup> _blackFade;
  float _fadeInSpeed = 5;
  float _fadeOutSpeed = 3;
  FadeState _currentFadeState = FadeState::None;
  bool _isFadeIn = false;
  bool _isFadeOut = false;
  bool _isInitFadeIn = false;
  bool _isInitFadeOut = false;
  float _alpha = 1;
};

}  // namespace gb
