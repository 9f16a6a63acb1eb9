#include "app/GameScenes.h"

#include "app/GameContent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"

namespace gb {

void RegisterGameScenes(const GameContent& content) {
  Runtime::Current().scenes().Register(kMenuSceneName, [](Scene&) {
    GameObject::Create("Menu");
  });
}

}  // namespace gb
