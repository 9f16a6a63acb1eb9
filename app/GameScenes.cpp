#include "app/GameScenes.h"

#include "app/GameContent.h"
#include "audio/AudioManager.h"
#include "catalogue/CatalogueContent.h"
#include "catalogue/GameInstance.h"
#include "input/InputSettingManager.h"
#include "monetization/MonetizationLoader.h"
#include "net/MapData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "ui/game/MenuScreens.h"

namespace gb {

namespace {

// The process-wide objects every later scene relies on. Each one keeps the first instance
// and survives scene loads, so loading the menu again adds nothing.
void BuildProcessWideObjects(const GameContent& content) {
  GameObject::Create("GameInstance")->AddComponentWith<GameInstance>([](GameInstance& g) {
    ConfigureGameInstance(g);
  });
  AddMonetizationManager(GameObject::Create("MonetizationManager"), content.monetization);
  GameObject::Create("InputSettingManager")->AddComponentWith<InputSettingManager>([&](InputSettingManager& m) {
    m.settings = content.inputSettings;
  });
  GameObject::Create("AudioManager")->AddComponent<AudioManager>();
}

void BuildMenu(const GameContent& content) {
  BuildProcessWideObjects(content);
  MenuScreens::Actions actions;
  if (!content.maps.empty()) {
    std::string practiceScene = content.maps.front()->scene.SceneName();
    actions.practice = [practiceScene] { Runtime::Current().scenes().LoadScene(practiceScene); };
  }
  actions.quit = [] { Runtime::Current().Quit(); };
  MenuScreens::Build(actions);
}

}  // namespace

void RegisterGameScenes(const GameContent& content) {
  Runtime::Current().scenes().Register(kMenuSceneName, [content](Scene&) { BuildMenu(content); });
}

std::string MapSceneFor(const GameContent& content, const std::string& name) {
  for (const MapData* map : content.maps) {
    if (map->name() == name || map->mapName == name || map->scene.SceneName() == name) return map->scene.SceneName();
  }
  return "";
}

std::string MapNames(const GameContent& content) {
  std::string names;
  for (const MapData* map : content.maps) names += (names.empty() ? "" : ", ") + map->name();
  return names;
}

}  // namespace gb
