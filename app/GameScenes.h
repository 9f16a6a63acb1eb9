#pragma once

namespace gb {

struct GameContent;

inline constexpr const char* kMenuSceneName = "menu";

// Registers the game's scenes with the current runtime: the menu (offline) scene with the
// process-wide objects, and one online scene per map.
void RegisterGameScenes(const GameContent& content);

}  // namespace gb
