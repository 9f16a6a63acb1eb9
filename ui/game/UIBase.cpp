/*
 * Shows and hides a screen by raising the matching event first and then switching the root object,
 * or by handing the change to an extension on the same object. Awake, Show and Hide set one shared
 * flag, and Awake does nothing once it is set. The root is read after the event, because a
 * listener may have destroyed it.
 */
#include "ui/game/UIBase.h"

#include "platform/engine/GameObject.h"
#include "ui/game/IUIExtension.h"

namespace gb {

void UIBase::ValidateRoot() {
  if (!_root) _root.Reset(gameObject());
}

IUIExtension* UIBase::UIExtension() {
  if (!_findUIExtension) {
    // Set even when the search finds nothing, so an extension added after the first call is not
    // picked up.
    _findUIExtension = true;
    for (const auto& component : gameObject()->components()) {
      if (component->destroyed()) continue;
      if (auto* extension = dynamic_cast<IUIExtension*>(component.get())) {
        _uiExtension = extension;
        _uiExtensionComponent.Reset(component.get());
        break;
      }
    }
  }
  // An extension destroyed since it was found no longer takes part.
  return _uiExtensionComponent ? _uiExtension : nullptr;
}

void UIBase::Awake() {
  if (_isAwaken) return;
  _isAwaken = true;
  ValidateRoot();
  if (_hideOnAwake) {
    onHide.Invoke();
    if (GameObject* root = _root.get()) root->SetActive(false);
  }
}

void UIBase::Show() {
  // Set before the root is switched on, so an Awake that follows returns early instead of hiding
  // the screen again.
  _isAwaken = true;
  ValidateRoot();
  onShow.Invoke();
  GameObject* root = _root.get();
  if (!root) return;  // a listener destroyed the screen
  if (_moveToLastSiblingOnShow) root->transform()->SetAsLastSibling();
  if (IUIExtension* extension = UIExtension()) {
    extension->Show();
  } else {
    root->SetActive(true);
  }
}

void UIBase::Hide() {
  _isAwaken = true;
  ValidateRoot();
  onHide.Invoke();
  GameObject* root = _root.get();
  if (!root) return;  // a listener destroyed the screen
  if (IUIExtension* extension = UIExtension()) {
    extension->Hide();
  } else {
    root->SetActive(false);
  }
}

bool UIBase::IsVisible() {
  ValidateRoot();
  return _root->activeSelf();
}

}  // namespace gb
