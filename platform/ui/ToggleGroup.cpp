/*
 * Holds the member toggles by reference and enforces one at a time by calling back into their
 * setters. The loops that switch members run over a copy of the list, because a value listener may
 * register or unregister toggles meanwhile.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

namespace gb {

void ToggleGroup::RegisterToggle(Toggle* toggle) {
  for (const Ref<Toggle>& t : _toggles) {
    if (t.get() == toggle) return;
  }
  _toggles.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
  // Empty references are dropped in the same pass.
  _toggles.erase(std::remove_if(_toggles.begin(), _toggles.end(),
                                [toggle](const Ref<Toggle>& t) { return !t || t.get() == toggle; }),
                 _toggles.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle) {
  std::vector<Ref<Toggle>> members = _toggles;
  for (const Ref<Toggle>& t : members) {
    if (t && t.get() != toggle && t->isOn()) t->setIsOn(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> on;
  for (const Ref<Toggle>& t : _toggles) {
    if (t && t->isOn()) on.push_back(t.get());
  }
  return on;
}

void ToggleGroup::SetAllTogglesOff() {
  bool previous = _allowSwitchOff;
  // Toggle::Set refuses to switch off an active group's last lit toggle, so the permission is
  // lifted for the loop and restored afterwards.
  _allowSwitchOff = true;
  std::vector<Ref<Toggle>> members = _toggles;
  for (const Ref<Toggle>& t : members) {
    if (t) t->setIsOn(false);
  }
  _allowSwitchOff = previous;
}

}  // namespace gb
