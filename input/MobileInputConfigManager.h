#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace gb {

class GameObject;
class MobileInputConfig;
class Slider;

// The layout editor of the on-screen controls below its object: switches them into and out of
// edit mode, binds the scale and alpha sliders of `uiRoot` to the control touched last, and
// saves, reloads or resets the whole layout.
class MobileInputConfigManager : public Component {
 public:
  Ref<GameObject> uiRoot;      // the panel with the sliders, shown while a control is selected
  Ref<Slider> scaleSlider;     // optional
  Ref<Slider> alphaSlider;     // optional
  bool turnOnEditModeOnEnable = false;

  void TurnOnEditMode();
  void TurnOffEditMode();
  // Binds the sliders to `input`; none deselects.
  void SelectMobileInput(MobileInputConfig* input);
  void DeselectMobileInput();
  // Every active configuration of the scenes loads its stored layout.
  void LoadConfig();
  // Every active configuration below this object saves (edit mode only), then all reload.
  void SaveConfig();
  // Every active configuration below this object in edit mode goes back to its defaults, unsaved.
  void ResetConfig();

  // The active manager of the loaded scenes, or none.
  static MobileInputConfigManager* Find();

  void OnEnable() override;

 private:
  std::vector<MobileInputConfig*> Below() const;
  void SetEditMode(bool value);
};

}  // namespace gb
