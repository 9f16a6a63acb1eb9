#pragma once

#include "input/IMobileInputArea.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiEventHandlers.h"

namespace gb {


class MobileInputConfig;

// An on-screen switch: each press flips it; what a state writes is up to the subclass.
class BaseMobileInputToggle : public Component,
                              public IMobileInputArea,
                              public IPointerDownHandler,
                              public IPointerUpHandler {
 public:
  float alphaWhileOff = 0.75f;
  float alphaWhileOn = 1;
  Event<bool> onToggle;

  bool IsOn() const { return _isOn; }
  // Stores the state, writes it (OnToggle), then raises onToggle.
  void SetIsOn(bool value);
  float alphaMultiplier() const { return _alphaMultiplier; }
  CanvasGroup* canvasGroup() const { return _canvasGroup.get(); }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void Start() override;
  void OnDestroy() override;

 protected:
  virtual void OnToggle(bool isOn) = 0;

 private:
  float StateAlpha() const { return _alphaMultiplier * (_isOn ? alphaWhileOn : alphaWhileOff); }

  bool _isOn = false;
  Ref<CanvasGroup> _canvasGroup;
  Ref<MobileInputConfig> _config;
  Event<float>::ListenerId _alphaListener = 0;
  float _alphaMultiplier = 1;
};

}  // namespace gb
