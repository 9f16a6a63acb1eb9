/*
 * Answers whether an input field has the focus from a cached list kept per runtime, and stretches
 * elements over their parents. The first query fills the list, and a scene change empties it
 * through the listener that IsFocusInputField adds.
 */
#include "platform/ui/UiUtils.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
// InputField.h uses Text and Graphic without including them.
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"

namespace gb {

bool UiUtils::IsFocusInputField() {
  Runtime& runtime = Runtime::Current();
  Statics& statics = runtime.Slot<Statics>();
  // An empty optional means not collected yet, whereas an empty vector means the scene has no
  // fields, so such a scene is not searched on every call.
  if (!statics.inputFields) {
    statics.inputFields.emplace();
    for (GameObject* root : runtime.scenes().activeScene().GetRootGameObjects()) {
      for (InputField* field : root->GetComponentsInChildren<InputField>(true)) statics.inputFields->emplace_back(field);
    }
  }
  for (const Ref<InputField>& field : *statics.inputFields) {
    if (field && field->isFocused()) return true;
  }
  // The flag outlives the reset of the list, so the listener is added once per runtime and not
  // after each scene change.
  if (!statics.isSetOnActiveSceneChanged_ResetInputField) {
    statics.isSetOnActiveSceneChanged_ResetInputField = true;
    runtime.scenes().activeSceneChanged.AddListener(&UiUtils::OnActiveSceneChanged_ResetInputField);
  }
  return false;
}

void UiUtils::OnActiveSceneChanged_ResetInputField(const std::string& /*previousSceneName*/, Scene& /*scene*/) {
  Runtime::Current().Slot<Statics>().inputFields.reset();
}

void UiUtils::SetAndStretchToParentSize(RectTransform* rect, RectTransform* parentRect) {
  if (!rect || !parentRect) return;
  rect->SetParent(parentRect);
  // With the anchors spanning the whole parent, a zero size delta makes the element exactly
  // the parent's size.
  rect->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // A leftover scale would still enlarge or shrink the stretched rectangle.
  rect->transform()->setLocalScale({1, 1, 1});
}

}  // namespace gb
