#pragma once

#include <string>

namespace gb {

struct GameContent;

inline constexpr const char* kMenuSceneName = "menu";

// Registers the game's scenes with the current runtime: the menu (offline) scene with the
// process-wide objects and the menu screens, and one online scene per map.
void RegisterGameScenes(const GameContent& content);

// The scene of the map called `name` (its asset name, display name or scene name), or empty.
std::string MapSceneFor(const GameContent& content, const std::string& name);
// The loaded maps' names, for messages.
std::string MapNames(const GameContent& content);

}  // namespace gb
