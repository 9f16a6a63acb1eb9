/*
 * Applies a layer, a scheduled destruction or an active switch to a subtree or to direct children;
 * a null argument does nothing.
 */
#include "platform/engine/GameObjectUtils.h"

#include "platform/engine/Transform.h"

namespace gb {

void GameObjectUtils::SetLayerRecursively(GameObject* object, int layerIndex, bool includeInactive) {
  if (!object) return;
  // Each object in the tree has a Transform, so asking for that type visits them one by one.
  for (Transform* t : object->GetComponentsInChildren<Transform>(includeInactive)) t->gameObject()->setLayer(layerIndex);
}

void GameObjectUtils::RemoveChildren(Transform* node) {
  if (!node) return;
  for (int i = node->childCount() - 1; i >= 0; --i) Destroy(node->GetChild(i)->gameObject());
}

void GameObjectUtils::SetChildrenActive(Transform* node, bool isActive) {
  if (!node) return;
  // Copied: switching a child can run code that changes the children.
  std::vector<Transform*> children = node->children();
  for (Transform* child : children) child->gameObject()->SetActive(isActive);
}

}  // namespace gb
