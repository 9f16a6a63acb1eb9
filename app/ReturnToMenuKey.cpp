/*
 * Polls the physical keyboard in Update rather than listening for an event, and loads the menu
 * scene when Escape goes down.
 */
#include "app/ReturnToMenuKey.h"

#include "app/GameScenes.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/PhysicalInput.h"

namespace gb {

void ReturnToMenuKey::Update() {
  if (PhysicalInput::Current().GetKeyDown(KeyCode::Escape)) Runtime::Current().scenes().LoadScene(kMenuSceneName);
}

}  // namespace gb
