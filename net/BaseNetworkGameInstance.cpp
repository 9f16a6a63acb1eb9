/*
 * Builds the shared lookups through which a rule is found by its name and a scene name is turned
 * into a map name. On creation, only the instance that wins the singleton claim fills them, and
 * the data lives in a slot of the current runtime rather than in the component.
 */
#include "net/BaseNetworkGameInstance.h"

#include "net/BaseNetworkGameRule.h"
#include "platform/engine/PersistentSingleton.h"
#include "platform/engine/Runtime.h"

namespace gb {

BaseNetworkGameInstance::Statics& BaseNetworkGameInstance::statics() {
  return Runtime::Current().Slot<Statics>();
}

BaseNetworkGameInstance* BaseNetworkGameInstance::Singleton() {
  return PersistentSingleton<BaseNetworkGameInstance>::Get();
}

std::map<std::string, BaseNetworkGameRule*>& BaseNetworkGameInstance::GameRules() {
  return statics().gameRules;
}

std::map<std::string, MapSelection>& BaseNetworkGameInstance::MapListBySceneNames() {
  return statics().mapListBySceneNames;
}

void BaseNetworkGameInstance::Awake() {
  if (PersistentSingleton<BaseNetworkGameInstance>::Claim(this)) SetupMaps();
}

void BaseNetworkGameInstance::SetupMaps() {
  Statics& s = statics();
  s.mapListBySceneNames.clear();
  s.gameRules.clear();
  for (const MapSelection& map : maps) {
    for (BaseNetworkGameRule* rule : map.availableGameRules) {
      // Rules are told apart by name alone: a second rule object sharing a registered name is
      // neither initialised nor added.
      if (!rule || s.gameRules.count(rule->name())) continue;
      rule->InitData();
      s.gameRules.emplace(rule->name(), rule);
    }
    s.mapListBySceneNames[map.scene.SceneName()] = map;
  }
}

std::string BaseNetworkGameInstance::GetMapNameByScene(const std::string& sceneName) {
  const auto& maps = statics().mapListBySceneNames;
  auto it = maps.find(sceneName);
  return it == maps.end() ? sceneName : it->second.mapName;
}

}  // namespace gb
