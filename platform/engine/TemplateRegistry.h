#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace gb {

class GameObject;

// Named object templates ("prefabs"): factories that build a game object. Objects built
// through Instantiate are placed before any of their components wakes up.
class TemplateRegistry {
 public:
  using Factory = std::function<GameObject*()>;

  void Register(const std::string& name, Factory factory);
  bool Has(const std::string& name) const { return _factories.count(name) != 0; }
  std::vector<std::string> names() const;
  // Null, with an error logged, when no template has that name.
  GameObject* Instantiate(const std::string& name, const Vec3& position = {0, 0, 0},
                          const Quat& rotation = IdentityQuat());

 private:
  std::map<std::string, Factory> _factories;
};

// Class-wide access to the current runtime's templates.
struct Templates {
  static void Register(const std::string& name, TemplateRegistry::Factory factory);
  static bool Has(const std::string& name);
  static GameObject* Instantiate(const std::string& name, const Vec3& position = {0, 0, 0},
                                 const Quat& rotation = IdentityQuat());
};

}  // namespace gb
