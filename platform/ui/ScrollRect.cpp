#include "platform/ui/ScrollRect.h"

#include <algorithm>

#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"

namespace gb {

RectTransform* ScrollRect::viewport() const {
  if (RectTransform* v = _viewport.get()) return v;
  return GetComponent<RectTransform>();
}

// The content's edges in the viewport's local space.
namespace {

UiRect ContentInViewport(RectTransform& content, RectTransform& viewport) {
  auto corners = content.GetWorldCorners();
  Vec2 lo(viewport.ScreenPointToLocal(Vec2(corners[0]))), hi(lo);
  for (const Vec3& c : corners) {
    Vec2 p = viewport.ScreenPointToLocal(Vec2(c));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace

Vec2 ScrollRect::Range() const {
  RectTransform* c = _content.get();
  RectTransform* v = viewport();
  if (!c || !v) return {0, 0};
  UiRect inside = ContentInViewport(*c, *v);
  UiRect view = v->rect();
  return glm::max(Vec2(0), inside.size() - view.size());
}

Vec2 ScrollRect::Offset() const {
  RectTransform* c = _content.get();
  RectTransform* v = viewport();
  if (!c || !v) return {0, 0};
  UiRect inside = ContentInViewport(*c, *v);
  UiRect view = v->rect();
  // x: how far the content's left edge is left of the view's; y: how far its top is above.
  return {view.x - inside.x, inside.max().y - view.max().y};
}

void ScrollRect::SetOffset(Vec2 target) {
  RectTransform* c = _content.get();
  RectTransform* v = viewport();
  if (!c || !v) return;
  Vec2 range = Range();
  target = glm::clamp(target, Vec2(0), range);
  Vec2 now = Offset();
  Vec2 move{horizontal ? -(target.x - now.x) : 0.0f, vertical ? target.y - now.y : 0.0f};
  if (move == Vec2(0)) return;
  // The move is in viewport units; content lives in its parent's units.
  Vec3 worldMove = v->transform()->TransformDirection(Vec3(move, 0)) * v->transform()->lossyScale();
  Transform* parent = c->transform()->parent();
  Vec3 localMove = parent ? parent->InverseTransformDirection(worldMove) / parent->lossyScale() : worldMove;
  c->setAnchoredPosition(c->anchoredPosition() + Vec2(localMove));
}

void ScrollRect::ScrollBy(Vec2 screenDelta) {
  RectTransform* v = viewport();
  if (!v) return;
  Vec3 scale = v->transform()->lossyScale();
  Vec2 delta{screenDelta.x / scale.x, screenDelta.y / scale.y};
  // Dragging up moves the content up: further down the list.
  SetOffset(Offset() + Vec2(-delta.x, delta.y));
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  ScrollBy(eventData.delta);
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
  // The wheel turned away from the user shows earlier rows.
  Vec2 step = eventData.scrollDelta * scrollSensitivity;
  ScrollBy({-step.x, -step.y});
}

float ScrollRect::verticalNormalizedPosition() const {
  float range = Range().y;
  return range > 0 ? Offset().y / range : 0;
}

void ScrollRect::setVerticalNormalizedPosition(float value) {
  SetOffset({Offset().x, std::clamp(value, 0.0f, 1.0f) * Range().y});
}

float ScrollRect::horizontalNormalizedPosition() const {
  float range = Range().x;
  return range > 0 ? Offset().x / range : 0;
}

void ScrollRect::setHorizontalNormalizedPosition(float value) {
  SetOffset({std::clamp(value, 0.0f, 1.0f) * Range().x, Offset().y});
}

}  // namespace gb
