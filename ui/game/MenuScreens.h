#pragma once

#include <functional>

namespace gb {

class RectTransform;

class UIBase;
class UILastMatchResult;
class UIMainMenu;
class UIProductList;

// The menu scene's screens: the main menu with its item selection and preview, the lobby's
// place, the shop, and the settings screen with a switch and a level for each of the four
// volume channels; the last match's result over them. Screens are shown one at a time; Back
// returns to the main menu.
struct MenuScreens {
  UIBase* mainMenu = nullptr;
  UIBase* lobby = nullptr;
  UIBase* shop = nullptr;
  UIBase* settings = nullptr;
  UIMainMenu* itemSelection = nullptr;
  UIProductList* shopList = nullptr;
  UILastMatchResult* lastMatchResult = nullptr;

  struct Actions {
    std::function<void()> practice;  // none: the practice button is not offered
    std::function<void()> quit;
    // Builds the online screens under the menu's canvas and answers the one "Play online"
    // opens; `back` returns to the main menu. None: a placeholder screen.
    std::function<UIBase*(RectTransform* canvas, std::function<void()> back)> onlineScreens;
  };

  // Builds the screens under a new canvas in the scene being built, the preview stage with
  // its cameras, and the handler paying the last match's reward.
  static MenuScreens Build(const Actions& actions);
};

}  // namespace gb
