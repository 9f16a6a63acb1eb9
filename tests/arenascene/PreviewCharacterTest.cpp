/*
 * Drives the walking preview character through small grid maps and checks where it is placed, how
 * it walks, turns and stops, and how the camera focus, animator and bushes react. The room fixture
 * builds a scene, spawns the character in it and lets it settle; its tests then hold stick axes
 * through InputManager, advance the runtime in fixed steps and read the transform back. The axes
 * are static state that lasts across frames, so a walk has to end by setting them to zero. The
 * placement tests bring their own maps and load or open them case by case.
 */
#include "arena/scene/PreviewCharacter.h"

#include <gtest/gtest.h>

#include "arena/CharacterModel.h"
#include "arena/scene/MapScenes.h"
#include "arena/scene/MapCameraFocus.h"
#include "camera/FollowCameraControls.h"
#include "input/InputManager.h"
#include "platform/model/Animator.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "arena/scene/HideAreaLook.h"
#include "platform/model/Shape.h"
#include "tests/arenascene/MapSceneFixture.h"

namespace gb {
namespace {

//   z=4  #########
//   z=3  #.......#
//   z=2  #S....*.#     spawn at (1, 2), brick at (6, 2)
//   z=1  #.......#
//   z=0  #########
const std::vector<std::string> kRoomGrid = {"#########", "#.......#", "#S....*.#", "#.......#", "#########"};

constexpr float kDt = 0.02f;

// Returns the component from the first object in the scene's list that has one, or null when none
// has. With several matches the list order decides, so use it for components that occur once.
template <class T>
T* FindObjectInScene(Scene& scene) {
  for (const auto& object : scene.objects()) {
    if (T* c = object->GetComponent<T>()) return c;
  }
  return nullptr;
}

class PreviewCharacterTest : public test::MapSceneFixture {
 protected:
  // The scene has to be loaded before the character is spawned into it. A failed assertion in here
  // keeps the test body from running, so the tests use the pointers without checking them again.
  void SetUp() override {
    InputManager::setUseMobileInputOnNonMobile(true);
    map = AddMap("Room", kRoomGrid);
    scene = &Load(*map);
    preview = SpawnPreviewCharacter(*scene);
    ASSERT_NE(preview, nullptr);
    rt.Frames(5, kDt);  // settle on the floor
  }

  // The values stay in force for every frame run afterwards, until the next call.
  void Steer(float horizontal, float vertical) {
    InputManager::SetAxis("Horizontal", horizontal);
    InputManager::SetAxis("Vertical", vertical);
  }
  Vec3 Position() const { return preview->transform()->position(); }
  // Walks for `seconds` with the stick held, then lets go; returns the distance covered.
  float Walk(float horizontal, float vertical, float seconds) {
    Vec3 start = Position();
    Steer(horizontal, vertical);
    // Adding 0.5 before the cast rounds to the nearest frame. 0.3 s comes to 15 frames even if the
    // float division lands just under 15, which would otherwise be cut to 14.
    rt.Frames(static_cast<int>(seconds / kDt + 0.5f), kDt);
    Steer(0, 0);
    Vec3 d = Position() - start;
    // Height is left out, so settling on the floor does not count as distance walked.
    return glm::length(Vec3(d.x, 0, d.z));
  }

