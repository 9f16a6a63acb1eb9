/*
 * Creates game objects, tracks whether they are active and drives their components through waking,
 * enabling, disabling and destruction. Attaching a component and activating an object share one
 * pattern: mark the step done, run the callback, then check the state again, because a callback
 * may deactivate or destroy what it runs on. Tree walks therefore use copied component lists and
 * weak references to children. Destroy only schedules the removal with the runtime, while
 * DestroyImmediate tears down at once, children before their parent.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"

namespace gb {

GameObject::GameObject(std::string name)
    : _name(std::move(name)), _hierarchyEpoch(&Runtime::Current().hierarchyEpoch()) {}
GameObject::~GameObject() = default;

GameObject* GameObject::CreateInScene(std::string name, Scene& scene) {
  auto object = std::make_shared<GameObject>(std::move(name));
  GameObject* raw = object.get();
  auto transform = std::make_shared<Transform>();
  // The transform bypasses Attach, so its flags are set by hand: it counts as awake without an
  // Awake call, and _isTransform makes setEnabled and the activation loop skip it.
  transform->_isTransform = true;
  transform->_awoken = true;
  transform->_gameObject = raw;
  raw->_transform = transform.get();
  raw->_components.push_back(std::move(transform));
  scene.Add(std::move(object));
  return raw;
}

GameObject* GameObject::Create(std::string name) {
  return CreateInScene(std::move(name), Runtime::Current().scenes().creationScene());
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  GameObject* object = Create(std::move(name));
  if (parent) object->transform()->SetParent(parent, false);
  return object;
}

GameObject* GameObject::Find(std::string_view name) {
  for (Scene* scene : Runtime::Current().scenes().loadedScenes()) {
    for (const auto& object : scene->objects()) {
      if (!object->destroyed() && object->_name == name && object->activeInHierarchy()) return object.get();
    }
  }
  return nullptr;
}

void GameObject::setLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Error("A game object can only be in one layer. The layer needs to be in the range [0...31]");
    return;
  }
  _layer = layer;
}

const std::vector<Transform*>& GameObject::ChildTransforms() const { return _transform->children(); }

GameObject* GameObject::ChildObject(const Transform* child) { return child->gameObject(); }

void GameObject::Remember(const void* type, const Component* component, void* found) const {
  for (Lookup& l : _lookups) {
    if (l.type == type) {
      l = {type, component, found};
      return;
    }
  }
  _lookups.push_back({type, component, found});
}

std::vector<GameObject*> GameObject::childObjects() const {
  std::vector<GameObject*> out;
  for (Transform* child : _transform->children()) out.push_back(child->gameObject());
  return out;
}

GameObject* GameObject::parentObject() const {
  Transform* parent = _transform->parent();
  return parent ? parent->gameObject() : nullptr;
}

bool GameObject::activeInHierarchy() const {
  // A remembered answer holds while no object was activated, deactivated or destroyed and the
  // parent is the same: a parent change that alters the answer goes through PropagateActivation.
  const Transform* parent = _transform->parent();
  if (_activeEpoch == *_hierarchyEpoch && _activeParent == parent) return _activeInHierarchy;
  // Climbs towards the root, stopping at the first object that is switched off itself or has a
  // remembered answer, and refreshes the cache of those it passes.
  const bool active = _activeSelf && (!parent || parent->gameObject()->activeInHierarchy());
  _activeEpoch = *_hierarchyEpoch;
  _activeParent = parent;
  _activeInHierarchy = active;
  return active;
}

void GameObject::SetActive(bool value) {
  if (value == _activeSelf) return;
  // Read before the flag changes, since only a change of the effective state runs callbacks:
  // switching on a child of an inactive parent gives false before and after, so nothing wakes.
  bool wasActive = activeInHierarchy();
  _activeSelf = value;
  HierarchyChanged();
  bool nowActive = activeInHierarchy();
  if (wasActive != nowActive) ApplyActivation(nowActive);
}

void GameObject::Attach(std::shared_ptr<Component> component, std::uint8_t callbacks,
                        const std::function<void()>& configure) {
  Component* raw = component.get();
  if (destroyed() || _destroying) {
    // The component is kept by nobody and never wakes; its object is going.
    Log::Error("A component cannot be added to '" + _name + "' while it is being destroyed.");
    // _orphans takes over the shared pointer so the component outlives this call, and the
    // destroyed flag tells a caller holding it that it is dead.
    raw->_destroyed = true;
    _orphans.push_back(std::move(component));
    return;
  }
  raw->_gameObject = this;
  raw->_callbacks = callbacks;
  _components.push_back(std::move(component));
  ForgetLookups();
  Runtime& runtime = Runtime::Current();
  runtime.RegisterComponent(raw);
  // Runs before Awake so that Awake sees the configured values; it may also deactivate or destroy
  // the object, hence the check that follows.
  if (configure) configure();
  if (!activeInHierarchy() || destroyed()) return;
  if (runtime.activationDeferred()) {
    runtime.DeferActivation(this);
    return;
  }
  raw->_awoken = true;
  raw->Awake();
  // Awake may have disabled the component, destroyed something or toggled the object; a nested
  // activation may already have called OnEnable, which _enableCalled shows.
  if (raw->_enabled && !raw->destroyed() && !_destroyPending && !raw->_enableCalled && activeInHierarchy()) {
    raw->_enableCalled = true;
    raw->OnEnable();
  }
}

void GameObject::PropagateActivation(bool nowActive) {
  HierarchyChanged();
  ApplyActivation(nowActive);
}

void GameObject::ApplyActivation(bool nowActive) {
  if (destroyed()) return;
  Runtime& runtime = Runtime::Current();
  if (nowActive && runtime.activationDeferred()) {
    runtime.DeferActivation(this);
  } else {
    auto components = _components;  // callbacks may add or remove components
    for (const auto& c : components) {
      if (c->_isTransform || c->destroyed()) continue;
      if (nowActive) {
        // Stops when a callback has switched this object or an ancestor off again, so that the
        // remaining components are not woken on an inactive object.
        if (!activeInHierarchy()) break;
        if (!c->_awoken) {
          c->_awoken = true;
          c->Awake();
        }
        if (c->_enabled && !c->_enableCalled && !c->destroyed() && !_destroyPending && activeInHierarchy()) {
          c->_enableCalled = true;
          c->OnEnable();
        }
      } else {
        if (c->_enableCalled) {
          c->_enableCalled = false;
          c->OnDisable();
        }
        runtime.routines().StopAll(c.get());
      }
    }
  }
  // Callbacks may destroy siblings at once: hold the children weakly.
  std::vector<Ref<GameObject>> children;
  for (Transform* child : _transform->children()) children.emplace_back(child->gameObject());
  for (const Ref<GameObject>& child : children) {
    // A child that is off itself was inactive before and stays so, which ends the walk for its
    // whole subtree.
    if (GameObject* o = child.get(); o && o->_activeSelf) o->ApplyActivation(nowActive);
  }
}

void GameObject::DestroyTree() {
  if (destroyed()) return;
  // Holds the object until the function returns, even if a callback or Take drops the last other
  // reference.
  auto keepAlive = shared_from_this();
  _destroyPending = true;
  // From here Attach refuses new components, so none can slip in behind the copied list below.
  _destroying = true;
  std::vector<Ref<GameObject>> children;
  for (Transform* child : _transform->children()) children.emplace_back(child->gameObject());
  for (const Ref<GameObject>& child : children) {
    if (GameObject* o = child.get()) o->DestroyTree();
  }
  Runtime& runtime = Runtime::Current();
  auto components = _components;
  for (const auto& c : components) {
    // Disables the whole list before any OnDestroy below runs; the children have gone through both
    // by then.
    if (c->_enableCalled) {
      c->_enableCalled = false;
      c->OnDisable();
    }
  }
  for (const auto& c : components) {
    runtime.routines().StopAll(c.get());
    if (c->_awoken && !c->_isTransform) c->OnDestroy();
    c->_destroyed = true;
    runtime.UnregisterComponent(c.get());
  }
  _destroyed = true;
  _transform->DetachChildrenForDestroy();
  if (_scene) {
    Scene* scene = _scene;
    _scene = nullptr;
    scene->Take(this);
  }
}

void GameObject::RemoveDestroyedComponents() {
  // Remembered lookups hold raw component pointers, which would dangle once the list lets go of
  // its components.
  ForgetLookups();
  _components.erase(std::remove_if(_components.begin(), _components.end(),
                                   [](const std::shared_ptr<Component>& c) { return c->destroyed(); }),
                    _components.end());
}

void Destroy(GameObject* object) {
  if (!object || object->destroyed() || object->destroyPending()) return;
  // Marks the object at once: a second Destroy is ignored, and components not yet enabled no
  // longer get OnEnable from Attach or activation.
  object->_destroyPending = true;
  Runtime::Current().ScheduleDestroy(object);
}

void Destroy(Component* component) {
  if (!component || component->destroyed() || component->destroyPending()) return;
  if (dynamic_cast<Transform*>(component)) {
    Log::Error("Destroying the transform component is not allowed; destroy the game object instead.");
    return;
  }
  Runtime::Current().ScheduleDestroy(component);
}

void DestroyImmediate(GameObject* object) {
  if (object) object->DestroyTree();
}

void DestroyImmediate(Component* component) {
  if (!component || component->destroyed()) return;
  if (dynamic_cast<Transform*>(component)) {
    Log::Error("Destroying the transform component is not allowed; destroy the game object instead.");
    return;
  }
  auto keepAlive = component->shared_from_this();
  if (component->_enableCalled) {
    component->_enableCalled = false;
    component->OnDisable();
  }
  // Stopped after OnDisable, so coroutines started there end too.
  Runtime::Current().routines().StopAll(component);
  if (component->_awoken) component->OnDestroy();
  component->_destroyed = true;
  Runtime::Current().UnregisterComponent(component);
  if (GameObject* owner = component->gameObject()) owner->RemoveDestroyedComponents();
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object || object->destroyed()) return;
  // The whole tree moves from its root, so marking a nested object keeps its ancestors and
  // siblings as well.
  GameObject* root = object->transform()->root()->gameObject();
  Scene& persistent = Runtime::Current().scenes().persistentScene();
  if (root->scene() != &persistent) Scene::MoveTree(root, persistent);
}

}  // namespace gb
