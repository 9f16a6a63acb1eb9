/*
 * Drives a layout editor for on-screen controls, leaving the stored and shown values to each
 * control's MobileInputConfig. Enabling it clears the selection and sets the edit flag on the
 * active controls below it. Selecting a control points both sliders at it, and from then on slider
 * changes go straight to that control while Update rewrites the label. Edit mode, saving and
 * resetting stay below this object, whereas loading covers the loaded scenes.
 */
#include "input/MobileInputConfigManager.h"

#include <cmath>

#include "input/MobileInputConfig.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace gb {

std::vector<MobileInputConfig*> MobileInputConfigManager::Below() const {
  std::vector<MobileInputConfig*> out;
  for (MobileInputConfig* config : gameObject()->GetComponentsInChildren<MobileInputConfig>()) {
    // Inactive or disabled controls are left out, so they keep their edit flag and layout as they
    // were.
    if (config->isActiveAndEnabled()) out.push_back(config);
  }
  return out;
}

void MobileInputConfigManager::SetEditMode(bool value) {
  for (MobileInputConfig* config : Below()) config->isEditMode = value;
}

void MobileInputConfigManager::TurnOnEditMode() { SetEditMode(true); }

void MobileInputConfigManager::TurnOffEditMode() { SetEditMode(false); }

void MobileInputConfigManager::SelectMobileInput(MobileInputConfig* input) {
  if (!input) {
    DeselectMobileInput();
    return;
  }
  if (uiRoot) uiRoot->SetActive(true);
  _selected.Reset(input);
  // The listeners hold a Ref and look it up on each change, so a slider moved after the control is
  // destroyed does nothing.
  Ref<MobileInputConfig> target(input);
  if (Slider* slider = scaleSlider.get()) {
    // Old listeners go before the range and value change, so adapting the slider to this control
    // cannot rescale the one selected before.
    slider->onValueChanged.RemoveAllListeners();
    slider->setMinValue(input->minScale);
    slider->setMaxValue(input->maxScale);
    slider->setValue(input->CurrentScale());
    slider->onValueChanged.AddListener([target](float value) {
      if (MobileInputConfig* config = target.get()) config->SetScale(value);
    });
  }
  if (Slider* slider = alphaSlider.get()) {
    slider->onValueChanged.RemoveAllListeners();
    slider->setMinValue(input->minAlpha);
    slider->setMaxValue(input->maxAlpha);
    slider->setValue(input->CurrentAlpha());
    slider->onValueChanged.AddListener([target](float value) {
      if (MobileInputConfig* config = target.get()) config->SetAlpha(value);
    });
  }
}

void MobileInputConfigManager::DeselectMobileInput() {
  if (uiRoot) uiRoot->SetActive(false);
  _selected.Reset(nullptr);
}

std::string MobileInputConfigManager::Describe(const MobileInputConfig& input) {
  Vec2 at = input.CurrentPosition();
  // Rounds to the nearest whole number: a scale of 1.254 reads as 125%.
  return "Position " + std::to_string(std::lround(at.x)) + ", " + std::to_string(std::lround(at.y)) + " \u00b7 Size " +
         std::to_string(std::lround(input.CurrentScale() * 100)) + "%";
}

void MobileInputConfigManager::Update() {
  if (Text* text = textSelected.get()) {
    MobileInputConfig* input = _selected.get();
    // Polled every frame, so drags and slider moves show up without any event.
    text->setText(input ? Describe(*input) : "");
  }
}

void MobileInputConfigManager::LoadConfig() {
  for (MobileInputConfig* config : Runtime::Current().scenes().FindObjectsOfType<MobileInputConfig>()) {
    if (!config->isActiveAndEnabled()) continue;
    config->LoadPosition();
    config->LoadScale();
    config->LoadAlpha();
  }
}

void MobileInputConfigManager::SaveConfig() {
  for (MobileInputConfig* config : Below()) {
    config->SavePosition();
    config->SaveScale();
    config->SaveAlpha();
  }
  // Brings the shown controls back to what is stored, which drops unsaved changes on controls that
  // were not in edit mode.
  LoadConfig();
}

void MobileInputConfigManager::ResetConfig() {
  for (MobileInputConfig* config : Below()) {
    if (!config->isEditMode) continue;
    config->ResetPosition();
    config->ResetScale();
    config->ResetAlpha();
  }
}

MobileInputConfigManager* MobileInputConfigManager::Find() {
  for (MobileInputConfigManager* manager :
       Runtime::Current().scenes().FindObjectsOfType<MobileInputConfigManager>()) {
    if (manager->isActiveAndEnabled()) return manager;
  }
  return nullptr;
}

void MobileInputConfigManager::OnEnable() {
  DeselectMobileInput();
  if (turnOnEditModeOnEnable) {
    TurnOnEditMode();
  } else {
    TurnOffEditMode();
  }
}

}  // namespace gb
