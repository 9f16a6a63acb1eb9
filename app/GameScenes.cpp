#include "app/GameScenes.h"

#include <memory>

#include "app/GameContent.h"
#include "app/ReturnToMenuKey.h"
#include "arena/scene/MapScenes.h"
#include "audio/AudioManager.h"
#include "catalogue/CatalogueContent.h"
#include "catalogue/GameInstance.h"
#include "input/InputSettingManager.h"
#include "monetization/MonetizationLoader.h"
#include "net/MapData.h"
#include "platform/content/AssetLibrary.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/net/NetworkClient.h"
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

// Back in the menu after practice, the offline room closes so the lobby can go online.
void LeaveOfflineRoom() {
  NetworkClient& net = NetworkClient::Instance();
  if (!net.offlineMode()) return;
  if (net.inRoom()) net.LeaveRoom();
  net.setOfflineMode(false);
}

void BuildMenu(const GameContent& content) {
  BuildProcessWideObjects(content);
  LeaveOfflineRoom();
  MenuScreens::Actions actions;
  if (!content.maps.empty()) {
    std::string practiceMap = content.maps.front()->name();
    actions.practice = [practiceMap] { OpenPractice(practiceMap); };
  }
  actions.quit = [] { Runtime::Current().Quit(); };
  MenuScreens::Build(actions);
}

}  // namespace

void RegisterGameScenes(const GameContent& content) {
  SceneManager& scenes = Runtime::Current().scenes();
  scenes.Register(kMenuSceneName, [content](Scene&) { BuildMenu(content); });
  RegisterMapScenes();
  scenes.sceneLoaded.AddListener([](Scene& scene) {
    if (FindMap(scene.name())) GameObject::CreateInScene("ReturnToMenuKey", scene)->AddComponent<ReturnToMenuKey>();
  });
}

bool OpenMapAfterMenu(const std::string& name) {
  if (!FindMap(name)) {
    std::string known;
    for (MapData* map : AssetLibrary::Current().All<MapData>()) known += (known.empty() ? "" : ", ") + map->name();
    Log::Error("There is no map named \"" + name + "\"; the maps are: " + known);
    return false;
  }
  SceneManager& scenes = Runtime::Current().scenes();
  auto listener = std::make_shared<Event<Scene&>::ListenerId>();
  *listener = scenes.sceneLoaded.AddListener([name, listener](Scene& scene) {
    if (scene.name() != kMenuSceneName) return;
    Runtime::Current().scenes().sceneLoaded.RemoveListener(*listener);
    OpenPractice(name);
  });
  return scenes.LoadScene(kMenuSceneName);
}

}  // namespace gb
