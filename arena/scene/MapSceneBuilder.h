#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/SceneManager.h"

namespace gb {

class MapData;

// Builds the online scene of one map from its grid: the floor, a wall per '#' cell, a
// networked brick per '*' cell (a scene view, numbered alike on every peer), hide areas
// ('H'), spawn points ('S', 'A', 'B' as MapSpawnPoint markers of team 0, 1 and 2), start
// markers ('P' as SimplePhotonStartPoint), the GameplayManager with the map's numbers and its
// spawn points by team, a directional light and the camera rig (looking at a MapCameraFocus).
// Cell (c, r) of the grid stands at world (c, 0, height - 1 - r) as MapData says; every piece
// rests on the floor's top at y = 0.
//
// The build runs in several steps so an asynchronous load reports progress. The physics
// layers come from the loaded catalogue when the scene is built. Map assets live for the
// whole run, so the steps keep a pointer to the map.
class MapSceneBuilder {
 public:
  // Layer of the floor: not map geometry, so blasts pass over it.
  static constexpr int kFloorLayer = 0;
  // Alpha of a hide area's leaves while the player's own character is inside.
  static constexpr float kHideAreaInsideAlpha = 0.3f;
  // Edge of a brick's box: a little smaller than a cell so bricks read as separate blocks.
  static constexpr float kBrickSize = 0.88f;
  // Camera pitch in degrees (down from the horizon) and vertical field of view.
  static constexpr float kCameraPitch = 55.0f;
  static constexpr float kCameraFieldOfView = 50.0f;
  // Aspect ratio the camera rig letterboxes to.
  static constexpr float kDesignAspect = 16.0f / 9.0f;

  // Names of the scene's top-level objects.
  static constexpr const char* kFloorName = "Floor";
  static constexpr const char* kWallsName = "Walls";
  static constexpr const char* kBricksName = "Bricks";
  static constexpr const char* kHideAreasName = "HideAreas";
  static constexpr const char* kSpawnPointsName = "SpawnPoints";
  static constexpr const char* kStartPointsName = "StartPoints";
  static constexpr const char* kLightName = "Directional Light";
  static constexpr const char* kCameraName = "Main Camera";
  static constexpr const char* kCameraFocusName = "CameraFocus";
  static constexpr const char* kGameplayName = "Gameplay";

  explicit MapSceneBuilder(const MapData& map) : _map(&map) {}

  // The build steps, in order: floor and light, walls, bricks, hide areas, markers, camera.
  std::vector<SceneBuildStep> Steps() const;
  // Registers the steps with the current runtime's scene manager under the map's scene name.
  // False, with an error naming the map, when the map names no scene or has no cells.
  bool Register() const;

  // The world centre of the grid at floor height.
  static Vec3 GridCenter(const MapData& map);
  // The camera distance from the grid centre at which a camera at `pitchDegrees` with the
  // vertical field of view `fieldOfView` (degrees) and width ÷ height `aspect` sees every
  // cell of a width × depth grid and the tops of its walls, with a small margin.
  static float FittingZoomDistance(std::int32_t width, std::int32_t depth, float pitchDegrees, float fieldOfView,
                                   float aspect);

  // The single build steps, into the scene being built (or the active scene).
  void BuildFloor() const;
  void BuildLight() const;
  void BuildWalls() const;
  void BuildBricks() const;
  void BuildHideAreas() const;
  void BuildMarkers() const;
  void BuildCameraRig() const;

 private:

  const MapData* _map;
};

}  // namespace gb
