/*
 * Holds a number within a range and keeps the anchors of the fill and handle in step with it.
 * After Awake, value changes pass through Set, which clamps, stores, moves the visuals and then
 * notifies. Pointer input runs the other way: a screen point becomes a position on the track, then
 * a fraction, then a value. UpdateVisuals and UpdateDrag must read the direction alike, or the
 * handle would move against the pointer.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"

namespace gb {

void Slider::Awake() {
  Selectable::Awake();
  // Written directly rather than through Set, so clamping at start-up does not notify.
  _value = ClampValue(_value);
  UpdateVisuals();
}

float Slider::ClampValue(float value) const {
  // The limits may be given in reverse, and std::clamp needs the lower one first.
  float lo = std::min(_minValue, _maxValue), hi = std::max(_minValue, _maxValue);
  float v = std::clamp(value, lo, hi);
  if (_wholeNumbers) v = std::round(v);
  return v;
}

void Slider::Set(float value, bool notify) {
  float v = ClampValue(value);
  // The visuals are refreshed even for an equal value, since a new range moves it: 5 is at 0.5 in
  // 0 to 10 but at 0.25 in 0 to 20.
  if (v == _value) {
    UpdateVisuals();
    return;
  }
  _value = v;
  UpdateVisuals();
  // Handlers run last, so they see the new value and the moved anchors.
  if (notify) onValueChanged.Invoke(v);
}

void Slider::setMinValue(float value) {
  if (value == _minValue) return;
  _minValue = value;
  Set(_value, true);
}

void Slider::setMaxValue(float value) {
  if (value == _maxValue) return;
  _maxValue = value;
  Set(_value, true);
}

void Slider::setWholeNumbers(bool value) {
  if (value == _wholeNumbers) return;
  _wholeNumbers = value;
  Set(_value, true);
}

float Slider::normalizedValue() const {
  if (_maxValue == _minValue) return 0;
  // Reversed limits work too, as both differences change sign: 4 in a range from 10 to 0 gives -6
  // / -10 = 0.6.
  return std::clamp((_value - _minValue) / (_maxValue - _minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float value) { setValue(_minValue + (_maxValue - _minValue) * std::clamp(value, 0.0f, 1.0f)); }

void Slider::setDirection(Direction value) {
  _direction = value;
  UpdateVisuals();
}

void Slider::setFillRect(RectTransform* value) {
  _fillRect.Reset(value);
  UpdateVisuals();
}

void Slider::setHandleRect(RectTransform* value) {
  _handleRect.Reset(value);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  bool vertical = _direction == Direction::BottomToTop || _direction == Direction::TopToBottom;
  bool reversed = _direction == Direction::RightToLeft || _direction == Direction::TopToBottom;
  int axis = vertical ? 1 : 0;
  float n = normalizedValue();
  if (RectTransform* fill = _fillRect.get()) {
    Vec2 lo = fill->anchorMin(), hi = fill->anchorMax();
    // For n = 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed. The anchors of the other
    // axis are kept.
    lo[axis] = reversed ? 1 - n : 0;
    hi[axis] = reversed ? 1 : n;
    fill->setAnchorMin(lo);
    fill->setAnchorMax(hi);
  }
  if (RectTransform* handle = _handleRect.get()) {
    Vec2 lo = handle->anchorMin(), hi = handle->anchorMax();
    lo[axis] = hi[axis] = reversed ? 1 - n : n;
    handle->setAnchorMin(lo);
    handle->setAnchorMax(hi);
  }
}

RectTransform* Slider::Track() const {
  if (RectTransform* h = _handleRect.get(); h && h->parentRect()) return h->parentRect();
  if (RectTransform* f = _fillRect.get(); f && f->parentRect()) return f->parentRect();
  return GetComponent<RectTransform>();
}

void Slider::UpdateDrag(Vec2 screenPoint) {
  RectTransform* track = Track();
  if (!track) return;
  bool vertical = _direction == Direction::BottomToTop || _direction == Direction::TopToBottom;
  bool reversed = _direction == Direction::RightToLeft || _direction == Direction::TopToBottom;
  int axis = vertical ? 1 : 0;
  UiRect r = track->rect();
  float length = r.size()[axis];
  if (length <= 0) return;
  Vec2 local = track->ScreenPointToLocal(screenPoint) - _grabOffset;
  // With a track starting at -100, 200 long, and a local position of 50, n is 150 / 200 = 0.75.
  float n = std::clamp((local[axis] - r.min()[axis]) / length, 0.0f, 1.0f);
  setNormalizedValue(reversed ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  Selectable::OnPointerDown(eventData);
  if (eventData.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  eventData.useDragThreshold = false;
  // Cleared first, so an earlier grab does not shift a press beside the handle.
  _grabOffset = Vec2(0);
  RectTransform* handle = _handleRect.get();
  RectTransform* track = Track();
  if (handle && track && handle->ContainsScreenPoint(eventData.position)) {
    UiRect hr = handle->worldRect();
    Vec2 pointerLocal = track->ScreenPointToLocal(eventData.position);
    Vec2 handleLocal = track->ScreenPointToLocal(hr.center());
    // Pressing the handle leaves the value alone. UpdateDrag subtracts this offset, so the
    // handle's centre does not jump to the pointer on the first drag.
    _grabOffset = pointerLocal - handleLocal;
  } else {
    UpdateDrag(eventData.position);
  }
}

void Slider::OnDrag(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  UpdateDrag(eventData.position);
}

}  // namespace gb
