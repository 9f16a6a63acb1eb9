#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace gb {

class Graphic;
class RectTransform;

// The root of a tree of UI elements drawn over the screen. A root canvas (one with no canvas
// above it) fills the screen: its rectangle is the screen size divided by its scale factor,
// which scales the 1280 × 720 design resolution to the screen (the logarithmic mix of the
// width and height ratios by `matchWidthOrHeight`: 0 follows the width, 1 the height).
// Canvases draw in increasing `sortingOrder` (then in the order they were enabled); pointer
// hits look at the highest first. A canvas below another canvas is a plain part of that tree.
class Canvas : public Component {
 public:
  int sortingOrder() const { return _sortingOrder; }
  void setSortingOrder(int value) { _sortingOrder = value; }
  Vec2 referenceResolution() const { return _referenceResolution; }
  void setReferenceResolution(Vec2 value) { _referenceResolution = value; }
  float matchWidthOrHeight() const { return _match; }
  void setMatchWidthOrHeight(float value) { _match = value; }

  bool isRootCanvas() const;
  // Design pixels to screen pixels.
  float scaleFactor() const;
  RectTransform* rectTransform() const;

  // Sizes, places and scales a root canvas to fill the screen; nothing for other canvases.
  // Every layout query on the canvas's rectangle runs it, so it is always current.
  void FitToScreen();
  // FitToScreen, then brings every element's placement below the canvas up to date.
  void UpdateLayout();
  // Visits the enabled graphics of active objects below the canvas in draw order, with
  // whether each lies under a clipping RectMask (entering and leaving masks reported by
  // the two other callbacks).
  struct Visitor {
    std::function<void(Graphic&)> graphic;
    std::function<void(RectTransform&)> pushMask;
    std::function<void()> popMask;
  };
  void Visit(const Visitor& visitor) const;

  // The enabled root canvases of the current runtime in draw order, each laid out.
  static std::vector<Canvas*> RootCanvases();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Registry {
    std::vector<Ref<Canvas>> enabled;
  };

  int _sortingOrder = 0;
  Vec2 _referenceResolution{1280, 720};
  float _match = 0.5f;
  bool _fitting = false;
};

}  // namespace gb