  // None of these pointers owns its object: the asset library holds the map, and the runtime holds
  // the scene and the character. SetUp fills them anew for each test.
  MapData* map = nullptr;
  Scene* scene = nullptr;
  PreviewCharacter* preview = nullptr;
};

TEST_F(PreviewCharacterTest, StandsOnTheFirstSpawnPointOnTheCharacterLayer) {
  EXPECT_NEAR(Position().x, 1, 1e-3);
  EXPECT_NEAR(Position().z, 2, 1e-3);
  EXPECT_NEAR(Position().y, 0, 0.05);
  GameObject* object = preview->gameObject();
  EXPECT_EQ(object->layer(), 8);
  EXPECT_NE(object->GetComponent<Rigidbody>(), nullptr);
  EXPECT_NE(object->GetComponent<CapsuleCollider>(), nullptr);
  // The mask 1 << 8 limits the query to layer 8. Exactly one hit shows that the capsule is on that
  // layer and that nothing else on it is near the spawn cell.
  std::vector<Collider*> found = Physics::OverlapSphere(Vec3(1, 0.5f, 2), 0.2f, 1 << 8);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->gameObject(), object);
  // Without a catalogue the body is a plain one, still animated.
  EXPECT_NE(preview->animator(), nullptr);
  EXPECT_TRUE(rt.log().Contains(LogLevel::Warning, "plain body"));
  // The camera's focus follows it.
  auto focuses = rt.scenes().FindObjectsOfType<MapCameraFocus>();
  ASSERT_EQ(focuses.size(), 1u);
  EXPECT_EQ(focuses[0]->target.get(), preview->transform());
}

TEST_F(PreviewCharacterTest, CameraFollowsOnlyAsFarAsTheMapsEdgeAllows) {
  auto cameras = rt.scenes().FindObjectsOfType<FollowCameraControls>();
  ASSERT_EQ(cameras.size(), 1u);
  FollowCameraControls* camera = cameras[0];
  Transform* focus = camera->target();
  ASSERT_NE(focus, nullptr);
  // Cells are centred on whole numbers, so columns 0 to 8 have their middle at 4 and rows 0 to 4
  // at 2.
  const Vec3 center(4, 0, 2);  // of the 9 x 5 room
  // Read before any zoom is set, so it is the distance that shows the whole room; the halfway zoom
  // below is derived from it.
  const float fit = camera->zoomDistance();

  // Zoomed out to show the whole room, the view stays on its centre wherever the character is.
  preview->transform()->setPosition({1, 0, 2});
  rt.Frames(2, kDt);
  EXPECT_NEAR(glm::distance(focus->position(), center), 0, 1e-3);

  // Zoomed in halfway, the view may follow half the way to the room's edge, but no further.
  struct Case {
    Vec3 at;
    Vec3 expected;
  };
  // Half of the room's width is 4.5, and half zoom frees half of that, so the focus may range over
  // x = 4 ± 2.25. A character at 4.5 is followed exactly, one at 1 is held at 1.75 and one at 7 at
  // 6.25. Along z the range is 2 ± 1.25, so z = 3 is still followed.
  const Case cases[] = {{{4.5f, 0, 2}, {4.5f, 0, 2}}, {{1, 0, 2}, {4 - 4.5f * 0.5f, 0, 2}}, {{7, 0, 3}, {4 + 2.25f, 0, 3}}};
  camera->setStartZoomDistance(fit * 0.5f);
  camera->setZoomDistance(fit * 0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.z);
    preview->transform()->setPosition(c.at);
    rt.Frames(2, kDt);
    EXPECT_NEAR(focus->position().x, c.expected.x, 0.02f);
    EXPECT_NEAR(focus->position().z, c.expected.z, 0.02f);
  }
}

