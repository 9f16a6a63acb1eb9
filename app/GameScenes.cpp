#include "app/GameScenes.h"

#include "app/GameContent.h"
#include "catalogue/CatalogueContent.h"
#include "catalogue/GameInstance.h"
#include "input/InputSettingManager.h"
#include "monetization/MonetizationLoader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"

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
}

}  // namespace

void RegisterGameScenes(const GameContent& content) {
  Runtime::Current().scenes().Register(kMenuSceneName, [content](Scene&) { BuildProcessWideObjects(content); });
}

}  // namespace gb
