#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace gb {

class GameObject;
class IUIExtension;

// Base of every screen and dialog that can be shown and hidden. The screen is visible while
// its `root` object (the component's own object unless set) is switched on, or as an
// IUIExtension on the same object shows it.
//
// With `hideOnAwake` the creation step raises onHide and switches `root` off. A Show() or
// Hide() before the creation step counts as the creation, so a screen shown before its
// object first wakes stays shown.
class UIBase : public Component {
 public:
  // Raised on every show, before the screen becomes visible.
  Event<> onShow;
  // Raised on every hide, before the screen is hidden.
  Event<> onHide;

  GameObject* root() const { return _root.get(); }
  void setRoot(GameObject* value) { _root.Reset(value); }
  bool hideOnAwake() const { return _hideOnAwake; }
  void setHideOnAwake(bool value) { _hideOnAwake = value; }
  bool moveToLastSiblingOnShow() const { return _moveToLastSiblingOnShow; }
  void setMoveToLastSiblingOnShow(bool value) { _moveToLastSiblingOnShow = value; }

  // The creation step; screens that override it call UIBase::Awake().
  void Awake() override;
  virtual void Show();
  virtual void Hide();
  // Whether `root` itself is switched on, whatever its parents are.
  virtual bool IsVisible();

  // Uses the component's own object when `root` is not set (or is gone).
  void ValidateRoot();
  // The extension on the same object, looked for once on first use; null when there is none.
  IUIExtension* UIExtension();

 private:
  Ref<GameObject> _root;
  bool _hideOnAwake = false;
  bool _moveToLastSiblingOnShow = false;
  bool _isAwaken = false;
  bool _findUIExtension = false;
  IUIExtension* _uiExtension = nullptr;
  Ref<Component> _uiExtensionComponent;  // the component behind _uiExtension
};

}  // namespace gb
