#include "ui/game/GenericUtils.h"

#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
// InputField.h uses Text and Graphic without including them.
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"

namespace gb {

bool GenericUtils::IsFocusInputField() {
  Runtime& runtime = Runtime::Current();
  Statics& statics = runtime.Slot<Statics>();
  if (!statics.inputFields) {
    statics.inputFields.emplace();
    for (GameObject* root : runtime.scenes().activeScene().GetRootGameObjects()) {
      for (InputField* field : root->GetComponentsInChildren<InputField>(true)) statics.inputFields->emplace_back(field);
    }
  }
  for (const Ref<InputField>& field : *statics.inputFields) {
    if (field && field->isFocused()) return true;
  }
  if (!statics.isSetOnActiveSceneChanged_ResetInputField) {
    statics.isSetOnActiveSceneChanged_ResetInputField = true;
    runtime.scenes().activeSceneChanged.AddListener(&GenericUtils::OnActiveSceneChanged_ResetInputField);
  }
  return false;
}

void GenericUtils::OnActiveSceneChanged_ResetInputField(const std::string& /*previousSceneName*/, Scene& /*scene*/) {
  Runtime::Current().Slot<Statics>().inputFields.reset();
}

void GenericUtils::SetLayerRecursively(GameObject* object, int layerIndex, bool includeInactive) {
  if (!object) return;
  for (Transform* t : object->GetComponentsInChildren<Transform>(includeInactive)) t->gameObject()->setLayer(layerIndex);
}

void GenericUtils::RemoveChildren(Transform* node) {
  if (!node) return;
  for (int i = node->childCount() - 1; i >= 0; --i) Destroy(node->GetChild(i)->gameObject());
}

void GenericUtils::SetChildrenActive(Transform* node, bool isActive) {
  if (!node) return;
  // Copied: switching a child can run code that changes the children.
  std::vector<Transform*> children = node->children();
  for (Transform* child : children) child->gameObject()->SetActive(isActive);
}

int GenericUtils::GetNegativePositive() { return Random::value() > 0.5f ? 1 : -1; }

void GenericUtils::SetAndStretchToParentSize(RectTransform* rect, RectTransform* parentRect) {
  if (!rect || !parentRect) return;
  rect->SetParent(parentRect);
  // With the anchors spanning the whole parent, a zero size delta makes the element exactly
  // the parent's size.
  rect->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  rect->transform()->setLocalScale({1, 1, 1});
}

}  // namespace gb
