#pragma once

#include <string>

namespace gb {

class MapData;
class PreviewCharacter;
class Scene;

// Converts the integer speed units of the gameplay numbers into world units per second.
inline constexpr float kPreviewSpeedRate = 0.1f;
// Name of the preview character's object.
inline constexpr const char* kPreviewCharacterName = "PreviewCharacter";

// Registers one online scene per loaded map (the MapData assets of the runtime's asset
// library), under each map's scene name; returns how many were registered. A map without a
// scene or grid is skipped with an error; two maps sharing a scene name keep the later one,
// with a warning naming both.
int RegisterMapScenes();

// The loaded map whose asset name, scene name or display name is `name`, in that order of
// preference; null when none is.
MapData* FindMap(const std::string& name);

// Puts the preview character into a built map scene: the player's chosen character body
// (from the catalogue and the player save, dressed with head and custom equipment; a plain
// capsule when no catalogue is loaded) on a rigid body with a capsule collider on the
// catalogue's character layer, standing on the scene's first spawn point (else its first
// start marker, else the origin, with a warning) and walking at the map's minimum move speed.
// The scene's camera focus follows it. Null, with an error, when the scene has no map
// geometry.
PreviewCharacter* SpawnPreviewCharacter(Scene& scene);

// Loads the scene of the map named `name` (see FindMap) and spawns the preview character in
// it once it is loaded. False, with an error naming the map and the known maps, when no
// loaded map has that name or its scene is not registered.
bool OpenMapPreview(const std::string& name);

}  // namespace gb
