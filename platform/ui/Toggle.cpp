/*
 * Keeps a switch's value, its check mark and its group in step. Clicks and both public setters end
 * in Set, which checks the group's veto, stores the value, updates the mark, tells the group and
 * then raises the event.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/Graphic.h"
#include "platform/ui/ToggleGroup.h"

namespace gb {

void Toggle::Awake() {
  Selectable::Awake();
  ShowGraphic();
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = _group.get()) g->UnregisterToggle(this);
}

void Toggle::setGraphic(Graphic* value) {
  _graphic.Reset(value);
  ShowGraphic();
}

void Toggle::setGroup(ToggleGroup* group) {
  if (ToggleGroup* old = _group.get()) old->UnregisterToggle(this);
  _group.Reset(group);
  if (group) {
    // Registration comes before the notice, so members being switched off already find this toggle
    // among the active ones and the group lets them go.
    group->RegisterToggle(this);
    if (_isOn) group->NotifyToggleOn(this);
  }
}

void Toggle::ShowGraphic() {
  if (Graphic* g = _graphic.get()) g->setTintColor({1, 1, 1, _isOn ? 1.0f : 0.0f});
}

void Toggle::Set(bool value, bool notify) {
  ToggleGroup* group = _group.get();
  if (group && group->isActiveAndEnabled() && !value && _isOn && !group->allowSwitchOff()) {
    // The group keeps one toggle on: this one stays on unless another takes over.
    bool another = false;
    for (Toggle* t : group->ActiveToggles()) another = another || t != this;
    if (!another) return;
  }
  if (_isOn == value) return;
  _isOn = value;
  ShowGraphic();
  // The value is already stored here, for the same reason as in setGroup. With notify false only
  // this toggle's event stays silent; members switched off by the group still raise theirs.
  if (group && value) group->NotifyToggleOn(this);
  if (notify) onValueChanged.Invoke(value);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  setIsOn(!_isOn);
}

}  // namespace gb
