#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiEventHandlers.h"

namespace gb {

class Graphic;

// Base of the interactive widgets: whether it takes input, and a colour tint of its target
// graphic for its state (normal, highlighted under the pointer, pressed, selected, disabled).
// A widget is interactable when its own switch is on and no canvas group above it says no.
// Pressing an interactable widget selects it (gives it keyboard focus).
class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Selected, Disabled };
  struct ColorBlock {
    Vec4 normalColor{1, 1, 1, 1};
    Vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1};
    Vec4 selectedColor{0.96f, 0.96f, 0.96f, 1};
    Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  };

  bool interactable() const { return _interactable; }
  void setInteractable(bool value);
  Graphic* targetGraphic() const { return _targetGraphic.get(); }
  void setTargetGraphic(Graphic* graphic);
  const ColorBlock& colors() const { return _colors; }
  void setColors(const ColorBlock& value);

  bool IsInteractable() const;
  State currentState() const;
  bool isPointerInside() const { return _pointerInside; }
  bool isPointerDown() const { return _pointerDown; }

  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnSelect() override;
  void OnDeselect() override;

  void Awake() override;
  void Update() override { ApplyTint(); }
  void OnDisable() override;

 protected:
  void ApplyTint();

 private:
  bool _interactable = true;
  Ref<Graphic> _targetGraphic;
  ColorBlock _colors;
  bool _pointerInside = false;
  bool _pointerDown = false;
  bool _selected = false;
};

}  // namespace gb
