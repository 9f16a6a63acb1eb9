#pragma once

namespace gb {

// Takes over showing and hiding of a screen when it sits on the same object as the screen's
// UIBase (for example to animate the screen in and out).
class IUIExtension {
 public:
  virtual ~IUIExtension() = default;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

}  // namespace gb
