#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace gb {

class GameObject;
class Transform;
class Collider;
struct Collision;

// The per-step callbacks a component class overrides; the runtime calls only those.
enum ComponentCallbacks : std::uint8_t {
  kCallsFixedUpdate = 1,
  kCallsUpdate = 2,
  kCallsLateUpdate = 4,
};

// Behaviour attached to a game object. The engine calls, in this order over an object's
// life: Awake (when created on an active object, or when first activated), OnEnable, Start
// (before its first Update), then every fixed step FixedUpdate, every frame Update and
// LateUpdate, OnDisable when disabled or deactivated, and OnDestroy.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject* gameObject() const { return _gameObject; }
  Transform* transform() const;
  const std::string& name() const;

  bool enabled() const { return _enabled; }
  void setEnabled(bool value);
  // Enabled, awake, on an object that is active in the hierarchy and not being destroyed.
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();

  // Life cycle, called by the engine.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Contacts, called by the physics layer on every component of both objects.
  virtual void OnTriggerEnter(Collider* other) {}
  virtual void OnTriggerStay(Collider* other) {}
  virtual void OnTriggerExit(Collider* other) {}
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnCollisionStay(const Collision& collision) {}
  virtual void OnCollisionExit(const Collision& collision) {}

  bool awoken() const { return _awoken; }
  bool started() const { return _started; }

  // Which of FixedUpdate, Update and LateUpdate class T overrides (in itself or a base).
  template <class T>
  static constexpr std::uint8_t CallbacksOf() {
    using Step = void (Component::*)();
    std::uint8_t calls = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Step>) calls |= kCallsFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), Step>) calls |= kCallsUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Step>) calls |= kCallsLateUpdate;
    return calls;
  }

 private:
  friend class GameObject;
  friend class Runtime;
  friend void DestroyImmediate(Component*);
  GameObject* _gameObject = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _enableCalled = false;  // OnEnable ran without a matching OnDisable
  bool _isTransform = false;
  std::uint8_t _callbacks = 0;  // ComponentCallbacks of its class
  // Its place in each of the runtime's call lists (Runtime::CallList); kNotListed when absent.
  static constexpr std::uint32_t kNotListed = 0xffffffffu;
  std::uint32_t _listIndex[4] = {kNotListed, kNotListed, kNotListed, kNotListed};
};

}  // namespace gb

#include "platform/engine/GameObject.h"
