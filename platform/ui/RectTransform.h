#pragma once

#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/UiRect.h"

namespace gb {

// The layout of a UI element inside its parent's rectangle.
//
// The anchors (`anchorMin`, `anchorMax`, fractions of the parent's rectangle) fix the part of
// the parent the element follows; `sizeDelta` is the element's size minus the anchored span
// (so with equal anchors it is the size itself); `pivot` (a fraction of the element's own
// rectangle) is the point that `anchoredPosition` places, relative to the anchor reference
// point (the anchors, interpolated by the pivot where they differ).
//
// The element's transform is the engine Transform of its object: its local position is the
// pivot in the parent's local space (origin at the parent's pivot), so rotation, scale and
// world positions work as for any object, and a UI element's world position is in screen
// pixels (y up) under a root Canvas. Writing the Transform directly (for example setting
// `position` to a pointer position) moves the element; `anchoredPosition` follows it.
// When the parent's size, the anchors or the pivot change, the element keeps its
// anchoredPosition. Re-parenting follows the mode of Transform::SetParent: keeping the world
// position keeps it, keeping the local position keeps the anchoredPosition (the layout
// inside the new parent). RectTransform::SetParent does the same. Every object between an
// element and its canvas needs a RectTransform: an object without one counts as a
// zero-sized rectangle at its own position.
class RectTransform : public Component {
 public:
  Vec2 anchorMin() const { return _anchorMin; }
  void setAnchorMin(Vec2 value);
  Vec2 anchorMax() const { return _anchorMax; }
  void setAnchorMax(Vec2 value);
  Vec2 pivot() const { return _pivot; }
  void setPivot(Vec2 value);
  Vec2 sizeDelta() const { return _sizeDelta; }
  void setSizeDelta(Vec2 value);
  Vec2 anchoredPosition() const;
  void setAnchoredPosition(Vec2 value);
  // The lower-left and upper-right corners relative to the anchors.
  Vec2 offsetMin() const { return anchoredPosition() - _sizeDelta * _pivot; }
  void setOffsetMin(Vec2 value);
  Vec2 offsetMax() const { return anchoredPosition() + _sizeDelta * (Vec2(1) - _pivot); }
  void setOffsetMax(Vec2 value);
  // Anchors and offsets in one call.
  void SetLayout(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta);
  // Stretch over the whole parent with the given inset on every side.
  void StretchToParent(float inset = 0);

  // The element's rectangle in its own local space (origin at the pivot).
  UiRect rect() const;
  // World corners: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec3, 4> GetWorldCorners() const;
  // The axis-aligned bounds of the world corners: screen pixels, y up, under a root canvas.
  UiRect worldRect() const;
  // Whether a screen point (y up) falls inside the element's rectangle.
  bool ContainsScreenPoint(Vec2 screenPoint) const;
  // A screen point in the element's local space (origin at the pivot).
  Vec2 ScreenPointToLocal(Vec2 screenPoint) const;

  RectTransform* parentRect() const;
  void SetParent(RectTransform* parent, bool worldPositionStays = false);

  // Brings the transform's local position up to date with the parent's rectangle; the
  // readers above call it, and the canvases run it over their tree before hit tests and
  // drawing.
  void Sync() const;

  void Awake() override { Sync(); }

 private:
  Vec2 AnchorReference() const;
  void Place(Vec2 anchored);

  Vec2 _anchorMin{0.5f, 0.5f};
  Vec2 _anchorMax{0.5f, 0.5f};
  Vec2 _pivot{0.5f, 0.5f};
  Vec2 _sizeDelta{100, 100};
  Vec2 _pendingAnchored{0, 0};  // until the element is first placed
  mutable bool _placed = false;
  mutable Vec2 _appliedReference{0, 0};
  mutable Transform* _appliedParent = nullptr;
  mutable Vec2 _appliedLocal{0, 0};
};

}  // namespace gb
