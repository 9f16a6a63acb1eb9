#pragma once

#include <functional>

namespace gb {

class UIBase;

// The menu scene's screens: the main menu with its way to practice, the lobby and shop
// screens' places, and the settings screen with a switch and a level for each of the four
// volume channels. Screens are shown one at a time; Back returns to the main menu.
struct MenuScreens {
  UIBase* mainMenu = nullptr;
  UIBase* lobby = nullptr;
  UIBase* shop = nullptr;
  UIBase* settings = nullptr;

  struct Actions {
    std::function<void()> practice;  // none: the practice button is not offered
    std::function<void()> quit;
  };

  // Builds the screens under a new canvas in the scene being built.
  static MenuScreens Build(const Actions& actions);
};

}  // namespace gb
