/*
 * Limits pointer hits to the object's rectangle, which Awake adds if it is absent. Without a
 * rectangle the filter vetoes nothing.
 */
#include "platform/ui/RectMask.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace gb {

void RectMask::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

bool RectMask::IsRaycastLocationValid(Vec2 screenPoint, const Camera* eventCamera) {
  RectTransform* rect = GetComponent<RectTransform>();
  return !rect || rect->ContainsScreenPoint(screenPoint);
}

}  // namespace gb
