/*
 * Builds scenes from small character grids and checks what stands in them: the cell, layer,
 * collider and components of the pieces, the markers, the gameplay settings and the camera's view.
 * Most tests add a map asset, load its scene through the fixture and then look up the pieces in
 * the active scene by the name of their group. The last string of a grid is the row z = 0 and a
 * character's index in its string is x, so expected cells are written as x,z pairs. The remaining
 * tests load step by step, try maps that must be refused, or call the zoom calculation with plain
 * numbers.
 */
#include "arena/scene/MapSceneBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "arena/look/ProceduralAnimation.h"
#include "arena/BrickEntity.h"
#include "arena/GameplayManager.h"
#include "arena/scene/MapSpawnPoint.h"
#include "camera/FollowCameraControls.h"
#include "camera/ResponsiveCamera.h"
#include "net/SimplePhotonStartPoint.h"
#include "platform/model/Animator.h"
#include "platform/model/Shape.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "tests/arena/scene/MapSceneFixture.h"

namespace gb {
namespace {

// Six columns, five rows, no symmetry, so a swapped axis or a flipped row order shows.
//   z=4  ######
//   z=3  #S*H.#
//   z=2  #.#..#
//   z=1  #A.*B#
//   z=0  ##P###
const std::vector<std::string> kSmallGrid = {"######", "#S*H.#", "#.#..#", "#A.*B#", "##P###"};

// Written out as numbers so that a changed layer in the builder fails here. They serve both as
// layer indices and, shifted as 1 << layer, as masks for the sphere probes.
constexpr int kMapLayer = 11;
constexpr int kBrickLayer = 10;
constexpr int kHideLayer = 4;

using Cell = std::pair<int, int>;

// Rounds to the nearest whole number instead of cutting off, so a position of 2.9999 still counts
// as cell 3. The height is dropped.
Cell CellOf(const GameObject* object) {
  Vec3 p = object->transform()->position();
  return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.z))};
}

// Two objects on one cell collapse into one entry here, so a caller that cares about duplicates
// has to compare the number of objects as well.
std::set<Cell> CellsOf(const std::vector<GameObject*>& objects) {
  std::set<Cell> cells;
  for (const GameObject* o : objects) cells.insert(CellOf(o));
  return cells;
}

// Keeps the order and any duplicates of the query result; the caller sorts before comparing.
std::vector<std::string> NamesOf(const std::vector<Collider*>& colliders) {
  std::vector<std::string> names;
  for (const Collider* c : colliders) names.push_back(c->gameObject()->name());
  return names;
}

class MapSceneBuilderTest : public test::MapSceneFixture {};

// Compares each group of pieces with cells worked out by hand from the small grid, then looks
// closer at one brick, one wall and one hide area.
TEST_F(MapSceneBuilderTest, PiecesStandOnTheirCellsAndLayers) {
  Load(*AddMap("Small", kSmallGrid));

  struct Case {
    const char* group;
    std::set<Cell> cells;
    int layer;
    bool trigger;
  };
  // Eighteen cells. The bottom row has a gap at x = 2, where the grid holds P instead of a wall.
  const std::set<Cell> walls = {{0, 0}, {1, 0}, {3, 0}, {4, 0}, {5, 0}, {0, 1}, {5, 1}, {0, 2}, {2, 2},
                                {5, 2}, {0, 3}, {5, 3}, {0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}};
  // The second string "#S*H.#" is row z = 3 of five, and its '*' has index 2, which gives the
  // brick at 2,3. The '*' at index 3 of "#A.*B#" gives 3,1 in the same way.
  const Case cases[] = {
      {MapSceneBuilder::kWallsName, walls, kMapLayer, false},
      {MapSceneBuilder::kBricksName, {{2, 3}, {3, 1}}, kBrickLayer, false},
      {MapSceneBuilder::kHideAreasName, {{3, 3}}, kHideLayer, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    std::vector<GameObject*> pieces = Children(c.group);
    // The set comparison below would miss two pieces stacked on one cell; the count catches them.
    EXPECT_EQ(pieces.size(), c.cells.size());
    EXPECT_EQ(CellsOf(pieces), c.cells);
    for (GameObject* piece : pieces) {
      SCOPED_TRACE(piece->name());
      EXPECT_EQ(piece->layer(), c.layer);
      EXPECT_FLOAT_EQ(piece->transform()->position().y, 0);
      auto* box = piece->GetComponent<BoxCollider>();
      // A fatal check, because the lines below read through the pointer.
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->isTrigger(), c.trigger);
      // Every piece rests on the floor: its box starts at y = 0.
      EXPECT_NEAR(box->bounds().min().y, 0, 1e-4);
      EXPECT_FALSE(piece->GetComponents<Shape>().empty());
    }
  }

  // Bricks are smaller than a cell, coloured apart from walls, and carry the break parameter.
  GameObject* brick = Children(MapSceneBuilder::kBricksName).front();
  GameObject* wall = Children(MapSceneBuilder::kWallsName).front();
  // A cell is one unit wide. The upper limit keeps a gap between a brick and its neighbours, the
  // lower one keeps the brick from becoming a thin post.
  EXPECT_LT(brick->GetComponent<BoxCollider>()->bounds().size().x, 0.95f);
  EXPECT_GT(brick->GetComponent<BoxCollider>()->bounds().size().x, 0.8f);
  EXPECT_NE(brick->GetComponent<Shape>()->color, wall->GetComponent<Shape>()->color);
  ASSERT_NE(brick->GetComponent<Animator>(), nullptr);
  // A brick has to start unbroken, so the parameter exists for later but is off in a freshly built
  // scene.
  EXPECT_FALSE(brick->GetComponent<Animator>()->GetBool("IsDead"));
  ASSERT_NE(brick->GetComponent<ProceduralAnimation>(), nullptr);
  EXPECT_EQ(brick->GetComponent<ProceduralAnimation>()->style, ProceduralAnimation::Style::Brick);
  // Hide areas are see-through.
  for (Shape* s : Children(MapSceneBuilder::kHideAreasName).front()->GetComponents<Shape>()) EXPECT_LT(s->color.a, 1);
}