TEST_F(PreviewCharacterTest, WalksAtItsSpeedWhateverTheSticksLength) {
  const float speed = 30 * kPreviewSpeedRate;  // the map's minimum move speed
  ASSERT_FLOAT_EQ(preview->moveSpeed, speed);
  struct Case {
    float h, v;
    float fraction;  // of full speed
  };
  // A stick shorter than 1 scales the speed, so 0.5 walks at half speed. A longer one is cut to
  // length 1: the diagonal (1, 1) has length 1.41 but must not walk faster than (1, 0).
  const Case cases[] = {{1, 0, 1}, {0, -1, 1}, {1, 1, 1}, {0.5f, 0, 0.5f}, {-1, -1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stick " << c.h << "," << c.v);
    // Start from the middle of the room each time.
    preview->transform()->setPosition({3, 0, 2});
    // Idle frames let the body settle after being moved, before Walk records its start.
    rt.Frames(3, kDt);
    EXPECT_NEAR(Walk(c.h, c.v, 0.3f), speed * c.fraction * 0.3f, 0.05f);
  }
}

TEST_F(PreviewCharacterTest, WallsAndBricksStopItAndItFacesItsMotion) {
  struct Case {
    const char* what;
    Vec3 start;
    float h, v;
    float limit;  // the furthest the centre gets along the walking axis
    int axis;     // 0 = x, 2 = z
    float sign;
  };
  // Capsule radius 0.3; walls fill their cell, bricks are 0.88 wide.
  const Case cases[] = {
      {"brick ahead", {1, 0, 2}, 1, 0, 6 - 0.44f - 0.3f, 0, 1},
      {"wall behind", {3, 0, 2}, -1, 0, 0.5f + 0.3f, 0, -1},
      {"wall above", {3, 0, 2}, 0, 1, 3.5f - 0.3f, 2, 1},
      {"wall below", {3, 0, 2}, 0, -1, 0.5f + 0.3f, 2, -1},
  };
  // The limits come to x = 5.26 in front of the brick, x = 0.8 at the left wall, z = 3.2 at the
  // upper wall and z = 0.8 at the lower one. A wall reaches 0.5 from its cell's centre, a brick
  // 0.44, and the capsule's radius is added to either.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    preview->transform()->setPosition(c.start);
    rt.Frames(3, kDt);
    // Three seconds is meant to be longer than the way to the obstacle, so the end position is
    // where contact stops the character and not where the time ran out.
    Walk(c.h, c.v, 3.0f);
    float reached = Position()[c.axis];
    EXPECT_NEAR(reached, c.limit, 0.08f);
    EXPECT_NEAR(Position().y, 0, 0.1f) << "it stays on the floor";
    Vec3 forward = preview->transform()->forward();
    // The forward vector has length 1, so a component close to 1 or -1 means the character faces
    // straight along that axis.
    EXPECT_NEAR(forward[c.axis], c.sign, 0.02f) << "it faces where it walked";
    EXPECT_NEAR(forward.y, 0, 1e-3);
  }
}

TEST_F(PreviewCharacterTest, AnimatorFollowsTheMeasuredMotion) {
  Animator* animator = preview->animator();
  ASSERT_NE(animator, nullptr);
  Steer(1, 0);
  rt.Frames(10, kDt);
  EXPECT_NEAR(animator->GetFloat("MoveSpeed"), preview->moveSpeed, 0.1f);
  EXPECT_TRUE(animator->GetBool("IsGround"));
  EXPECT_FALSE(animator->GetBool("IsDead"));

  // Pressed against the brick it stands still, however hard the stick is held.
  rt.Frames(150, kDt);
  // The horizontal axis is still 1 here. The parameter drops only because it is taken from the
  // distance really covered, not from the stick.
  EXPECT_LT(animator->GetFloat("MoveSpeed"), 0.3f);
  Steer(0, 0);
  rt.Frames(5, kDt);
  EXPECT_LT(animator->GetFloat("MoveSpeed"), 0.05f);
  EXPECT_TRUE(animator->GetBool("IsGround"));
}

TEST_F(PreviewCharacterTest, ATurnGoesTheShortWayRound) {
  // This walk is only there to turn the character; it is then moved back to open floor so that
  // nothing blocks the turn.
  Walk(1, 0, 1.0f);                   // facing +x
  preview->transform()->setPosition({3, 0, 2});
  Steer(0, 1);                        // a quarter turn to +z
  // Three frames are too few to finish the turn, so the direction is caught on its way: x is still
  // large and z already positive. Turning the long way round would make z negative first.
  rt.Frames(3, kDt);
  Vec3 forward = preview->transform()->forward();
  EXPECT_GT(forward.x, 0.5f);
  EXPECT_GT(forward.z, 0.05f) << "it turns left towards +z, not round through -z";
}

// Uses the plain fixture, so no map exists until a test adds one.
class PreviewPlacementTest : public test::MapSceneFixture {};

