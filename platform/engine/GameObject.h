#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace gb {

class Scene;
class Transform;

// A scene object: a transform, a name, a layer, an active flag and the components it owns.
// Objects are owned by their scene; Create() puts a new object into the scene being built,
// or the active scene.
class GameObject : public Object {
 public:
  static GameObject* Create(std::string name = "GameObject");
  static GameObject* Create(std::string name, Transform* parent);
  static GameObject* CreateInScene(std::string name, Scene& scene);
  // First active object with that name in the loaded scenes, or null.
  static GameObject* Find(std::string_view name);

  explicit GameObject(std::string name);
  ~GameObject() override;

  const std::string& name() const { return _name; }
  void setName(std::string name) { _name = std::move(name); }
  int layer() const { return _layer; }
  void setLayer(int layer);
  const std::string& tag() const { return _tag; }
  void setTag(std::string tag) { _tag = std::move(tag); }

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const;
  void SetActive(bool value);

  Transform* transform() const { return _transform; }
  Scene* scene() const { return _scene; }

  // Adds a component constructed from `args`; Awake and OnEnable run at once when the
  // object is active.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component), nullptr);
    return raw;
  }
  // Adds a component and lets `configure` set its fields before Awake runs.
  template <class T, class Configure>
  T* AddComponentWith(Configure&& configure) {
    auto component = std::make_shared<T>();
    T* raw = component.get();
    Attach(std::move(component), [&] { configure(*raw); });
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : _components) {
      if (c->destroyed()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components) {
      if (c->destroyed()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::shared_ptr<Component>>& components() const { return _components; }
  std::vector<GameObject*> childObjects() const;
  GameObject* parentObject() const;

 private:
  friend class Runtime;
  friend class Transform;
  friend class Scene;
  friend class SceneManager;
  friend class ActivationBatch;
  friend void Destroy(GameObject*);
  friend void DestroyImmediate(GameObject*);
  friend void DestroyImmediate(Component*);
  friend void DontDestroyOnLoad(GameObject*);

  void Attach(std::shared_ptr<Component> component, const std::function<void()>& configure);
  // Runs the activation or deactivation calls for this object and its active children.
  void PropagateActivation(bool nowActive);
  void DestroyTree();
  void RemoveDestroyedComponents();

  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;
  bool _activeSelf = true;
  Transform* _transform = nullptr;
  Scene* _scene = nullptr;
  std::vector<std::shared_ptr<Component>> _components;
  bool _destroying = false;  // DestroyTree has begun
  // Components refused while the object was being destroyed; freed with the object.
  std::vector<std::shared_ptr<Component>> _orphans;
};

// Destroys at the end of the frame (children and components with it).
void Destroy(GameObject* object);
void Destroy(Component* component);
// Destroys at once.
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);
// Moves a root object (and its children) to the scene that survives scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace gb

namespace gb {

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (includeInactive || activeInHierarchy()) {
    if (T* t = GetComponent<T>()) return t;
  }
  for (GameObject* child : childObjects()) {
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (includeInactive || activeInHierarchy()) out = GetComponents<T>();
  for (GameObject* child : childObjects()) {
    auto more = child->GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* o = this; o; o = o->parentObject()) {
    if (T* c = o->GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return _gameObject ? _gameObject->GetComponent<T>() : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return _gameObject ? _gameObject->GetComponents<T>() : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return _gameObject ? _gameObject->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
  return _gameObject ? _gameObject->GetComponentInParent<T>() : nullptr;
}

}  // namespace gb

#include "platform/engine/Transform.h"