TEST_F(MapSceneBuilderTest, MarkersCarryTheirTeamsInReadingOrder) {
  Scene& scene = Load(*AddMap("Small", kSmallGrid));
  // A vector of x, z and team, not a set, so the order of the spawn points is checked too.
  std::vector<std::tuple<int, int, int>> spawns;
  for (GameObject* o : Children(MapSceneBuilder::kSpawnPointsName)) {
    auto* p = o->GetComponent<MapSpawnPoint>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(o->GetComponent<Collider>(), nullptr) << "spawn points block nothing";
    spawns.emplace_back(CellOf(o).first, CellOf(o).second, p->team);
  }
  // Reading order runs from the top string down and from left to right: S in row z = 3 comes first
  // with team 0, then A with team 1 and B with team 2, both in row z = 1.
  EXPECT_EQ(spawns, (std::vector<std::tuple<int, int, int>>{{1, 3, 0}, {1, 1, 1}, {4, 1, 2}}));

  std::vector<SimplePhotonStartPoint*> starts;
  // Goes through all the scene's objects instead of one group, so a second start point placed
  // elsewhere would also be counted.
  for (const auto& o : scene.objects()) {
    if (auto* s = o->GetComponent<SimplePhotonStartPoint>()) starts.push_back(s);
  }
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0]->position(), Vec3(2, 0, 0));
}

TEST_F(MapSceneBuilderTest, BricksAreSceneViewsAndTheGameplaySettingsComeFromTheMap) {
  MapData* map = AddMap("Small", kSmallGrid);
  // The settings must be changed before Load, since the scene is built from the map there.
  map->gameplay.minMoveSpeed = 41;
  map->gameplay.brickRespawnDuration = 12;
  Load(*map);
  // Bricks in the grid's reading order, numbered from the top row, the same way on every peer
  // that builds this map.
  std::vector<GameObject*> bricks = Children(MapSceneBuilder::kBricksName);
  ASSERT_EQ(bricks.size(), 2u);
  EXPECT_EQ(CellOf(bricks[0]), Cell(2, 3));
  std::vector<std::int32_t> ids;
  for (GameObject* brick : bricks) {
    ASSERT_NE(brick->GetComponent<BrickEntity>(), nullptr);
    ASSERT_NE(brick->GetComponent<NetworkView>(), nullptr);
    EXPECT_TRUE(brick->GetComponent<NetworkView>()->isSceneView());
    ids.push_back(brick->GetComponent<NetworkView>()->viewId());
  }
  // Strictly rising ids are also distinct. As the second is the larger, checking it against the
  // maximum below covers both.
  EXPECT_LT(ids[0], ids[1]);
  EXPECT_LE(ids[1], NetworkView::kMaxSceneViewId);

  GameplayManager* gameplay = GameplayManager::Singleton();
  ASSERT_NE(gameplay, nullptr);
  EXPECT_EQ(gameplay->minMoveSpeed, 41);
  EXPECT_FLOAT_EQ(gameplay->brickRespawnDuration, 12);
  // Turns the manager's transform references into cells, so the three spawn lists can be compared
  // without regard to order.
  auto cellsOf = [](const std::vector<Ref<Transform>>& points) {
    std::set<Cell> cells;
    for (const Ref<Transform>& p : points) cells.insert(CellOf(p->gameObject()));
    return cells;
  };
  EXPECT_EQ(cellsOf(gameplay->characterSpawnPositions), (std::set<Cell>{{1, 3}}));
  EXPECT_EQ(cellsOf(gameplay->characterSpawnPositionsForTeamA), (std::set<Cell>{{1, 1}}));
  EXPECT_EQ(cellsOf(gameplay->characterSpawnPositionsForTeamB), (std::set<Cell>{{4, 1}}));
}

