/*
 * Keeps the loaded scenes and swaps them when ProcessPending runs. LoadScene and LoadSceneAsync
 * only record a request, and a newer request cancels the older one. A plain load unloads the old
 * scenes and then runs its build steps in one call; an asynchronous load builds beside them, one
 * step per call, and swaps last.
 */
#include "platform/engine/SceneManager.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace gb {

SceneManager::SceneManager() {
  auto persistent = NewScene("DontDestroyOnLoad");
  persistent->_persistent = true;
  _persistent = persistent.get();
  _scenes.push_back(std::move(persistent));
  // An empty starting scene means there is an active scene before the first load.
  auto untitled = NewScene("Untitled");
  _active = untitled.get();
  _scenes.push_back(std::move(untitled));
}

SceneManager::~SceneManager() = default;

std::unique_ptr<Scene> SceneManager::NewScene(const std::string& name) {
  return std::make_unique<Scene>(name, _nextHandle++);
}

void SceneManager::Register(std::string name, std::vector<SceneBuildStep> steps) {
  _definitions[std::move(name)] = std::move(steps);
}

bool SceneManager::LoadScene(const std::string& name) {
  if (!IsRegistered(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it is not registered.");
    return false;
  }
  AbandonAsyncLoad();
  _pendingName = name;
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  if (!IsRegistered(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it is not registered.");
    return nullptr;
  }
  _pendingName.clear();
  // An abandoned operation stays not done and its completed event does not fire, even though the
  // caller may still hold it.
  AbandonAsyncLoad();
  _async = std::make_unique<AsyncLoad>();
  _async->operation = std::make_shared<AsyncOperation>();
  _async->operation->_sceneName = name;
  _async->scene = NewScene(name);
  _async->scene->_loading = true;
  return _async->operation;
}

std::vector<Scene*> SceneManager::loadedScenes() const {
  std::vector<Scene*> out;
  for (const auto& s : _scenes) out.push_back(s.get());
  return out;
}

void SceneManager::BuildStep(Scene& scene, const SceneBuildStep& step) {
  Scene* previous = _building;
  _building = &scene;
  {
    // The batch closes before _building is restored, so objects created by wake callbacks also go
    // into this scene.
    ActivationBatch batch;
    step(scene);
  }
  _building = previous;
}

Scene& SceneManager::Replace(std::unique_ptr<Scene> scene) {
  // This list keeps the old scenes allocated until return, so _active stays valid while their
  // destruction callbacks run.
  std::vector<std::unique_ptr<Scene>> old;
  for (auto& s : _scenes) {
    if (!s->_persistent) old.push_back(std::move(s));
  }
  _scenes.erase(std::remove(_scenes.begin(), _scenes.end(), nullptr), _scenes.end());
  // Objects made by destruction callbacks go into the scene being unloaded, and with it.
  Scene* building = _building;
  for (auto& s : old) {
    _building = s.get();
    s->DestroyAll();
  }
  _building = building;
  Scene* raw = scene.get();
  raw->_loading = false;
  _scenes.push_back(std::move(scene));
  _active = raw;
  return *raw;
}

void SceneManager::Notify(const std::string& previousName, Scene& scene) {
  activeSceneChanged.Invoke(previousName, scene);
  sceneLoaded.Invoke(scene);
}

void SceneManager::ProcessPending() {
  if (!_pendingName.empty()) {
    std::string name = std::move(_pendingName);
    // Cleared before any callback runs, so a load requested by one survives until the next call.
    _pendingName.clear();
    // Copied, because Replace frees the scene that holds the name.
    std::string previousName = _active->name();
    Scene& scene = Replace(NewScene(name));
    for (const auto& step : _definitions[name]) BuildStep(scene, step);
    Notify(previousName, scene);
    return;
  }
  if (_async) {
    const auto& steps = _definitions[_async->operation->_sceneName];
    // The swap counts as one extra step: three build steps report 0.25, 0.5 and 0.75, and the swap
    // reports 1.
    std::size_t total = steps.size() + 1;
    if (_async->nextStep < steps.size()) {
      BuildStep(*_async->scene, steps[_async->nextStep]);
      ++_async->nextStep;
      _async->operation->_progress = static_cast<float>(_async->nextStep) / static_cast<float>(total);
      return;
    }
    // Moving the load out first leaves _async free, so a callback can start another load that is
    // not lost here.
    auto load = std::move(_async);
    std::string previousName = _active->name();
    Scene& scene = Replace(std::move(load->scene));
    load->operation->_progress = 1.0f;
    load->operation->_done = true;
    Notify(previousName, scene);
    load->operation->completed.Invoke();
  }
}

void SceneManager::AbandonAsyncLoad() {
  // The half-built scene's objects are destroyed properly: disabled, told, unregistered.
  if (_async && _async->scene) _async->scene->DestroyAll();
  _async.reset();
}

void SceneManager::UnloadAll() {
  AbandonAsyncLoad();
  _pendingName.clear();
  for (auto& s : _scenes) {
    if (!s->_persistent) s->DestroyAll();
  }
  _persistent->DestroyAll();
}

}  // namespace gb