// Covers the order of places to stand when a grid has no S cell: the first P cell, then the
// origin. In the first grid P is in column 2 of the middle row, hence (2, 0, 1).
TEST_F(PreviewPlacementTest, FallsBackToStartMarkerThenOriginAndRefusesOtherScenes) {
  struct Case {
    const char* name;
    std::vector<std::string> grid;
    Vec3 expected;
    const char* warning;
  };
  const Case cases[] = {
      {"Markers", {"#####", "#.P.#", "#####"}, {2, 0, 1}, "first start marker"},
      {"Bare", {"....", "...."}, {0, 0, 0}, "using the origin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene& scene = Load(*AddMap(c.name, c.grid));
    PreviewCharacter* preview = SpawnPreviewCharacter(scene);
    ASSERT_NE(preview, nullptr);
    // Exact equality works because no frame has run since the spawn, so physics has not moved the
    // body yet.
    EXPECT_EQ(preview->transform()->position(), c.expected);
    EXPECT_TRUE(rt.log().Contains(LogLevel::Warning, c.warning));
    EXPECT_TRUE(rt.log().Contains(LogLevel::Warning, std::string("'") + c.name + "'"));
  }

  // A registered scene that belongs to no map: spawning must return null and log an error instead
  // of using the origin.
  rt.scenes().Register("Lobby", [](Scene&) {});
  rt.scenes().LoadScene("Lobby");
  rt.Frame(kDt);
  EXPECT_EQ(SpawnPreviewCharacter(rt.scenes().activeScene()), nullptr);
  EXPECT_TRUE(rt.log().Contains(LogLevel::Error, "'Lobby' is not the scene of a loaded map"));
}

TEST_F(PreviewPlacementTest, OpenMapPreviewLoadsTheSceneWithTheCharacterInIt) {
  AddMap("Alpha", {"####", "#S.#", "####"});
  AddMap("Beta", {"#####", "#..S#", "#####"}, "BetaArena");
  EXPECT_EQ(RegisterMapScenes(), 2);

  struct Case {
    const char* name;  // asset, scene or display name
    const char* scene;
    Vec3 spawn;
  };
  // The same map opens by scene name and by display name. Beta's S is in column 3 of the middle
  // row, so both lead to (3, 0, 1).
  const Case cases[] = {{"Alpha", "AlphaScene", {1, 0, 1}}, {"BetaArena", "BetaArena", {3, 0, 1}},
                        {"Beta Title", "BetaArena", {3, 0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(OpenMapPreview(c.name));
    rt.Frame(kDt);
    EXPECT_EQ(rt.scenes().activeScene().name(), c.scene);
    auto previews = rt.scenes().FindObjectsOfType<PreviewCharacter>();
    // Each opening replaces the scene before it, so the character of the previous case must be
    // gone.
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0]->transform()->position(), c.spawn);
  }

  // An unknown name is refused, and the error lists the asset names, not the scene or display
  // names.
  EXPECT_FALSE(OpenMapPreview("Gamma"));
  EXPECT_TRUE(rt.log().Contains(LogLevel::Error, "No map is named 'Gamma'; known maps: Alpha, Beta."));
}

}  // namespace
TEST_F(PreviewPlacementTest, ABushTurnsSeeThroughWhileThePlayerStandsInIt) {
  MapData* map = AddMap("Bushes", {"#####", "#SH.#", "#####"});
  Scene& scene = Load(*map);
  PreviewCharacter* preview = SpawnPreviewCharacter(scene);
  ASSERT_NE(preview, nullptr);
  rt.Frames(3, kDt);
  HideAreaLook* bush = FindObjectInScene<HideAreaLook>(scene);
  ASSERT_NE(bush, nullptr);
  // The opacities with the player outside are the baseline for the comparison at the end.
  std::vector<float> alone;
  for (Shape* s : bush->GetComponents<Shape>()) alone.push_back(s->color.a);
  ASSERT_FALSE(alone.empty());

  preview->transform()->setPosition(bush->transform()->position());
  rt.Frames(3, kDt);
  EXPECT_TRUE(bush->playerInside());
  // An upper bound, because a shape may be fainter than the inside value to begin with.
  for (Shape* s : bush->GetComponents<Shape>()) EXPECT_LE(s->color.a, bush->insideAlpha);

  preview->transform()->setPosition({1, 0, 1});  // back on the spawn cell
  rt.Frames(3, kDt);
  EXPECT_FALSE(bush->playerInside());
  std::vector<float> after;
  for (Shape* s : bush->GetComponents<Shape>()) after.push_back(s->color.a);
  // Compared exactly: leaving the bush has to bring back each shape's own opacity, not one common
  // value.
  EXPECT_EQ(after, alone);
}

}  // namespace gb
