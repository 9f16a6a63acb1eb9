#pragma once

#include <memory>
#include <string>
#include <vector>

namespace gb {

class GameObject;

// A loaded scene: the game objects it owns (roots and their children).
class Scene {
 public:
  Scene(std::string name, int handle);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return _name; }
  int handle() const { return _handle; }
  // False while an asynchronous load is still building the scene.
  bool isLoaded() const { return !_loading; }
  bool isPersistent() const { return _persistent; }

  std::vector<GameObject*> GetRootGameObjects() const;
  const std::vector<std::shared_ptr<GameObject>>& objects() const { return _objects; }

  // Moves `root` and all its descendants into `target`.
  static void MoveTree(GameObject* root, Scene& target);

 private:
  friend class SceneManager;
  friend class GameObject;
  void Add(std::shared_ptr<GameObject> object);
  std::shared_ptr<GameObject> Take(GameObject* object);
  void DestroyAll();

  std::string _name;
  int _handle;
  bool _loading = false;
  bool _persistent = false;
  std::vector<std::shared_ptr<GameObject>> _objects;
};

}  // namespace gb
