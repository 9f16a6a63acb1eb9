/*
 * Keeps the pointer and selection flags of a widget, derives one state from them and sets the
 * matching tint on the target graphic. Handlers change a flag and then call ApplyTint. Selection
 * takes a detour through the EventSystem: the selected flag changes in OnSelect and OnDeselect,
 * not where selection is asked for. Update applies the tint too, which picks up a canvas group
 * change that runs no handler here.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace gb {

void Selectable::Awake() {
  // A graphic assigned before Awake is kept.
  if (!_targetGraphic) _targetGraphic.Reset(GetComponent<Graphic>());
  ApplyTint();
}

void Selectable::setInteractable(bool value) {
  _interactable = value;
  // The check keeps another widget's selection from being cleared.
  if (!value && EventSystem::Current().currentSelectedGameObject() == gameObject()) {
    EventSystem::Current().SetSelectedGameObject(nullptr);
  }
  ApplyTint();
}

void Selectable::setTargetGraphic(Graphic* graphic) {
  // ApplyTint reaches just the current graphic, so the old one would otherwise keep the tint of
  // its last state.
  if (Graphic* old = _targetGraphic.get()) old->setTintColor({1, 1, 1, 1});
  _targetGraphic.Reset(graphic);
  ApplyTint();
}

void Selectable::setColors(const ColorBlock& value) {
  _colors = value;
  ApplyTint();
}

bool Selectable::IsInteractable() const { return _interactable && CanvasGroup::AllowsInteraction(gameObject()); }

Selectable::State Selectable::currentState() const {
  // The order is the priority: a selected widget under the pointer shows Selected, not
  // Highlighted.
  if (!IsInteractable()) return State::Disabled;
  if (_pointerDown) return State::Pressed;
  if (_selected) return State::Selected;
  if (_pointerInside) return State::Highlighted;
  return State::Normal;
}

void Selectable::ApplyTint() {
  Graphic* graphic = _targetGraphic.get();
  if (!graphic) return;
  Vec4 tint = _colors.normalColor;
  switch (currentState()) {
    case State::Normal: tint = _colors.normalColor; break;
    case State::Highlighted: tint = _colors.highlightedColor; break;
    case State::Pressed: tint = _colors.pressedColor; break;
    case State::Selected: tint = _colors.selectedColor; break;
    case State::Disabled: tint = _colors.disabledColor; break;
  }
  graphic->setTintColor(tint);
}

void Selectable::OnPointerEnter(PointerEventData&) {
  _pointerInside = true;
  ApplyTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
  _pointerInside = false;
  ApplyTint();
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  if (IsInteractable()) EventSystem::Current().SetSelectedGameObject(gameObject());
  _pointerDown = true;
  ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  _pointerDown = false;
  ApplyTint();
}

void Selectable::OnSelect() {
  _selected = true;
  ApplyTint();
}

void Selectable::OnDeselect() {
  _selected = false;
  ApplyTint();
}

void Selectable::OnDisable() {
  // Without this the widget could still look pressed or highlighted when enabled again.
  _pointerDown = false;
  _pointerInside = false;
  ApplyTint();
}

}  // namespace gb
