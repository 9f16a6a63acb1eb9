#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/ICanvasRaycastFilter.h"

namespace gb {

class GameObject;

// Opacity and input switches for a whole subtree of UI elements. Groups nest: alphas
// multiply and a group that is not interactable or does not block raycasts switches that
// off for everything below it, unless a lower group has `ignoreParentGroups`. A group only
// acts while it is enabled on an active object.
class CanvasGroup : public Component, public ICanvasRaycastFilter {
 public:
  float alpha() const { return _alpha; }
  void setAlpha(float value);  // clamped to 0..1
  bool interactable() const { return _interactable; }
  void setInteractable(bool value) { _interactable = value; }
  bool blocksRaycasts() const { return _blocksRaycasts; }
  void setBlocksRaycasts(bool value) { _blocksRaycasts = value; }
  bool ignoreParentGroups() const { return _ignoreParentGroups; }
  void setIgnoreParentGroups(bool value) { _ignoreParentGroups = value; }

  bool IsRaycastLocationValid(Vec2 screenPoint, const Camera* eventCamera) override { return _blocksRaycasts; }

  // The product of the alphas of the groups on `object` and above it.
  static float EffectiveAlpha(const GameObject* object);
  // False when a group on `object` or above it is not interactable.
  static bool AllowsInteraction(const GameObject* object);

 private:
  float _alpha = 1;
  bool _interactable = true;
  bool _blocksRaycasts = true;
  bool _ignoreParentGroups = false;
};

}  // namespace gb
