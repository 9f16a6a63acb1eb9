#pragma once

#include <string>

namespace gb {

class MapData;

// Registers one online scene per loaded map (the MapData assets of the runtime's asset
// library), under each map's scene name; returns how many were registered. A map without a
// scene or grid is skipped with an error; two maps sharing a scene name keep the later one,
// with a warning naming both.
int RegisterMapScenes();

// The loaded map whose asset name, scene name or display name is `name`, in that order of
// preference; null when none is.
MapData* FindMap(const std::string& name);

// Practice on the map named `name` (see FindMap): enters the offline room (unless a room is
// already there), loads the map's scene and starts a PracticeSession in it, which brings the
// player's own character from the stored choices. False, with an error naming the map and the
// known maps, when no loaded map has that name, its scene is not registered, or the client is
// connected online and cannot play offline.
bool OpenPractice(const std::string& name);

}  // namespace gb
