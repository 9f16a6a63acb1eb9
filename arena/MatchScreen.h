#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"

namespace gb {

// The match screen as the arena sees it: the screen is built by the game screens, which the
// arena does not know; a character reaches it through this base.
class MatchScreen : public Component {
 public:
  // The template and object name of the match screen.
  static constexpr const char* kName = "UIGameplay";

  // The active match screen of the loaded scenes; null when there is none.
  static MatchScreen* Find() {
    auto screens = Runtime::Current().scenes().FindObjectsOfType<MatchScreen>();
    return screens.empty() ? nullptr : screens.front();
  }

  // Uncovers the match.
  virtual void FadeOut() = 0;
};

}  // namespace gb
