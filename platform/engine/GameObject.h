#pragma once

#include <cstdint>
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
  // Active itself and every parent active. The answer is remembered until some object of the
  // runtime is activated or deactivated, by SetActive or by a change of parent.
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
    Attach(std::move(component), Component::CallbacksOf<T>(), nullptr);
    return raw;
  }
  // Adds a component and lets `configure` set its fields before Awake runs.
  template <class T, class Configure>
  T* AddComponentWith(Configure&& configure) {
    auto component = std::make_shared<T>();
    T* raw = component.get();
    Attach(std::move(component), Component::CallbacksOf<T>(), [&] { configure(*raw); });
    return raw;
  }

  // The first live component of type T. Answers are remembered per type until the object's
  // components change, so repeated lookups cost no casts.
  template <class T>
  T* GetComponent() const {
    const void* type = TypeKey<T>();
    for (const Lookup& l : _lookups) {
      if (l.type != type) continue;
      if (!l.component || !l.component->destroyed()) return static_cast<T*>(l.found);
      break;  // the remembered one is gone: look again
    }
    T* found = nullptr;
    const Component* component = nullptr;
    for (const auto& c : _components) {
      if (c->destroyed()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) {
        found = t;
        component = c.get();
        break;
      }
    }
    Remember(type, component, found);
    return found;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    if (!GetComponent<T>()) return out;  // a remembered "none" spares a cast of every component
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

  void Attach(std::shared_ptr<Component> component, std::uint8_t callbacks, const std::function<void()>& configure);
  // Whatever was remembered of the activity of objects is stale.
  void HierarchyChanged() const { ++*_hierarchyEpoch; }
  const std::vector<Transform*>& ChildTransforms() const;
  static GameObject* ChildObject(const Transform* child);

  // One remembered GetComponent answer: the type asked for, the component found (null: none)
  // and it as that type.
  struct Lookup {
    const void* type;
    const Component* component;
    void* found;
  };
  template <class T>
  static const void* TypeKey() {
    static const char key = 0;
    return &key;
  }
  void Remember(const void* type, const Component* component, void* found) const;
  void ForgetLookups() { _lookups.clear(); }
  // After this object became active or inactive in the hierarchy by a change of its parent:
  // forgets what objects remember of their activity and runs ApplyActivation.
  void PropagateActivation(bool nowActive);
  // Runs the activation or deactivation calls for this object and its active children.
  void ApplyActivation(bool nowActive);
  void DestroyTree();
  void RemoveDestroyedComponents();

  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;
  bool _activeSelf = true;
  Transform* _transform = nullptr;
  Scene* _scene = nullptr;
  std::vector<std::shared_ptr<Component>> _components;
  mutable std::vector<Lookup> _lookups;
  std::uint64_t* _hierarchyEpoch;  // the runtime's count of hierarchy changes
  mutable std::uint64_t _activeEpoch = 0;
  mutable const Transform* _activeParent = nullptr;
  mutable bool _activeInHierarchy = false;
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
  for (Transform* child : ChildTransforms()) {
    if (T* t = ChildObject(child)->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (includeInactive || activeInHierarchy()) out = GetComponents<T>();
  for (Transform* child : ChildTransforms()) {
    auto more = ChildObject(child)->GetComponentsInChildren<T>(includeInactive);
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

inline bool Component::isActiveAndEnabled() const {
  return _enabled && _awoken && !destroyed() && _gameObject && !_gameObject->destroyPending() &&
         _gameObject->activeInHierarchy();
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
