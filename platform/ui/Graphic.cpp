/*
 * Gives a UI element its rectangle, its canvas and its final drawing colour.
 */
#include "platform/ui/Graphic.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace gb {

void Graphic::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

Vec4 Graphic::Effective(const Vec4& base) const {
  Vec4 c = base * _tint;
  // Groups fade only the alpha: 0.8 after tinting under groups totalling 0.5 gives 0.4.
  c.a *= CanvasGroup::EffectiveAlpha(gameObject());
  return c;
}

}  // namespace gb
