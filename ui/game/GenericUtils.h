#pragma once

#include <optional>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace gb {

class InputField;
class RectTransform;
class Scene;

// Scene-object utilities shared by the game's screens.
class GenericUtils {
 public:
  GenericUtils() = delete;

  // True when an input field of the active scene has keyboard focus. The fields are collected
  // once from the active scene (inactive ones included) and kept until the active scene
  // changes.
  static bool IsFocusInputField();
  // Drops the collected input fields so the next IsFocusInputField() collects them again.
  static void OnActiveSceneChanged_ResetInputField(const std::string& previousSceneName, Scene& scene);

  // Sets the layer of `object` and its descendants; inactive ones only with includeInactive.
  static void SetLayerRecursively(GameObject* object, int layerIndex, bool includeInactive);
  // Destroys every child object (at the end of the frame), from the last to the first.
  static void RemoveChildren(Transform* node);
  // Switches every direct child on or off.
  static void SetChildrenActive(Transform* node, bool isActive);
  // 1 when a uniform random number in 0..1 is above 0.5, otherwise -1.
  static int GetNegativePositive();
  // Makes `rect` a child of `parentRect` covering exactly the parent's rectangle.
  static void SetAndStretchToParentSize(RectTransform* rect, RectTransform* parentRect);
  // `color` with its alpha replaced.
  static Vec4 SetAlpha(const Vec4& color, float alpha) { return {color.r, color.g, color.b, alpha}; }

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
  struct Statics {
    std::optional<std::vector<Ref<InputField>>> inputFields;
    bool isSetOnActiveSceneChanged_ResetInputField = false;
  };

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
