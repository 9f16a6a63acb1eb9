/*
 * Places children by walking a cursor along the stacking axis and giving each a top-left anchored
 * layout. The group's own size is fitted first, because stretched children take their cross size
 * from its rectangle. Layouts are written only when something differs, so repeated passes over a
 * settled group change nothing.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"

namespace gb {

namespace {

// Inactive children, those about to be destroyed and those without a RectTransform take no space
// and are left where they are.
std::vector<RectTransform*> Stacked(const Component& group) {
  std::vector<RectTransform*> out;
  for (Transform* child : group.transform()->children()) {
    GameObject* o = child->gameObject();
    if (!o->activeSelf() || o->destroyPending()) continue;
    if (RectTransform* r = o->GetComponent<RectTransform>()) out.push_back(r);
  }
  return out;
}

}  // namespace

void LayoutGroup::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

// Spacing counts only between children: heights 30 and 30, spacing 5 and padding 10 at both ends
// give 85.
float LayoutGroup::contentExtent() const {
  bool vertical = axis == Axis::Vertical;
  float extent = vertical ? padding.top + padding.bottom : padding.left + padding.right;
  std::vector<RectTransform*> children = Stacked(*this);
  for (std::size_t i = 0; i < children.size(); ++i) {
    Vec2 size = children[i]->sizeDelta();
    extent += vertical ? size.y : size.x;
    if (i > 0) extent += spacing;
  }
  return extent;
}

void LayoutGroup::Arrange() {
  RectTransform* self = GetComponent<RectTransform>();
  if (!self) return;
  bool vertical = axis == Axis::Vertical;
  if (fitContent) {
    Vec2 size = self->sizeDelta();
    float extent = contentExtent();
    // Fits only when the anchors coincide on this axis, since only then is sizeDelta the size
    // itself.
    if (vertical && self->anchorMin().y == self->anchorMax().y && size.y != extent) self->setSizeDelta({size.x, extent});
    if (!vertical && self->anchorMin().x == self->anchorMax().x && size.x != extent) self->setSizeDelta({extent, size.y});
  }
  UiRect own = self->rect();
  float cursor = vertical ? padding.top : padding.left;
  for (RectTransform* child : Stacked(*this)) {
    Vec2 size = child->sizeDelta();
    if (controlChildSize) {
      if (vertical) size.x = own.width - padding.left - padding.right;
      else size.y = own.height - padding.top - padding.bottom;
    }
    Vec2 pivot = child->pivot();
    Vec2 topLeft = vertical ? Vec2(padding.left, -cursor) : Vec2(cursor, -padding.top);
    // Moves from the child's top-left corner to its pivot, with y negative downwards. A 100×30
    // child with a centred pivot and its corner at (10, -10) lands at (60, -25).
    Vec2 position = topLeft + Vec2(pivot.x * size.x, -(1 - pivot.y) * size.y);
    if (child->anchorMin() != Vec2(0, 1) || child->anchorMax() != Vec2(0, 1) || child->sizeDelta() != size ||
        child->anchoredPosition() != position) {
      child->SetLayout({0, 1}, {0, 1}, pivot, position, size);
    }
    cursor += (vertical ? size.y : size.x) + spacing;
  }
}

}  // namespace gb
