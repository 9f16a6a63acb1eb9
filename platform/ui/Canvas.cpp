/*
 * Keeps root canvases fitted to the screen, lays out the elements below them and walks them in
 * draw order. Enabled canvases register in a per-runtime list, from which RootCanvases picks the
 * roots, sorts them and lays each out before returning them. Visit does no layout itself, so it
 * relies on an earlier UpdateLayout for current placements.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiScreen.h"

namespace gb {

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  auto& registry = Runtime::Current().Slot<Registry>().enabled;
  registry.emplace_back(this);
  // The first canvas of a runtime starts its pointer and keyboard processing.
  EventSystem::Current();
}

void Canvas::OnDisable() {
  auto& registry = Runtime::Current().Slot<Registry>().enabled;
  // Drops entries whose canvas is gone along with this one.
  registry.erase(std::remove_if(registry.begin(), registry.end(), [this](const Ref<Canvas>& c) { return !c || c.get() == this; }),
                 registry.end());
}

bool Canvas::isRootCanvas() const {
  Transform* parent = transform()->parent();
  return !parent || !parent->gameObject()->GetComponentInParent<Canvas>();
}

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

float Canvas::scaleFactor() const {
  if (!isRootCanvas()) {
    // Not being a root guarantees a parent and a canvas above; the recursion ends at the root.
    Canvas* root = transform()->parent()->gameObject()->GetComponentInParent<Canvas>();
    return root->scaleFactor();
  }
  Vec2 screen = UiScreen::size();
  // At least 1 on each axis, so the divisions below never meet zero.
  Vec2 reference = glm::max(_referenceResolution, Vec2(1));
  float logWidth = std::log2(screen.x / reference.x);
  float logHeight = std::log2(screen.y / reference.y);
  float match = std::clamp(_match, 0.0f, 1.0f);
  // Mixing logarithms gives a geometric mean: a 2560 × 720 screen with a 1280 × 720 reference has
  // logs 1 and 0, so a match of 0.5 gives 2^0.5, about 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void Canvas::FitToScreen() {
  RectTransform* rect = rectTransform();
  // The flag stops recursion, since layout queries on this rectangle run FitToScreen again.
  if (!rect || _fitting) return;
  _fitting = true;
  if (isRootCanvas()) {
    Vec2 screen = UiScreen::size();
    float scale = scaleFactor();
    Transform* t = transform();
    if (rect->anchorMin() != Vec2(0) || rect->anchorMax() != Vec2(0) || rect->pivot() != Vec2(0.5f)) {
      rect->SetLayout({0, 0}, {0, 0}, {0.5f, 0.5f}, rect->anchoredPosition(), rect->sizeDelta());
    }
    // Each value is written only when it differs, so a fitted canvas is left untouched.
    if (rect->sizeDelta() != screen / scale) rect->setSizeDelta(screen / scale);
    Vec3 center(screen * 0.5f, t->position().z);
    if (t->position() != center) t->setPosition(center);
    if (t->localScale() != Vec3(scale, scale, 1)) t->setLocalScale({scale, scale, 1});
    if (t->localRotation() != IdentityQuat()) t->setLocalRotation(IdentityQuat());
  }
  _fitting = false;
}

void Canvas::UpdateLayout() {
  FitToScreen();
  // Parents before children, so every element sees its parent's current rectangle.
  std::vector<Transform*> stack{transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    GameObject* object = t->gameObject();
    // Runs before the active check, so an inactive element is still synced while its subtree is
    // skipped.
    if (RectTransform* r = object->GetComponent<RectTransform>()) r->Sync();
    if (!object->activeInHierarchy()) continue;
    if (LayoutGroup* group = object->GetComponent<LayoutGroup>(); group && group->isActiveAndEnabled()) group->Arrange();
    // Pushed in reverse so the first child is popped first.
    for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
  }
}

void Canvas::Visit(const Visitor& visitor) const {
  std::function<void(Transform*)> walk = [&](Transform* t) {
    GameObject* object = t->gameObject();
    if (!object->activeInHierarchy()) return;
    for (Graphic* g : object->GetComponents<Graphic>()) {
      if (g->isActiveAndEnabled() && visitor.graphic) visitor.graphic(*g);
    }
    RectMask* mask = object->GetComponent<RectMask>();
    // The object's own graphics were visited above, outside its mask; a mask without children
    // reports nothing.
    bool masking = mask && mask->isActiveAndEnabled() && !t->children().empty();
    if (masking && visitor.pushMask) visitor.pushMask(*object->GetComponent<RectTransform>());
    // A copy, so a callback may change the child list during the walk.
    std::vector<Transform*> children = t->children();
    for (Transform* child : children) walk(child);
    if (masking && visitor.popMask) visitor.popMask();
  };
  walk(transform());
}

std::vector<Canvas*> Canvas::RootCanvases() {
  auto& registry = Runtime::Current().Slot<Registry>().enabled;
  std::vector<Canvas*> roots;
  for (const Ref<Canvas>& ref : registry) {
    Canvas* c = ref.get();
    if (c && c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  }
  // Stable, so equal orders keep the order of enabling.
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
  for (Canvas* c : roots) c->UpdateLayout();
  return roots;
}

}  // namespace gb
