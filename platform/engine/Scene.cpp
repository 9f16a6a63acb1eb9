/*
 * Owns a scene's game objects in one flat list, children beside roots; the tree itself lives in
 * the transforms. Moving a tree therefore transfers ownership object by object, while destruction
 * starts from the roots.
 */
#include "platform/engine/Scene.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace gb {

Scene::Scene(std::string name, int handle) : _name(std::move(name)), _handle(handle) {}
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> roots;
  for (const auto& o : _objects) {
    if (!o->destroyed() && !o->transform()->parent()) roots.push_back(o.get());
  }
  return roots;
}

void Scene::Add(std::shared_ptr<GameObject> object) {
  object->_scene = this;
  _objects.push_back(std::move(object));
}

// Hands ownership to the caller, or null when the object is not listed. The object's scene pointer
// stays unchanged until Add sets it.
std::shared_ptr<GameObject> Scene::Take(GameObject* object) {
  auto it = std::find_if(_objects.begin(), _objects.end(), [&](const auto& o) { return o.get() == object; });
  if (it == _objects.end()) return nullptr;
  auto owned = std::move(*it);
  _objects.erase(it);
  return owned;
}

void Scene::MoveTree(GameObject* root, Scene& target) {
  Scene* source = root->scene();
  if (source && source != &target) {
    if (auto owned = source->Take(root)) target.Add(std::move(owned));
  }
  for (Transform* child : root->transform()->children()) MoveTree(child->gameObject(), target);
}

// Repeats until no live root remains, which also catches roots that callbacks add to this scene
// meanwhile.
void Scene::DestroyAll() {
  // Roots first; each takes its children with it.
  while (true) {
    // Destruction callbacks may destroy other roots at once: hold them weakly.
    std::vector<Ref<GameObject>> roots;
    for (GameObject* root : GetRootGameObjects()) roots.emplace_back(root);
    if (roots.empty()) break;
    for (const Ref<GameObject>& root : roots) {
      if (GameObject* o = root.get()) DestroyImmediate(o);
    }
  }
  _objects.clear();
}

}  // namespace gb
