#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace gb {

class GameObject;
class MobileInputConfig;
class Slider;
class Text;

// The layout editor of the on-screen controls below its object: switches them into and out of
// edit mode, binds the scale and alpha sliders of `uiRoot` to the control touched last, and
// saves, reloads or resets the whole layout.
class MobileInputConfigManager : public Component {
 public:
  Ref<GameObject> uiRoot;      // the panel with the sliders, shown while a control is selected
  Ref<Slider> scaleSlider;     // optional
  Ref<Slider> alphaSlider;     // optional
  Ref<Text> textSelected;      // optional: where the selected control is and its size
  bool turnOnEditModeOnEnable = false;

  void TurnOnEditMode();
  void TurnOffEditMode();
  // Binds the sliders to `input`; none deselects.
  void SelectMobileInput(MobileInputConfig* input);
  void DeselectMobileInput();
  MobileInputConfig* selected() const { return _selected.get(); }
  // Every active configuration of the scenes loads its stored layout.
  void LoadConfig();
  // Every active configuration below this object saves (edit mode only), then all reload.
  void SaveConfig();
  // Every active configuration below this object in edit mode goes back to its defaults, unsaved.
  void ResetConfig();

  // The active manager of the loaded scenes, or none.
  static MobileInputConfigManager* Find();

  void OnEnable() override;
  void Update() override;

  // "Position 210, 210 · Size 100%": the anchored position in whole pixels and the scale.
  static std::string Describe(const MobileInputConfig& input);

 private:
  std::vector<MobileInputConfig*> Below() const;
  void SetEditMode(bool value);

  Ref<MobileInputConfig> _selected;
};

}  // namespace gb
