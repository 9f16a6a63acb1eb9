/*
 * Keeps factories in a map by name and runs one on request to build an object and place it. The
 * static Templates calls forward to the registry of whichever runtime is current, so they hold
 * nothing themselves.
 */
#include "platform/engine/TemplateRegistry.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"

namespace gb {

// Registering a name again replaces its earlier factory.
void TemplateRegistry::Register(const std::string& name, Factory factory) { _factories[name] = std::move(factory); }

std::vector<std::string> TemplateRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& [name, _] : _factories) out.push_back(name);
  return out;
}

GameObject* TemplateRegistry::Instantiate(const std::string& name, const Vec3& position, const Quat& rotation) {
  auto it = _factories.find(name);
  if (it == _factories.end()) {
    Log::Error("Template '" + name + "' is not registered; nothing was created.");
    return nullptr;
  }
  // Must exist before the factory runs and last until the object is placed, so that components
  // wake up at the final position. A null from the factory is passed on to the caller.
  ActivationBatch batch;
  GameObject* object = it->second();
  if (object) object->transform()->SetPositionAndRotation(position, rotation);
  return object;
}

void Templates::Register(const std::string& name, TemplateRegistry::Factory factory) {
  Runtime::Current().templates().Register(name, std::move(factory));
}
bool Templates::Has(const std::string& name) { return Runtime::Current().templates().Has(name); }
GameObject* Templates::Instantiate(const std::string& name, const Vec3& position, const Quat& rotation) {
  return Runtime::Current().templates().Instantiate(name, position, rotation);
}

}  // namespace gb
