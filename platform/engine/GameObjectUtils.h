#pragma once

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace gb {

class Transform;

// Helpers over an object tree: layers, children, and finding, adding or removing components
// across an object and its descendants or ancestors.
class GameObjectUtils {
 public:
  GameObjectUtils() = delete;

  // Sets the layer of `object` and its descendants; inactive ones only with includeInactive.
  static void SetLayerRecursively(GameObject* object, int layerIndex, bool includeInactive);
  // Destroys every child object (at the end of the frame), from the last to the first.
  static void RemoveChildren(Transform* node);
  // Switches every direct child on or off.
  static void SetChildrenActive(Transform* node, bool isActive);

  // The object's T component, adding one when there is none.
  template <class T>
  static T* GetOrAddComponent(GameObject* object) {
    if (T* existing = object->GetComponent<T>()) return existing;
    return object->AddComponent<T>();
  }

  // Destroys at once every object among `object` and its descendants that has a T component.
  template <class T>
  static void RemoveObjectsByComponentInChildren(GameObject* object, bool includeInactive) {
    DestroyObjectsOf(object->GetComponentsInChildren<T>(includeInactive));
  }
  // Destroys at once every object among `object` and its ancestors that has a T component.
  template <class T>
  static void RemoveObjectsByComponentInParent(GameObject* object, bool includeInactive) {
    DestroyObjectsOf(ComponentsInParent<T>(object, includeInactive));
  }
  // Destroys at once every T component of `object`.
  template <class T>
  static void RemoveComponents(GameObject* object) {
    DestroyComponents(object->GetComponents<T>());
  }
  // The same for `object` and its descendants.
  template <class T>
  static void RemoveComponentsInChildren(GameObject* object, bool includeInactive) {
    DestroyComponents(object->GetComponentsInChildren<T>(includeInactive));
  }
  // The same for `object` and its ancestors.
  template <class T>
  static void RemoveComponentsInParent(GameObject* object, bool includeInactive) {
    DestroyComponents(ComponentsInParent<T>(object, includeInactive));
  }

 private:
  template <class T>
  static std::vector<T*> ComponentsInParent(GameObject* object, bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* o = object; o; o = o->parentObject()) {
      if (!includeInactive && !o->activeInHierarchy()) continue;
      for (T* c : o->GetComponents<T>()) out.push_back(c);
    }
    return out;
  }
  // Destroying an object takes its children with it, so the owners are held weakly and each
  // is destroyed only while it is still there.
  template <class T>
  static void DestroyObjectsOf(const std::vector<T*>& components) {
    std::vector<Ref<GameObject>> owners;
    for (T* c : components) owners.emplace_back(c->gameObject());
    for (Ref<GameObject>& owner : owners) {
      if (GameObject* o = owner.get()) DestroyImmediate(o);
    }
  }
  template <class T>
  static void DestroyComponents(const std::vector<T*>& components) {
    std::vector<Ref<Component>> refs(components.begin(), components.end());
    for (Ref<Component>& ref : refs) {
      if (Component* c = ref.get()) DestroyImmediate(c);
    }
  }
};

}  // namespace gb
