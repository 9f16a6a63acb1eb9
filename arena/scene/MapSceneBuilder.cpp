/*
 * Turns a map's grid into scene objects: floor, light, walls, bricks, hide areas, markers and a
 * camera rig. Register checks the map and hands the closures from Steps to the scene manager,
 * which keeps them under the map's scene name. Each Build method reads the map and creates its own
 * top-level objects, without looking up what another step made. Positions follow one convention: a
 * cell is centred on whole x and z coordinates and is one unit wide. The camera rig is sized from
 * FittingZoomDistance, so its field of view, pitch and aspect have to agree with the values passed
 * there.
 */
#include "arena/scene/MapSceneBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "arena/look/ProceduralAnimation.h"
#include "arena/BrickEntity.h"
#include "arena/GameplayManager.h"
#include "arena/HideArea.h"
#include "arena/PowerUpEntity.h"
#include "arena/scene/MapCameraFocus.h"
#include "arena/scene/MapSpawnPoint.h"
#include "camera/FollowCameraControls.h"
#include "camera/ResponsiveCamera.h"
#include "catalogue/CatalogueContent.h"
#include "net/MapData.h"
#include "net/SimplePhotonStartPoint.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/model/Animator.h"
#include "platform/model/Shape.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/BoxCollider.h"
#include "platform/audio/AudioListener.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"

