#pragma once

#include "audio/AudioComponent.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
// Slider.h uses RectTransform without including it.
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace gb {

// Binds the slider on its object (range 0..1) to a channel's level setting: the slider shows
// the stored level whenever it is enabled, and moving it stores the new level.
class AudioSlider : public AudioComponent {
 public:
  Slider* slider() const { return _slider.get(); }

  void OnValueChanged(float level);

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Unlisten();

  Ref<Slider> _slider;
  Event<float>::ListenerId _listener = 0;
};

}  // namespace gb
