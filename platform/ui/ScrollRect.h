#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventHandlers.h"

namespace gb {

// A scrolling view: dragging it or turning the wheel over it moves `content` inside
// `viewport` (the object's own rectangle when none is set), never further than to show the
// content's first or last edge. Content smaller than the viewport stays at its start (top
// or left). Rows inside that are buttons still click; a drag that starts on one scrolls
// instead.
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler, public IScrollHandler {
 public:
  bool horizontal = false;
  bool vertical = true;
  // Pixels per wheel step.
  float scrollSensitivity = 30;

  RectTransform* content() const { return _content.get(); }
  void setContent(RectTransform* value) { _content.Reset(value); }
  RectTransform* viewport() const;
  void setViewport(RectTransform* value) { _viewport.Reset(value); }

  // 0 at the start (top / left), 1 at the end; 0 when the content fits.
  float verticalNormalizedPosition() const;
  void setVerticalNormalizedPosition(float value);
  float horizontalNormalizedPosition() const;
  void setHorizontalNormalizedPosition(float value);

  // Moves the content by a screen-pixel delta (y up), within the limits.
  void ScrollBy(Vec2 screenDelta);

  void OnBeginDrag(PointerEventData& eventData) override {}
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override {}
  void OnScroll(PointerEventData& eventData) override;

 private:
  // How far the content can move on each axis (0 when it fits), in the viewport's units.
  Vec2 Range() const;
  // The content's offset from its start position on each axis (x to the left, y upwards).
  Vec2 Offset() const;
  void SetOffset(Vec2 offset);

  Ref<RectTransform> _content;
  Ref<RectTransform> _viewport;
};

}  // namespace gb
