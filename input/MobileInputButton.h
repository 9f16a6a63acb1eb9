/*
 * Lets a press on a screen control stand for a named button, with separate opacities for idle and
 * pressed. A flag remembers an unfinished press so that disabling the control can end it.
 */
#pragma once

#include <string>

#include "input/IMobileInputArea.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiEventHandlers.h"

namespace gb {


class MobileInputConfig;

// An on-screen push button: holds the virtual button `keyName` while pressed.
class MobileInputButton : public Component, public IMobileInputArea, public IPointerDownHandler, public IPointerUpHandler {
 public:
  // Keep this unchanged during a press, since the release is sent to the name held at that moment.
  std::string keyName;
  float alphaWhileIdling = 1;
  float alphaWhilePressing = 0.75f;

  float alphaMultiplier() const { return _alphaMultiplier; }
  bool buttonAlreadyDown() const { return _buttonAlreadyDown; }
  CanvasGroup* canvasGroup() const { return _canvasGroup.get(); }

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;

 private:
  // Applies `alpha` times the multiplier: 0.75 with a multiplier of 0.5 gives 0.375.
  void SetGroupAlpha(float alpha);

  Ref<CanvasGroup> _canvasGroup;
  Ref<MobileInputConfig> _config;
  Event<float>::ListenerId _alphaListener = 0;
  // Stays 1 when the object has no MobileInputConfig.
  float _alphaMultiplier = 1;
  bool _buttonAlreadyDown = false;
};

}  // namespace gb