namespace gb {

namespace {

// Thickness of the floor slab below y = 0.
constexpr float kFloorThickness = 0.3f;
// Extra room around the grid that the floor's rim covers.
constexpr float kFloorRim = 0.4f;

const Vec4 kWallColor{0.40f, 0.43f, 0.50f, 1};
const Vec4 kWallTopColor{0.52f, 0.55f, 0.62f, 1};
const Vec4 kBrickColor{0.64f, 0.30f, 0.18f, 1};
const Vec4 kBrickTopColor{0.74f, 0.40f, 0.24f, 1};
// The 0.72 alpha is the leaves' look from outside; BuildHideAreas pairs each colour with a copy
// that has kHideAreaInsideAlpha instead.
const Vec4 kBushColor{0.20f, 0.58f, 0.24f, 0.72f};
const Vec4 kBushLightColor{0.32f, 0.70f, 0.30f, 0.72f};
const Vec4 kSkyColor{0.14f, 0.18f, 0.26f, 1};

// Clamps each channel, so a factor above 1 cannot leave the colour range, and makes the result
// opaque whatever the alpha of the input.
Vec4 Scaled(const Vec4& color, float factor) {
  return {std::clamp(color.r * factor, 0.0f, 1.0f), std::clamp(color.g * factor, 0.0f, 1.0f),
          std::clamp(color.b * factor, 0.0f, 1.0f), 1};
}

// Closes the given share of each channel's gap to 1: with 0.12, a channel of 0.5 becomes 0.56.
// Amounts from 0 to 1 keep a valid colour valid; the result is opaque.
Vec4 TowardsWhite(const Vec4& color, float amount) {
  return {color.r + (1 - color.r) * amount, color.g + (1 - color.g) * amount, color.b + (1 - color.b) * amount, 1};
}

std::string CellName(const char* kind, const Vec3& cell) {
  return std::string(kind) + " " + std::to_string(static_cast<int>(cell.x)) + "," +
         std::to_string(static_cast<int>(cell.z));
}

// Adds one more shape on each call, so an object can be composed of several. The offset places the
// shape relative to the object, which for cell objects stands at floor height in the middle of the
// cell.
Shape* AddShape(GameObject* object, Shape::Kind kind, const Vec3& size, const Vec3& offset, const Vec4& color,
                bool castShadow = true) {
  auto* shape = object->AddComponent<Shape>();
  shape->kind = kind;
  shape->size = size;
  shape->offset = offset;
  shape->color = color;
  shape->castShadow = castShadow;
  return shape;
}

GameObject* CellObject(const char* kind, const Vec3& cell, Transform* parent, int layer) {
  GameObject* object = GameObject::Create(CellName(kind, cell), parent);
  object->setLayer(layer);
  object->transform()->setPosition(cell);
  return object;
}

// Translucent tints for the spawn discs; kNoTeam takes the default white.
Vec4 TeamColor(std::uint8_t team) {
  switch (team) {
    case MapSpawnPoint::kTeamA: return {0.95f, 0.35f, 0.30f, 0.35f};
    case MapSpawnPoint::kTeamB: return {0.30f, 0.55f, 0.95f, 0.35f};
    default: return {1, 1, 1, 0.3f};
  }
}

}  // namespace

std::vector<SceneBuildStep> MapSceneBuilder::Steps() const {
  // The closures capture a copy of the builder, not `this`, because they run when the scene is
  // built and the builder may be a temporary, as it is in RegisterMapScenes. The copy holds just
  // the map pointer, so the map itself must still be alive then.
  MapSceneBuilder self = *this;
  return {
      [self](Scene&) {
        self.BuildFloor();
        self.BuildLight();
      },
      [self](Scene&) { self.BuildWalls(); },
      [self](Scene&) { self.BuildBricks(); },
      [self](Scene&) { self.BuildHideAreas(); },
      [self](Scene&) { self.BuildMarkers(); },
      [self](Scene&) { self.BuildCameraRig(); },
  };
}

bool MapSceneBuilder::Register() const {
  const std::string& sceneName = _map->scene.SceneName();
  if (!_map->scene.IsSet()) {
    Log::Error("[MapSceneBuilder] Map '" + _map->name() + "' names no scene; its scene is not registered.");
    return false;
  }
  // An empty grid would leave nothing to frame and give GridCenter a negative coordinate, so it is
  // refused before any step is registered.
  if (_map->width() == 0 || _map->height() == 0) {
    Log::Error("[MapSceneBuilder] Map '" + _map->name() + "' has an empty grid; scene '" + sceneName +
               "' is not registered.");
    return false;
  }
  Runtime::Current().scenes().Register(sceneName, Steps());
  return true;
}

Vec3 MapSceneBuilder::GridCenter(const MapData& map) {
  // Cells are centred on 0 to width - 1, hence the minus one: a grid 15 wide has its centre at x =
  // 7, and one 10 wide at 4.5, between two cells.
  return {(static_cast<float>(map.width()) - 1) * 0.5f, 0, (static_cast<float>(map.height()) - 1) * 0.5f};
}

// Searches by bisection for the smallest distance at which the whole grid is in view. The grid is
// treated as a box centred on the origin, so the result depends on its size and not on its place
// in the world.
float MapSceneBuilder::FittingZoomDistance(std::int32_t width, std::int32_t depth, float pitchDegrees,
                                           float fieldOfView, float aspect) {
  constexpr float kMargin = 0.04f;
  // Shrinks the tangents of the half angles by 4%, which leaves that share of the half view free
  // at each edge. The horizontal one is the vertical one times the aspect.
  const float tanV = std::tan(glm::radians(fieldOfView) * 0.5f) * (1 - kMargin);
  const float tanH = std::tan(glm::radians(fieldOfView) * 0.5f) * aspect * (1 - kMargin);
  const Quat rotation = EulerQuat(pitchDegrees, 0, 0);
  const Quat toCamera = glm::inverse(rotation);
  const Vec3 forward = rotation * kVecForward;
  const float halfW = static_cast<float>(width) * 0.5f;
  const float halfD = static_cast<float>(depth) * 0.5f;
  auto fits = [&](float distance) {
    // The eye sits straight back along the view direction, so the camera looks at the grid's
    // centre. Testing the eight corners, at floor height and at wall height 1, is enough because
    // the view volume and the box are both convex.
    const Vec3 eye = -forward * distance;
    for (float x : {-halfW, halfW}) {
      for (float z : {-halfD, halfD}) {
        for (float y : {0.0f, 1.0f}) {
          Vec3 local = toCamera * (Vec3(x, y, z) - eye);
          // In camera space z is the depth ahead. A corner must be more than 0.5 ahead before its
          // sideways and vertical offsets are compared with the view's width and height at that
          // depth.
          if (local.z <= 0.5f) return false;
          if (std::abs(local.x) > local.z * tanH || std::abs(local.y) > local.z * tanV) return false;
        }
      }
    }
    return true;
  };
  float low = 0.5f;
  float high = 500.0f;
  // A grid too large even for the upper bound gets that bound, 500, without being fully in view.
  if (!fits(high)) return high;
  for (int i = 0; i < 40; ++i) {
    // From here on `high` is a distance known to fit, which is why it is the one returned. Forty
    // halvings shrink the 499.5 wide interval to below float precision.
    float middle = (low + high) * 0.5f;
    (fits(middle) ? high : low) = middle;
  }
  return high;
}

void MapSceneBuilder::BuildFloor() const {
  const MapData& map = *_map;
  const float w = static_cast<float>(map.width());
  const float d = static_cast<float>(map.height());
  const Vec4 dark = Scaled(map.previewColor, 0.78f);
  const Vec4 light = TowardsWhite(map.previewColor, 0.12f);

  // The floor stays on the default layer: map geometry that stops blasts is the walls.
  GameObject* floor = GameObject::Create(kFloorName);
  floor->setLayer(kFloorLayer);
  floor->transform()->setPosition(GridCenter(map));
  auto* collider = floor->AddComponent<BoxCollider>();
  collider->setSize({w + 2 * kFloorRim, kFloorThickness, d + 2 * kFloorRim});
  // Half the thickness down, so the slab's top face lies exactly at y = 0, where the pieces stand.
  collider->setCenter({0, -kFloorThickness * 0.5f, 0});
  // The playing field in the darker tone, and a rim a shade darker still around it.
  AddShape(floor, Shape::Kind::Box, {w, kFloorThickness, d}, {0, -kFloorThickness * 0.5f, 0}, dark, false);
  // The rim shape also runs beneath the field, so it is thinner and lower: 0.27 thick around y =
  // -0.16, its top is at -0.025, clear of the field's top at 0. Equal heights would make the two
  // faces flicker.
  AddShape(floor, Shape::Kind::Box, {w + 2 * kFloorRim, kFloorThickness * 0.9f, d + 2 * kFloorRim},
           {0, -kFloorThickness * 0.5f - 0.01f, 0}, Scaled(map.previewColor, 0.5f), false);

  // Checker tiles in the lighter tone on every other open cell.
  for (std::int32_t z = 0; z < map.height(); ++z) {
    for (std::int32_t x = 0; x < map.width(); ++x) {
      // An even x + z picks alternate cells like a chessboard; wall cells are skipped because the
      // wall covers them.
      if ((x + z) % 2 != 0 || map.CellAt(x, z) == MapCell::Wall) continue;
      Vec3 cell(static_cast<float>(x), 0, static_cast<float>(z));
      GameObject* tile = GameObject::Create(CellName("Tile", cell), floor->transform());
      tile->transform()->setPosition(cell);
      // Centred on y = 0 with a height of 0.02, the tile rises 0.01 above the floor, enough to be
      // drawn over it.
      AddShape(tile, Shape::Kind::Box, {1, 0.02f, 1}, {0, 0.0f, 0}, light, false);
    }
  }
}

void MapSceneBuilder::BuildLight() const {
  GameObject* object = GameObject::Create(kLightName);
  object->transform()->setRotation(EulerQuat(50, -30, 0));
  auto* light = object->AddComponent<Light>();
  light->color = {1.0f, 0.97f, 0.92f};
  light->intensity = 1.0f;
}

void MapSceneBuilder::BuildWalls() const {
  const int mapLayer = CatalogueContent::Current().mapLayer;
  GameObject* group = GameObject::Create(kWallsName);
  for (const Vec3& cell : _map->CellsOf(MapCell::Wall)) {
    GameObject* wall = CellObject("Wall", cell, group->transform(), mapLayer);
    // The body reaches from 0 to 0.94 and the slightly inset cap from 0.94 to 1, so together they
    // are as high as the collider. The collider fills the full cell, leaving no gap between
    // neighbouring walls.
    AddShape(wall, Shape::Kind::Box, {1, 0.94f, 1}, {0, 0.47f, 0}, kWallColor);
    AddShape(wall, Shape::Kind::Box, {0.96f, 0.06f, 0.96f}, {0, 0.97f, 0}, kWallTopColor);
    auto* collider = wall->AddComponent<BoxCollider>();
    collider->setCenter({0, 0.5f, 0});
    collider->setSize({1, 1, 1});
  }
}

void MapSceneBuilder::BuildBricks() const {
  const int brickLayer = CatalogueContent::Current().brickLayer;
  GameObject* group = GameObject::Create(kBricksName);
  for (const Vec3& cell : _map->CellsOf(MapCell::Brick)) {
    GameObject* brick = CellObject("Brick", cell, group->transform(), brickLayer);
    // The heights are shares of kBrickSize that add up to 1: the body takes the lower 0.92 and the
    // cap the upper 0.08, centred at 0.96. Changing one share means changing the other and both
    // offsets.
    AddShape(brick, Shape::Kind::Box, {kBrickSize, kBrickSize * 0.92f, kBrickSize},
             {0, kBrickSize * 0.46f, 0}, kBrickColor);
    AddShape(brick, Shape::Kind::Box, {kBrickSize * 0.94f, kBrickSize * 0.08f, kBrickSize * 0.94f},
             {0, kBrickSize * 0.96f, 0}, kBrickTopColor);
    auto* collider = brick->AddComponent<BoxCollider>();
    collider->setCenter({0, kBrickSize * 0.5f, 0});
    collider->setSize({kBrickSize, kBrickSize, kBrickSize});
    // One Animator is shared by the look, which reads "IsDead" from it, and the BrickEntity, which
    // receives a reference to it below. It starts with the flag cleared, so the brick is first
    // shown whole.
    auto* animator = brick->AddComponent<Animator>();
    animator->SetBool("IsDead", false);
    brick->AddComponentWith<ProceduralAnimation>([](ProceduralAnimation& a) { a.style = ProceduralAnimation::Style::Brick; });
    // A scene view: bricks wake in the grid's order, so every peer numbers them alike.
    brick->AddComponent<NetworkView>();
    brick->AddComponentWith<BrickEntity>([&](BrickEntity& b) { b.animator.Reset(animator); });
  }
}

void MapSceneBuilder::BuildHideAreas() const {
  GameObject* group = GameObject::Create(kHideAreasName);
  for (const Vec3& cell : _map->CellsOf(MapCell::HideArea)) {
    GameObject* area = CellObject("HideArea", cell, group->transform(), PowerUpEntity::kLayer);
    // A clump of leafy balls.
    std::vector<HideArea::RendererAndMaterials> looks;
    // Records each ball's shape with its two colours, outside and inside, which differ in alpha
    // alone. The list is handed to the HideArea once all the balls exist.
    auto leaves = [&](const Vec3& size, const Vec3& offset, const Vec4& color) {
      Shape* shape = AddShape(area, Shape::Kind::Sphere, size, offset, color, false);
      looks.push_back({Ref<Shape>(shape), color, Vec4(color.r, color.g, color.b, kHideAreaInsideAlpha)});
    };
    leaves({0.7f, 0.6f, 0.7f}, {-0.16f, 0.32f, -0.12f}, kBushColor);
    leaves({0.62f, 0.56f, 0.62f}, {0.18f, 0.3f, 0.14f}, kBushLightColor);
    leaves({0.55f, 0.62f, 0.55f}, {0.04f, 0.55f, -0.02f}, kBushLightColor);
    auto* collider = area->AddComponent<BoxCollider>();
    // A trigger reports what enters it without blocking, so characters can walk into the cell.
    collider->setIsTrigger(true);
    collider->setCenter({0, 0.5f, 0});
    collider->setSize({1, 1, 1});
    area->AddComponentWith<HideArea>([&](HideArea& h) { h.rendererAndMaterials = looks; });
  }
}

void MapSceneBuilder::BuildMarkers() const {
  // Spawn points keep the grid's reading order across their kinds, so "the first spawn point"
  // is the first one met reading the map from its top row.
  GameObject* spawns = GameObject::Create(kSpawnPointsName);
  // Indexed by team code, so the codes in MapSpawnPoint must stay within 0 to 2.
  std::vector<Ref<Transform>> byTeam[3];
  for (std::int32_t r = 0; r < _map->height(); ++r) {
    // The top row has the highest z: in a grid 11 high, row 0 is z = 10 and row 10 is z = 0.
    std::int32_t z = _map->height() - 1 - r;
    for (std::int32_t x = 0; x < _map->width(); ++x) {
      std::uint8_t team = 0;
      switch (_map->CellAt(x, z)) {
        case MapCell::Spawn: team = MapSpawnPoint::kNoTeam; break;
        case MapCell::TeamASpawn: team = MapSpawnPoint::kTeamA; break;
        case MapCell::TeamBSpawn: team = MapSpawnPoint::kTeamB; break;
        // Continues the loop over x, so cells that are not spawn points get no marker.
        default: continue;
      }
      Vec3 cell(static_cast<float>(x), 0, static_cast<float>(z));
      GameObject* marker = CellObject("SpawnPoint", cell, spawns->transform(), 0);
      marker->AddComponentWith<MapSpawnPoint>([team](MapSpawnPoint& p) { p.team = team; });
      byTeam[team].emplace_back(marker->transform());
      // Centred at 0.015, above the 0.01 top of a checker tile, so the disc is not hidden by it.
      AddShape(marker, Shape::Kind::Cylinder, {0.7f, 0.02f, 0.7f}, {0, 0.015f, 0}, TeamColor(team), false);
    }
  }
  GameObject* starts = GameObject::Create(kStartPointsName);
  for (const Vec3& cell : _map->CellsOf(MapCell::StartPoint)) {
    CellObject("StartPoint", cell, starts->transform(), 0)->AddComponent<SimplePhotonStartPoint>();
  }
  // Comes after the marker loop because the three lists are copied here and must be complete.
  GameObject::Create(kGameplayName)->AddComponentWith<GameplayManager>([&](GameplayManager& g) {
    g.Configure(_map->gameplay);
    g.characterSpawnPositions = byTeam[MapSpawnPoint::kNoTeam];
    g.characterSpawnPositionsForTeamA = byTeam[MapSpawnPoint::kTeamA];
    g.characterSpawnPositionsForTeamB = byTeam[MapSpawnPoint::kTeamB];
  });
}

void MapSceneBuilder::BuildCameraRig() const {
  // This one distance drives the focus's freedom, the far clip plane and the zoom limits, which
  // keeps them in step.
  const float zoom = FittingZoomDistance(_map->width(), _map->height(), kCameraPitch, kCameraFieldOfView,
                                         kDesignAspect);
  GameObject* center = GameObject::Create(kCameraFocusName);
  center->transform()->setPosition(GridCenter(*_map));
  auto* focus = center->AddComponentWith<MapCameraFocus>([&](MapCameraFocus& f) {
    f.center = GridCenter(*_map);
    f.halfExtent = {static_cast<float>(_map->width()) * 0.5f, static_cast<float>(_map->height()) * 0.5f};
    f.fitZoomDistance = zoom;
  });
  GameObject* rig = GameObject::Create(kCameraName);
  rig->setTag("MainCamera");
  auto* camera = rig->AddComponent<Camera>();
  rig->AddComponent<AudioListener>();  // sounds are heard from the camera
  camera->setFieldOfView(kCameraFieldOfView);
  camera->setBackgroundColor(kSkyColor);
  camera->setNearClipPlane(0.3f);
  // Four times the fitting distance stays well beyond the farthest zoom allowed below, 1.5 times.
  camera->setFarClipPlane(std::max(100.0f, zoom * 4));
  rig->AddComponentWith<FollowCameraControls>([&](FollowCameraControls& c) {
    c.setTargetCamera(camera);
    c.setTarget(center->transform());
    // Steering is along the world axes, so the view keeps its heading; the wheel zooms.
    c.setUpdateRotation(false);
    c.setUpdateZoom(true);
    c.setStartXRotation(kCameraPitch);
    c.setStartYRotation(0);
    c.setStartZoomDistance(zoom);
    c.setXRotation(kCameraPitch);
    c.setZoomDistance(zoom);
    c.setLimitZoomDistance(true);
    // At the near limit the focus may move half the map's half extent from the centre; from the
    // fitting distance outwards it stays on the centre.
    c.setMinZoomDistance(zoom * 0.5f);
    c.setMaxZoomDistance(zoom * 1.5f);
    c.setSmoothZoom(true);
  });
  // Set last because the two refer to each other: the controls need the focus's transform as their
  // target, and the focus needs the finished controls to read the zoom.
  focus->camera.Reset(rig->GetComponent<FollowCameraControls>());
  rig->AddComponentWith<ResponsiveCamera>([](ResponsiveCamera& r) {
    // 1280 by 720 is the same 16:9 as kDesignAspect, for which the zoom was computed; change them
    // together or the map no longer fits the view.
    r.setTargetWidth(1280);
    r.setTargetHeight(720);
  });
}

}  // namespace gb
