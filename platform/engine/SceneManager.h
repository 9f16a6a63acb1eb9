#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Scene.h"

namespace gb {

class GameObject;

// One step of building a scene; a scene built step by step reports progress between steps.
using SceneBuildStep = std::function<void(Scene&)>;

// Progress of an asynchronous scene load.
class AsyncOperation {
 public:
  float progress() const { return _progress; }
  bool isDone() const { return _done; }
  const std::string& sceneName() const { return _sceneName; }
  Event<> completed;

 private:
  friend class SceneManager;
  std::string _sceneName;
  float _progress = 0;
  bool _done = false;
};

// Scenes by name: registered builders, the active scene, the scene that survives loads,
// and the loaded / active-changed notifications. Loads take effect at the end of a frame.
class SceneManager {
 public:
  SceneManager();
  ~SceneManager();

  void Register(std::string name, std::vector<SceneBuildStep> steps);
  void Register(std::string name, SceneBuildStep build) { Register(std::move(name), std::vector<SceneBuildStep>{std::move(build)}); }
  bool IsRegistered(const std::string& name) const { return _definitions.count(name) != 0; }

  // Replaces every loaded scene (except the persistent one) by `name` at the end of the frame.
  // Returns false, with an error logged, when no scene of that name is registered.
  bool LoadScene(const std::string& name);
  // Builds `name` one step per frame, then replaces the loaded scenes. Null when unknown.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

  Scene& activeScene() { return *_active; }
  Scene& persistentScene() { return *_persistent; }
  // The scene that new game objects go into: the one being built, else the active one.
  Scene& creationScene() { return _building ? *_building : *_active; }
  std::vector<Scene*> loadedScenes() const;
  bool loading() const { return static_cast<bool>(_async) || !_pendingName.empty(); }

  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

  Event<Scene&> sceneLoaded;
  Event<const std::string&, Scene&> activeSceneChanged;  // (previous scene's name, new scene)

  // Called by the runtime at the end of each frame.
  void ProcessPending();
  // Destroys every scene's objects, the persistent scene last.
  void UnloadAll();

 private:
  std::unique_ptr<Scene> NewScene(const std::string& name);
  void AbandonAsyncLoad();
  void BuildStep(Scene& scene, const SceneBuildStep& step);
  // Unloads every scene but the persistent one and makes `scene` the active scene.
  Scene& Replace(std::unique_ptr<Scene> scene);
  void Notify(const std::string& previousName, Scene& scene);

  std::map<std::string, std::vector<SceneBuildStep>> _definitions;
  std::vector<std::unique_ptr<Scene>> _scenes;  // loaded scenes; the persistent one first
  Scene* _active = nullptr;
  Scene* _persistent = nullptr;
  Scene* _building = nullptr;
  int _nextHandle = 1;

  std::string _pendingName;
  struct AsyncLoad {
    std::shared_ptr<AsyncOperation> operation;
    std::unique_ptr<Scene> scene;
    std::size_t nextStep = 0;
  };
  std::unique_ptr<AsyncLoad> _async;
};

}  // namespace gb

#include "platform/engine/GameObject.h"

namespace gb {

template <class T>
std::vector<T*> SceneManager::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (const auto& scene : _scenes) {
    for (const auto& object : scene->objects()) {
      if (object->destroyed() || (!includeInactive && !object->activeInHierarchy())) continue;
      for (T* c : object->GetComponents<T>()) out.push_back(c);
    }
  }
  return out;
}

}  // namespace gb
