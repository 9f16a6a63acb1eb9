#pragma once

#include <string>

namespace gb {

// Names a scene. `sceneAsset` refers to the scene's source while it is authored; the game only
// reads `sceneName`.
struct SceneNameField {
  std::string sceneAsset;
  std::string sceneName;

  const std::string& SceneName() const { return sceneName; }
  void SetSceneName(std::string value) { sceneName = std::move(value); }
  bool IsSet() const { return !sceneName.empty(); }
  operator const std::string&() const { return sceneName; }
};

}  // namespace gb
