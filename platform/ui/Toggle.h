#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/ToggleGroup.h"

namespace gb {

// An on/off switch. A click flips it; `onValueChanged` runs with the new value whenever the
// value changes. The optional `graphic` (the check mark) shows only while on. In a group,
// switching one on switches the others off, and the group may refuse switching off.
// A new toggle is on.
class Toggle : public Selectable, public IPointerClickHandler {
 public:
  Event<bool> onValueChanged;

  bool isOn() const { return _isOn; }
  void setIsOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }
  Graphic* graphic() const { return _graphic.get(); }
  void setGraphic(Graphic* value);
  ToggleGroup* group() const { return _group.get(); }
  void setGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& eventData) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  void Set(bool value, bool notify);
  void ShowGraphic();

  bool _isOn = true;
  Ref<Graphic> _graphic;
  Ref<ToggleGroup> _group;
};

}  // namespace gb
