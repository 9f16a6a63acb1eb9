/*
 * Derives rectangles from the parent chain on demand and keeps the engine Transform in step with
 * them. Sync is the centre: it compares the transform with the parent, anchor reference and local
 * position recorded last time, and works out whether the element was moved, re-parented or had its
 * reference shifted. Setters that affect the reference sync around the change, and world-space
 * queries sync the chain from the root down.
 */
#include "platform/ui/RectTransform.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"

namespace gb {

RectTransform* RectTransform::parentRect() const {
  Transform* t = transform();
  if (!t || !t->parent()) return nullptr;
  return t->parent()->gameObject()->GetComponent<RectTransform>();
}

UiRect RectTransform::rect() const {
  Vec2 parentSize{0, 0};
  if (RectTransform* parent = parentRect()) {
    parentSize = parent->rect().size();
  } else if (Canvas* canvas = GetComponent<Canvas>()) {
    canvas->FitToScreen();
  }
  // With a parent 400 wide, anchors 0 to 1 and sizeDelta -20 the width is 380; a centred pivot
  // puts the left edge at -190.
  Vec2 size = parentSize * (_anchorMax - _anchorMin) + _sizeDelta;
  Vec2 min = -_pivot * size;
  return {min.x, min.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference() const {
  RectTransform* parent = parentRect();
  if (!parent) return {0, 0};
  UiRect p = parent->rect();
  return p.min() + p.size() * glm::mix(_anchorMin, _anchorMax, _pivot);
}

void RectTransform::Sync() const {
  Transform* t = transform();
  if (!t) return;
  Vec2 reference = AnchorReference();
  Vec3 local = t->localPosition();
  Vec2 xy(local);
  if (!_placed) {
    _placed = true;
    xy = reference + _pendingAnchored;
  } else if (t->parent() != _appliedParent) {
    // Re-parented. An unchanged local position means the parent changed under it (the local
    // layout was kept): keep the anchored position. A changed one means the world position
    // was kept: take the placement as it is.
    if (xy == _appliedLocal) xy = reference + (xy - _appliedReference);
  } else if (reference != _appliedReference) {
    // Starts from the current local position, so a direct write to the Transform survives. If the
    // reference goes from 100 to 150 while the element is at 120, it moves to 170 and its anchored
    // offset stays 20.
    xy = reference + (xy - _appliedReference);
  }
  if (xy != Vec2(local)) t->setLocalPosition({xy.x, xy.y, local.z});
  _appliedReference = reference;
  _appliedParent = t->parent();
  _appliedLocal = xy;
}

// Before there is a transform, the value waiting for the first placement is returned.
Vec2 RectTransform::anchoredPosition() const {
  if (!transform()) return _pendingAnchored;
  Sync();
  return Vec2(transform()->localPosition()) - _appliedReference;
}

void RectTransform::Place(Vec2 anchored) {
  if (!transform()) {
    _pendingAnchored = anchored;
    return;
  }
  // Brings the reference up to date first; the new position is measured from it.
  Sync();
  Vec3 local = transform()->localPosition();
  Vec2 xy = _appliedReference + anchored;
  if (local.x != xy.x || local.y != xy.y) transform()->setLocalPosition({xy.x, xy.y, local.z});
  _appliedLocal = xy;
}

void RectTransform::setAnchoredPosition(Vec2 value) { Place(value); }

void RectTransform::setAnchorMin(Vec2 value) {
  // The first Sync records any direct move against the old reference; the second shifts the
  // element by the change in reference, so anchoredPosition holds.
  Sync();
  _anchorMin = value;
  Sync();
}

void RectTransform::setAnchorMax(Vec2 value) {
  Sync();
  _anchorMax = value;
  Sync();
}

void RectTransform::setPivot(Vec2 value) {
  Sync();
  _pivot = value;
  Sync();
}

// The element's own position doesn't depend on its size, so no Sync is needed; children pick up
// the new size on their next Sync.
void RectTransform::setSizeDelta(Vec2 value) { _sizeDelta = value; }

void RectTransform::setOffsetMin(Vec2 value) {
  // Read before the size changes, because the opposite edge is computed from it. With edges 10 and
  // 110 and a centred pivot, a new minimum of 30 gives size 80 and anchored position 70.
  Vec2 max = offsetMax();
  _sizeDelta = max - value;
  Place(value + _sizeDelta * _pivot);
}

void RectTransform::setOffsetMax(Vec2 value) {
  Vec2 min = offsetMin();
  _sizeDelta = value - min;
  Place(min + _sizeDelta * _pivot);
}

void RectTransform::SetLayout(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta) {
  Sync();
  _anchorMin = anchorMin;
  _anchorMax = anchorMax;
  _pivot = pivot;
  _sizeDelta = sizeDelta;
  Place(anchoredPosition);
}

void RectTransform::StretchToParent(float inset) {
  // The size is relative to the parent's, so the inset is taken off twice: inset 10 in a width of
  // 400 leaves 380.
  SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset});
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
  // Parents first, so every level's local position is current.
  std::vector<const RectTransform*> chain;
  for (const RectTransform* r = this; r; r = r->parentRect()) chain.push_back(r);
  // The root gets its screen size before any Sync, as every rectangle below may depend on it.
  if (Canvas* canvas = chain.back()->GetComponent<Canvas>()) canvas->FitToScreen();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Sync();
  UiRect r = rect();
  Transform* t = transform();
  if (!t) return {Vec3(r.x, r.y, 0), Vec3(r.x, r.y + r.height, 0), Vec3(r.x + r.width, r.y + r.height, 0),
                  Vec3(r.x + r.width, r.y, 0)};
  return {t->TransformPoint({r.x, r.y, 0}), t->TransformPoint({r.x, r.y + r.height, 0}),
          t->TransformPoint({r.x + r.width, r.y + r.height, 0}), t->TransformPoint({r.x + r.width, r.y, 0})};
}

// For a rotated element these bounds are larger than the element itself, so hit tests use
// ContainsScreenPoint instead.
UiRect RectTransform::worldRect() const {
  auto corners = GetWorldCorners();
  Vec2 lo(corners[0]), hi(corners[0]);
  for (const Vec3& c : corners) {
    lo = glm::min(lo, Vec2(c));
    hi = glm::max(hi, Vec2(c));
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec2 RectTransform::ScreenPointToLocal(Vec2 screenPoint) const {
  GetWorldCorners();  // brings the chain up to date
  Transform* t = transform();
  if (!t) return screenPoint;
  Mat4 inverse = t->worldToLocalMatrix();
  Vec4 local = inverse * Vec4(screenPoint.x, screenPoint.y, 0, 1);
  return {local.x, local.y};
}

// Tests in local space, which keeps the result exact for rotated and scaled elements.
bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
  Vec2 local = ScreenPointToLocal(screenPoint);
  UiRect r = rect();
  return r.Contains(local);
}

void RectTransform::SetParent(RectTransform* parent, bool worldPositionStays) {
  Transform* t = transform();
  if (!t) return;
  // Settles the placement under the old parent before leaving it.
  Sync();
  Transform* target = parent ? parent->transform() : nullptr;
  if (worldPositionStays) {
    t->SetParent(target, true);
    // Records the new parent, reference and position at once, so the next Sync sees nothing to
    // correct and the world position stays.
    _appliedParent = t->parent();
    _appliedReference = AnchorReference();
    _appliedLocal = Vec2(t->localPosition());
  } else {
    t->SetParent(target, false);
    // The local position is unchanged here, which Sync reads as a kept layout and moves the
    // element to the same anchored offset in the new parent.
    Sync();
  }
}

}  // namespace gb
