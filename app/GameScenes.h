#pragma once

#include <string>

namespace gb {

struct GameContent;

inline constexpr const char* kMenuSceneName = "menu";

// Registers the game's scenes with the current runtime: the menu (offline) scene with the
// process-wide objects and the menu screens, and one online scene per map.
void RegisterGameScenes(const GameContent& content);

// Opens the map called `name` for practice in the offline room once the menu scene, which
// brings up the process-wide objects, has loaded. False, with an error naming the known maps, when no
// map has that name.
bool OpenMapAfterMenu(const std::string& name);

}  // namespace gb
