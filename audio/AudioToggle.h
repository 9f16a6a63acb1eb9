#pragma once

#include "audio/AudioComponent.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
// Toggle.h uses Graphic and ToggleGroup without including them.
#include "platform/ui/Graphic.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace gb {

// Binds the toggle on its object to a channel's switch: the toggle shows the stored switch
// whenever it is enabled, and flipping it stores the new state.
class AudioToggle : public AudioComponent {
 public:
  Toggle* toggle() const { return _toggle.get(); }

  void OnValueChanged(bool isOn);

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Unlisten();

  Ref<Toggle> _toggle;
  Event<bool>::ListenerId _listener = 0;
};

}  // namespace gb