// Each probe is a sphere of radius 0.4 centred 0.1 over the floor. From cell 1,3 it reaches x =
// 1.4, while the brick at 2,3 is narrower than 0.95 and so begins beyond 1.52; a neighbour can't
// be touched. The sphere also dips below y = 0, which is how it meets the floor.
TEST_F(MapSceneBuilderTest, SphereProbesFindPiecesOnlyInTheirOwnCells) {
  Load(*AddMap("Small", kSmallGrid));
  const int brickMask = 1 << kBrickLayer;
  const int mapMask = 1 << kMapLayer;
  const int hideMask = 1 << kHideLayer;
  const int floorMask = 1 << MapSceneBuilder::kFloorLayer;
  struct Case {
    Vec3 cell;
    int mask;
    QueryTriggerInteraction triggers;
    std::vector<std::string> found;
  };
  // Hide areas are triggers, so the same probe at 3,3 finds one with Collide and nothing with
  // Ignore. The empty results matter as much as the hits: they show that neither a neighbour nor
  // another layer leaks in.
  const Case cases[] = {
      {{2, 0, 3}, brickMask, QueryTriggerInteraction::Ignore, {"Brick 2,3"}},
      {{1, 0, 3}, brickMask, QueryTriggerInteraction::Ignore, {}},  // the spawn cell beside it
      {{3, 0, 1}, brickMask, QueryTriggerInteraction::Ignore, {"Brick 3,1"}},
      {{3, 0, 2}, brickMask, QueryTriggerInteraction::Ignore, {}},  // above the lower brick
      {{2, 0, 1}, brickMask, QueryTriggerInteraction::Ignore, {}},  // left of it
      {{2, 0, 2}, mapMask, QueryTriggerInteraction::Ignore, {"Wall 2,2"}},
      {{1, 0, 2}, mapMask, QueryTriggerInteraction::Ignore, {}},  // the floor is no map geometry
      {{1, 0, 2}, floorMask, QueryTriggerInteraction::Ignore, {"Floor"}},
      {{3, 0, 3}, hideMask, QueryTriggerInteraction::Collide, {"HideArea 3,3"}},
      {{3, 0, 3}, hideMask, QueryTriggerInteraction::Ignore, {}},
      {{4, 0, 3}, hideMask, QueryTriggerInteraction::Collide, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell " << c.cell.x << "," << c.cell.z << " mask " << c.mask);
    std::vector<std::string> names = NamesOf(Physics::OverlapSphere(c.cell + Vec3(0, 0.1f, 0), 0.4f, c.mask, c.triggers));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.found);
  }
}

TEST_F(MapSceneBuilderTest, AsynchronousLoadReportsProgressStepByStep) {
  MapData* map = AddMap("Small", kSmallGrid);
  // Kept as a variable, unlike in the fixture's Load, because the number of steps is compared with
  // the recorded progress after loading.
  MapSceneBuilder builder(*map);
  ASSERT_GE(builder.Steps().size(), 4u);
  ASSERT_TRUE(builder.Register());
  auto operation = rt.scenes().LoadSceneAsync(map->scene.SceneName());
  ASSERT_NE(operation, nullptr);
  std::vector<float> progress;
  // The limit of 20 frames makes a load that never finishes fail at the check below instead of
  // hanging the test.
  for (int i = 0; i < 20 && !operation->isDone(); ++i) {
    rt.Frame(0.02f);
    progress.push_back(operation->progress());
  }
  ASSERT_TRUE(operation->isDone());
  // One sample is taken per frame, so a builder that ran all its steps in a single frame would
  // leave too few samples.
  EXPECT_GE(progress.size(), builder.Steps().size() - 1);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_LT(progress.front(), 1.0f);
  EXPECT_EQ(rt.scenes().activeScene().name(), map->scene.SceneName());
  EXPECT_EQ(Children(MapSceneBuilder::kBricksName).size(), 2u);
}

