#pragma once

#include <map>
#include <string>
#include <vector>

#include "net/MapSelection.h"
#include "platform/engine/Component.h"

namespace gb {

class BaseNetworkGameRule;

// Holds the playable maps and builds the registries of rules (by asset name) and maps (by
// scene name). The first instance becomes the Singleton and survives scene loads; a later one
// destroys its own object.
class BaseNetworkGameInstance : public Component {
 public:
  static BaseNetworkGameInstance* Singleton();
  // Rule asset name -> rule.
  static std::map<std::string, BaseNetworkGameRule*>& GameRules();
  // Scene name -> map.
  static std::map<std::string, MapSelection>& MapListBySceneNames();

  // Rebuilds both registries from `maps`. A rule listed by several maps is initialised and
  // registered once, by its first listing; a later map with the same scene name replaces an
  // earlier one.
  void SetupMaps();
  // The name of the map registered for the scene, or the scene name itself when there is none.
  static std::string GetMapNameByScene(const std::string& sceneName);

  void Awake() override;
  void Start() override {}

  // Configuration.
  std::vector<MapSelection> maps;

 protected:
  // True when this instance is the Singleton (the duplicate check of the creation step).
  bool IsSingleton() const { return Singleton() == this; }

 private:
  struct Statics {
    std::map<std::string, BaseNetworkGameRule*> gameRules;
    std::map<std::string, MapSelection> mapListBySceneNames;
  };
  static Statics& statics();
};

}  // namespace gb
