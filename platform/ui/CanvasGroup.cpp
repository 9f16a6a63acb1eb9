/*
 * Combines the groups that affect an object by walking from it up through its parents.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace gb {

void CanvasGroup::setAlpha(float value) { _alpha = std::clamp(value, 0.0f, 1.0f); }

namespace {

template <class F>
void ForEachGroup(const GameObject* object, F&& f) {
  for (const GameObject* o = object; o; o = o->parentObject()) {
    bool stop = false;
    for (CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
      if (!group->isActiveAndEnabled()) continue;
      f(*group);
      // The walk stops only after this object's remaining groups have also been applied.
      if (group->ignoreParentGroups()) stop = true;
    }
    if (stop) return;
  }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* object) {
  // Starts at 1, so no groups means opaque; two nested groups of 0.5 give 0.25.
  float alpha = 1;
  ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= g.alpha(); });
  return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
  bool allowed = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { allowed = allowed && g.interactable(); });
  return allowed;
}

}  // namespace gb