TEST_F(MapSceneBuilderTest, MapsWithoutSceneOrGridAreRefusedByName) {
  struct Case {
    const char* name;
    std::vector<std::string> grid;
    const char* scene;
    const char* fragment;
  };
  const Case cases[] = {
      {"NoScene", kSmallGrid, "", "names no scene"},
      {"NoGrid", {}, "NoGridScene", "empty grid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made by hand instead of with AddMap, which would replace the empty scene name by the map's
    // name plus "Scene" and so hide the first case.
    auto map = std::make_shared<MapData>();
    map->setName(c.name);
    map->scene.sceneName = c.scene;
    map->grid = c.grid;
    EXPECT_FALSE(MapSceneBuilder(*map).Register());
    EXPECT_TRUE(rt.log().Contains(LogLevel::Error, std::string("'") + c.name + "'"));
    EXPECT_TRUE(rt.log().Contains(LogLevel::Error, c.fragment));
    EXPECT_FALSE(rt.scenes().IsRegistered(c.scene));
  }
}

// The corner points of a grid and the tops of its walls, at the grid's centre distance.
std::vector<Vec3> GridCorners(int width, int depth) {
  // Cells are centred on whole numbers, so the outer edges lie half a cell further out: 15 columns
  // span x from -0.5 to 14.5. Two values on each axis give eight points.
  std::vector<Vec3> out;
  for (float x : {-0.5f, width - 0.5f}) {
    for (float z : {-0.5f, depth - 0.5f}) {
      for (float y : {0.0f, 1.0f}) out.emplace_back(x, y, z);
    }
  }
  return out;
}

TEST_F(MapSceneBuilderTest, CameraRigShowsTheWholeGridAt16By9) {
  // Thirteen rows of fifteen characters, open inside; the next line turns the first and last row
  // into solid wall.
  std::vector<std::string> grid(13, "#" + std::string(13, '.') + "#");
  grid.front() = grid.back() = std::string(15, '#');
  Load(*AddMap("Wide", grid));
  rt.Frames(3, 0.02f);

  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  EXPECT_NE(camera->GetComponent<FollowCameraControls>(), nullptr);
  EXPECT_NE(camera->GetComponent<ResponsiveCamera>(), nullptr);
  EXPECT_NEAR(camera->aspect(), 16.0f / 9.0f, 1e-3);
  EXPECT_NEAR(camera->transform()->eulerAngles().x, MapSceneBuilder::kCameraPitch, 0.5f);

  // Viewport coordinates run from 0 to 1 across the screen. Each minimum starts at the high end
  // and each maximum at the low end, so corners inside the view replace them.
  float minX = 1, maxX = 0, minY = 1, maxY = 0;
  for (const Vec3& corner : GridCorners(15, 13)) {
    Vec3 v = camera->WorldToViewportPoint(corner);
    SCOPED_TRACE(testing::Message() << corner.x << "," << corner.y << "," << corner.z);
    // A point behind the camera can still project to coordinates between 0 and 1, so the depth has
    // to be checked separately.
    EXPECT_GT(v.z, 0);
    minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
  }
  // Everything is in view, and the grid fills most of it one way or the other (a camera
  // centred on the grid leaves some slack at the near edge because of the perspective).
  EXPECT_GE(minX, 0);
  EXPECT_LE(maxX, 1);
  EXPECT_GE(minY, 0);
  EXPECT_LE(maxY, 1);
  EXPECT_GT(std::max(maxX - minX, maxY - minY), 0.78f);

  std::vector<Light*> lights = rt.scenes().FindObjectsOfType<Light>();
  ASSERT_EQ(lights.size(), 1u);
  // For a direction of length one, -0.3 means at least about 17 degrees below the horizontal.
  EXPECT_LT(lights[0]->transform()->forward().y, -0.3f) << "the light shines down onto the arena";
}

// Needs no fixture, as the calculation depends only on its arguments. Each check changes one
// argument of the base case.
TEST(MapSceneBuilderZoomTest, FittingDistanceGrowsWithTheGridAndShrinksWithWideScreens) {
  const float base = MapSceneBuilder::FittingZoomDistance(15, 13, 55, 50, 16.0f / 9.0f);
  EXPECT_GT(MapSceneBuilder::FittingZoomDistance(31, 13, 55, 50, 16.0f / 9.0f), base);
  EXPECT_GT(MapSceneBuilder::FittingZoomDistance(15, 27, 55, 50, 16.0f / 9.0f), base);
  // The small allowance accepts an equal distance: when the grid's depth limits the fit, a wider
  // screen gains nothing.
  EXPECT_LT(MapSceneBuilder::FittingZoomDistance(15, 13, 55, 50, 21.0f / 9.0f), base + 1e-3f);
  EXPECT_GT(MapSceneBuilder::FittingZoomDistance(15, 13, 55, 50, 4.0f / 3.0f), base);
  EXPECT_GT(MapSceneBuilder::FittingZoomDistance(15, 13, 55, 30, 16.0f / 9.0f), base);
}

}  // namespace
}  // namespace gb
