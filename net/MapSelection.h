#pragma once

#include <string>
#include <vector>

#include "net/SceneNameField.h"
#include "platform/engine/Math.h"

namespace gb {

class BaseNetworkGameRule;

// One playable map: its display name, its scene, its picture for the map choosers and the
// rules it can be played with. Rules are authored assets that live for the whole run.
struct MapSelection {
  std::string mapName;
  SceneNameField scene;
  std::string previewImage;           // picture asset name; empty when the map has none
  Vec4 previewColor{0.5f, 0.5f, 0.5f, 1};  // shown when there is no picture
  std::vector<BaseNetworkGameRule*> availableGameRules;
};

}  // namespace gb
