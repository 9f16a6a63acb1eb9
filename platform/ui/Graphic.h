#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace gb {

class Canvas;
class RectTransform;
class UiDrawList;

// Base of the visible UI elements: a colour, a tint (set by selectables and toggles, multiplied
// in), and whether the element catches pointer hits. An object with a Graphic gets a
// RectTransform when it wakes, if it has none.
class Graphic : public Component {
 public:
  const Vec4& color() const { return _color; }
  void setColor(const Vec4& value) { _color = value; }
  const Vec4& tintColor() const { return _tint; }
  void setTintColor(const Vec4& value) { _tint = value; }
  bool raycastTarget() const { return _raycastTarget; }
  void setRaycastTarget(bool value) { _raycastTarget = value; }

  RectTransform* rectTransform() const;
  // The nearest canvas on this object or above it.
  Canvas* canvas() const;
  // color × tint, with the alpha of the enclosing canvas groups.
  Vec4 EffectiveColor() const { return Effective(_color); }
  // Any colour of the element as drawn: × tint, with the alpha of the enclosing canvas groups.
  Vec4 Effective(const Vec4& base) const;

  // Appends this element's commands to the list.
  virtual void AppendDrawCommands(UiDrawList& list) const = 0;

  void Awake() override;

 protected:
  Vec4 _color{1, 1, 1, 1};

 private:
  Vec4 _tint{1, 1, 1, 1};
  bool _raycastTarget = true;
};

}  // namespace gb
