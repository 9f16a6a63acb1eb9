#pragma once

#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace gb {

class GameObject;
class Transform;
class Collider;
struct Collision;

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
  std::size_t _registryIndex = static_cast<std::size_t>(-1);
};

}  // namespace gb

#include "platform/engine/GameObject.h"
