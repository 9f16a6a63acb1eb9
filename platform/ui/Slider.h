#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace gb {

// A value between `minValue` and `maxValue`, set by pressing or dragging along the slider.
// The value is clamped to the range (and rounded with `wholeNumbers`); `onValueChanged` runs
// when it changes. Changing the range re-clamps the value, which notifies too.
//
// The track is the parent rectangle of `handleRect` when there is one, else of `fillRect`,
// else the slider's own rectangle. The fill's anchors span from the start to the value and
// the handle's anchors sit at the value. Pressing on the handle keeps the grab offset;
// pressing elsewhere jumps to the pointer.
class Slider : public Selectable, public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Event<float> onValueChanged;

  float minValue() const { return _minValue; }
  void setMinValue(float value);
  float maxValue() const { return _maxValue; }
  void setMaxValue(float value);
  bool wholeNumbers() const { return _wholeNumbers; }
  void setWholeNumbers(bool value);
  float value() const { return _value; }
  void setValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  // The value as a fraction of the range (0 when the range is empty).
  float normalizedValue() const;
  void setNormalizedValue(float value);
  Direction direction() const { return _direction; }
  void setDirection(Direction value);
  RectTransform* fillRect() const { return _fillRect.get(); }
  void setFillRect(RectTransform* value);
  RectTransform* handleRect() const { return _handleRect.get(); }
  void setHandleRect(RectTransform* value);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void Awake() override;

 private:
  float ClampValue(float value) const;
  void Set(float value, bool notify);
  void UpdateVisuals();
  RectTransform* Track() const;
  void UpdateDrag(Vec2 screenPoint);

  float _minValue = 0;
  float _maxValue = 1;
  bool _wholeNumbers = false;
  float _value = 0;
  Direction _direction = Direction::LeftToRight;
  Ref<RectTransform> _fillRect;
  Ref<RectTransform> _handleRect;
  Vec2 _grabOffset{0, 0};
};

}  // namespace gb
